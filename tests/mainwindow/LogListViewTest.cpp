// The on-screen log list: lines reach the view in one insertion per batch, read back exactly
// (also non-ASCII and far down a long log), follow the end only while the user looks at it, and
// are never cut short.

#include "mainwindow/LogListView.h"
#include "session/LogLines.h"
#include "mainwindow/LogListModel.h"

#include <QAbstractItemModelTester>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include <string>

using zq::mainwindow::TLogListView;

namespace {

// Builds a long line with non-ASCII text and a trailing number, so any row can be checked against
// the exact line it should show.
std::string LineNumber(int n) {
    return "12:00:00: Приняты данные о содержимом регистров  (15 мс, 100-103) #" + std::to_string(n);
}

// A shown view over its own store, with the model checked on every change.
struct TLogFixture {
    zq::TLogLines Lines;
    TLogListView View;
    // Declared after View because members are built in declaration order, so the view's model
    // exists when the tester is given it; the tester is also destroyed before the view.
    QAbstractItemModelTester Tester;

    TLogFixture() : Tester(View.model(), QAbstractItemModelTester::FailureReportingMode::QtTest) {
        View.SetLines(&Lines);
        View.resize(400, 120);
        View.show();
    }
    // Each line goes into the store and the view is told of it. Rows appear only on a later Flush
    // or once the event loop runs.
    void Append(int from, int to) {
        for (int n = from; n < to; ++n) {
            Lines.Append(LineNumber(n));
            View.LineAdded();
        }
    }
    // A row whose line the store no longer holds has no data and reads as an empty string.
    QString Row(int row) const { return View.model()->index(row, 0).data().toString(); }
    // A row counts as in view when the vertical centre of its rectangle falls inside the viewport.
    bool RowInView(int row) const {
        const QRect rect = View.visualRect(View.model()->index(row, 0));
        return View.viewport()->rect().contains(QPoint(1, rect.center().y()));
    }
};

} // namespace

class TLogListViewTest : public QObject {
    Q_OBJECT
private slots:
    // A thousand added lines stay out of the model until Flush. They then arrive as one
    // rowsInserted for rows 0 to 999 (spy arguments 1 and 2 are first and last). A second Flush
    // with nothing pending emits nothing.
    void ABatchArrivesInOneInsertion() {
        TLogFixture f;
        QSignalSpy inserted(f.View.model(), &QAbstractItemModel::rowsInserted);
        f.Append(0, 1000);
        QCOMPARE(f.View.model()->rowCount(), 0);
        f.View.Flush();
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted[0][1].toInt(), 0);
        QCOMPARE(inserted[0][2].toInt(), 999);
        QCOMPARE(f.View.model()->rowCount(), 1000);
        f.View.Flush();
        QCOMPARE(inserted.count(), 1);
    }

    // Without an explicit Flush, pending lines are inserted once the event loop gets to run.
    void LinesComeWithTheEventLoop() {
        TLogFixture f;
        f.Append(0, 3);
        QTRY_COMPARE(f.View.model()->rowCount(), 3);
    }

    // Reads rows at both ends and in the middle of 200000 lines and checks that the row one past
    // the end has no data. It then scrolls far down and expects TopIndex to report the row placed
    // at the top.
    void ManyLinesReadBackExactly() {
        TLogFixture f;
        f.Append(0, 200000);
        f.View.Flush();
        QCOMPARE(f.View.model()->rowCount(), 200000);
        for (int row : {0, 1, 99999, 199999})
            QCOMPARE(f.Row(row), QString::fromStdString(LineNumber(row)));
        QVERIFY(!f.View.model()->index(200000, 0).data().isValid());
        f.View.scrollTo(f.View.model()->index(123456, 0), QAbstractItemView::PositionAtTop);
        QCOMPARE(f.View.TopIndex(), 123456);
        QVERIFY(f.RowInView(123456));
    }

    // After a flush the last row is in view. Scrolled to the top, the view stops following, so new
    // rows stay out of sight. One step short of the scroll bar's maximum still counts as at the
    // end, and following resumes.
    void FollowsTheEndOnlyWhileTheUserLooksAtIt() {
        TLogFixture f;
        f.Append(0, 50);
        f.View.Flush();
        QVERIFY(f.RowInView(49));

        f.View.scrollToTop();
        f.Append(50, 60);
        f.View.Flush();
        QCOMPARE(f.View.TopIndex(), 0);
        QVERIFY(!f.RowInView(59));

        f.View.scrollToBottom();
        f.View.verticalScrollBar()->setValue(f.View.verticalScrollBar()->maximum() - 1);
        f.Append(60, 70);
        f.View.Flush();
        QVERIFY(f.RowInView(69));
    }

    // Clearing resets the model. A line appended after the clear but before the next Flush must
    // become row 0, not be skipped.
    void ClearingStartsOver() {
        TLogFixture f;
        f.Append(0, 20);
        f.View.Flush();
        QSignalSpy reset(f.View.model(), &QAbstractItemModel::modelReset);
        f.Lines.Clear();
        f.View.LinesCleared();
        QCOMPARE(reset.count(), 1);
        QCOMPARE(f.View.model()->rowCount(), 0);
        // Lines added between the clearing and the next batch are not taken as already shown.
        f.Lines.Append("after");
        f.View.LineAdded();
        f.View.Flush();
        QCOMPARE(f.View.model()->rowCount(), 1);
        QCOMPARE(f.Row(0), QString("after"));
    }

    void TheOldestLinesLeaveInOneRemovalAndTheEndStaysInView() {
        TLogFixture f;
        f.Lines.SetLimit(100);
        f.Append(0, 100);
        f.View.Flush();
        QSignalSpy removed(f.View.model(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(f.View.model(), &QAbstractItemModel::rowsInserted);
        // Between two batches the store drops lines the view still shows: no row reads another line.
        f.Append(100, 125);
        QCOMPARE(f.Row(0), QString());
        QCOMPARE(f.Row(40), QString::fromStdString(LineNumber(40)));
        f.View.Flush();
        QCOMPARE(removed.count(), 1);
        QCOMPARE(inserted.count(), 1);
        const int rows = f.View.model()->rowCount();
        QCOMPARE(static_cast<std::size_t>(rows), f.Lines.Count());
        QVERIFY(rows <= 100);
        QCOMPARE(f.Row(0), QString::fromStdString(LineNumber(125 - rows)));
        QCOMPARE(f.Row(rows - 1), QString::fromStdString(LineNumber(124)));
        QVERIFY(f.RowInView(rows - 1));
    }

    void TheLinesTheUserReadsStayInViewWhileTheOldestGo() {
        TLogFixture f;
        f.Lines.SetLimit(1000);
        f.Append(0, 1000);
        f.View.Flush();
        f.View.scrollTo(f.View.model()->index(500, 0), QAbstractItemView::PositionAtTop);
        QCOMPARE(f.Row(f.View.TopIndex()), QString::fromStdString(LineNumber(500)));
        f.Append(1000, 1150);
        f.View.Flush();
        QVERIFY(f.Lines.Dropped() > 0);
        QCOMPARE(f.Row(f.View.TopIndex()), QString::fromStdString(LineNumber(500)));
    }

    // A line of over 300 characters must get a row at least as wide as its rendered text, with no
    // elision and a fixed-pitch font.
    void LongLinesAreNotCutShort() {
        TLogFixture f;
        f.Append(0, 1);
        const std::string longLine = "12:00:00: " + std::string(300, 'x') + " Ошибка";
        f.Lines.Append(longLine);
        f.View.LineAdded();
        f.View.Flush();
        const QRect row = f.View.visualRect(f.View.model()->index(1, 0));
        QVERIFY(row.width() >= f.View.fontMetrics().horizontalAdvance(QString::fromStdString(longLine)));
        QCOMPARE(f.View.textElideMode(), Qt::ElideNone);
        QVERIFY(f.View.font().fixedPitch() || QFontInfo(f.View.font()).fixedPitch());
    }
};

QTEST_MAIN(TLogListViewTest)
#include "LogListViewTest.moc"
