// The traffic monitor: rows for a full ring, problems only, following the end or held, the
// selected entry decoded, copy, save, clear, and both languages.

#include "mainwindow/traffic/TrafficListModel.h"
#include "mainwindow/traffic/TrafficWindow.h"

#include "DialogTestSupport.h"
#include "VelquaSettings.h"
#include "i18n/LocExtraGroups.h"
#include "session/traffic/TrafficRecorder.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <vector>

using namespace zq;
using zq::mainwindow::TfmTraffic;
using zq::mainwindow::TTrafficListModel;

namespace {

// The same request goes out on every poll, and its last byte 125 appears as 7D in the hex text
// that copiesSavesAndClears expects at the end of a TX row.
const std::vector<std::uint8_t> kRequest = {0, 1, 0, 0, 0, 6, 1, 3, 0, 0, 0, 125};

// One poll: the request, a 125-register reply, its verdict; every tenth an exception instead.
void RecordPolls(TTrafficRecorder& recorder, int polls) {
    // The 9 bytes here plus the resize to 259 leave 250 filler bytes of 0x11, two for each of the
    // 125 registers the verdict reports.
    std::vector<std::uint8_t> reply = {0, 1, 0, 0, 0, 253, 1, 3, 250};
    reply.resize(259, 0x11);
    const std::vector<std::uint8_t> exception = {0, 1, 0, 0, 0, 3, 1, 0x83, 2};
    // Each poll records three entries (sent, received, verdict), so N polls give 3N rows: 100
    // polls give 300, 105 give 315, 30 give 90.
    for (int i = 0; i < polls; ++i) {
        recorder.TrafficBytes(TTrafficDirection::Sent, kRequest);
        // i % 10 == 9 refuses the polls at i = 9, 19, 29 and so on; 20 polls therefore hold 2
        // refusals. Each call restarts i at 0, so a further call of 10 polls adds exactly one
        // more.
        const bool refused = i % 10 == 9;
        recorder.TrafficBytes(TTrafficDirection::Received, refused ? exception : reply);
        TTrafficVerdict verdict;
        verdict.Kind = refused ? TTrafficVerdictKind::Exception : TTrafficVerdictKind::Reply;
        verdict.RequestTid = 1;
        verdict.Function = 3;
        verdict.Count = 125;
        verdict.Registers = refused ? 0 : 125;
        verdict.Code = refused ? 2 : 0;
        verdict.Bytes = refused ? std::span<const std::uint8_t>(exception) : std::span<const std::uint8_t>(reply);
        recorder.TrafficVerdict(verdict);
    }
}

// Members are built in declaration order, so Settings, Recorder, Prompt and Dialogs already exist
// when Window's constructor receives them. Moving Window above them would hand it unbuilt objects.
struct TTrafficFixture {
    TVelquaSettings Settings;
    // The ring starts at its default capacity, which the 40000 polls of opensOnAFullRingAtItsEnd
    // overflow.
    TTrafficRecorder Recorder{TTrafficRing::kDefaultCapacity};
    test::TRecordingPrompt Prompt;
    test::TScriptedFileDialogs Dialogs;
    TfmTraffic Window{{Recorder.Ring(), Settings, ".", Prompt, Dialogs, "/tmp"}};

    QListView& List() { return Window.List(); }
    // Reads the display text of the given row of the window's model.
    QString Row(int row) { return Window.Model().index(row).data().toString(); }
    // The bar's value equals its maximum when the view sits at the bottom. This is also true when
    // every row fits and the maximum is 0.
    bool AtEnd() {
        const QScrollBar* bar = List().verticalScrollBar();
        return bar->value() == bar->maximum();
    }
};

} // namespace

class TTrafficWindowTest : public QObject {
    Q_OBJECT
private slots:
    // All cases start in English. speaksBothLanguages switches to Russian and back again before
    // f1AsksForItsTopic runs.
    void initTestCase() { i18n::UseBuiltInTexts(i18n::LocApplication, i18n::kLocEnglish); }

    void opensOnAFullRingAtItsEnd() {
        TTrafficFixture f;
        // 40000 polls make 120000 entries, more than the ring keeps, so the oldest are dropped and
        // Size equals the capacity.
        RecordPolls(f.Recorder, 40000);
        QCOMPARE(f.Recorder.Ring().Size(), TTrafficRing::kDefaultCapacity);
        // For the rest of the case, including the Refresh below, the tester checks every change
        // the model reports against the item-model rules.
        QAbstractItemModelTester tester(&f.Window.Model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        f.Window.Open();
        QVERIFY(QTest::qWaitForWindowExposed(&f.Window));
        QCOMPARE(f.Window.Model().rowCount(), 100000);
        QVERIFY(f.AtEnd());
        // Row 99999 is the newest entry: the verdict of poll 39999, which is refused because 39999
        // % 10 == 9. Row 99998 is that poll's RX bytes.
        QVERIFY(f.Row(99999).endsWith("Exception 2 \"illegal data address\", transaction 1"));
        QVERIFY(f.Row(99998).contains(" RX 00 01 00 00 00 03 01 83 02"));
        // An exception verdict row is drawn in dark red.
        QCOMPARE(f.Window.Model().index(99999).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(192, 0, 0));

        // The ring moves on: the oldest rows leave, the new ones come, and the view stays at the end.
        RecordPolls(f.Recorder, 10);
        // The 10 polls add 30 entries, so the 30 oldest leave and the row count stays at 100000.
        f.Window.Refresh();
        QCOMPARE(f.Window.Model().rowCount(), 100000);
        QVERIFY(f.AtEnd());
        // After the drop, row 0 must map to the ring's first remaining sequence number.
        QCOMPARE(f.Window.Model().SeqOf(0), f.Recorder.Ring().FirstSeq());
    }

    void problemsOnlyAndTheDecodedEntry() {
        TTrafficFixture f;
        RecordPolls(f.Recorder, 20);
        f.Window.Open();
        // With the problems filter on, only the 2 refused polls out of 20 remain.
        f.Window.findChild<QRadioButton*>("rbProblems")->click();
        QCOMPARE(f.Window.Model().rowCount(), 2);
        // Making a row current fills the decoded pane that DecodedText returns.
        f.List().setCurrentIndex(f.Window.Model().index(0));
        const QString decoded = f.Window.DecodedText();
        QVERIFY2(decoded.contains("Exception: 2 \"illegal data address\""), qPrintable(decoded));
        QVERIFY(decoded.contains("Transaction: 1"));
        // New problems arrive in the filtered list too.
        RecordPolls(f.Recorder, 10);
        // Refresh must apply the filter to new entries too: the one refusal among the 10 polls
        // makes 3 rows.
        f.Window.Refresh();
        QCOMPARE(f.Window.Model().rowCount(), 3);
        f.Window.findChild<QRadioButton*>("rbAll")->click();
        // Going back to all rows shows the full 30 polls × 3 = 90.
        QCOMPARE(f.Window.Model().rowCount(), 90);
    }

    void followsTheEndUnlessScrolledUpOrPaused() {
        TTrafficFixture f;
        RecordPolls(f.Recorder, 100);
        f.Window.Open();
        QVERIFY(f.AtEnd());
        // The user scrolls to the top, leaving the end.
        f.List().verticalScrollBar()->setValue(0);
        RecordPolls(f.Recorder, 5);
        f.Window.Refresh();
        // 105 polls × 3 = 315 rows, yet the view is not pulled back down from 0.
        QCOMPARE(f.Window.Model().rowCount(), 315);
        QCOMPARE(f.List().verticalScrollBar()->value(), 0);

        f.List().scrollToBottom();
        // Pause freezes the model: the ring grows to 330 entries while the rows stay at 315.
        f.Window.findChild<QCheckBox*>("cbPause")->click();
        RecordPolls(f.Recorder, 5);
        f.Window.Refresh();
        QCOMPARE(f.Window.Model().rowCount(), 315);
        QCOMPARE(f.Recorder.Ring().Size(), 330u);
        // Unpausing alone brings in the 15 held entries without a Refresh. Because the view was at
        // the bottom when paused, it ends at the end again.
        f.Window.findChild<QCheckBox*>("cbPause")->click();
        QCOMPARE(f.Window.Model().rowCount(), 330);
        QVERIFY(f.AtEnd());
    }

    void copiesSavesAndClears() {
        TTrafficFixture f;
        RecordPolls(f.Recorder, 2);
        f.Window.Open();
        // Rows 0 and 1 are the TX and RX of the first poll.
        f.List().selectionModel()->select(QItemSelection(f.Window.Model().index(0), f.Window.Model().index(1)),
                                          QItemSelectionModel::Select);
        f.Window.btCopyClick();
        const QStringList copied = QApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
        QCOMPARE(copied.size(), 2);
        QVERIFY(copied[0].endsWith(" TX 00 01 00 00 00 06 01 03 00 00 00 7D"));

        QTemporaryDir dir;
        const QString file = dir.filePath("traffic.txt");
        f.Dialogs.Answers.push_back(file);
        f.Window.btSaveClick();
        QFile saved(file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // The saved file has CRLF line ends. 2 polls give 6 lines, and lines[2] is the first
        // poll's verdict.
        const QStringList lines = QString::fromUtf8(saved.readAll()).split("\r\n", Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 6);
        QVERIFY(lines[2].endsWith("-- Reply to transaction 1, 0.000 ms"));
        // A successful save raises no prompt.
        QVERIFY(f.Prompt.Calls.empty());

        // The parent folder does not exist, so this save fails and exactly one prompt is expected.
        f.Dialogs.Answers.push_back(dir.filePath("missing/traffic.txt"));
        f.Window.btSaveClick();
        QCOMPARE(f.Prompt.Calls.size(), std::size_t{1});

        // Clear empties the recorder's ring, not only the view.
        f.Window.findChild<QPushButton*>("btClear")->click();
        QCOMPARE(f.Window.Model().rowCount(), 0);
        QVERIFY(f.Recorder.Ring().Empty());
        RecordPolls(f.Recorder, 1);
        f.Window.Refresh();
        // After the clear, one poll gives exactly its 3 rows.
        QCOMPARE(f.Window.Model().rowCount(), 3);
    }

    void speaksBothLanguages() {
        TTrafficFixture f;
        RecordPolls(f.Recorder, 10);
        f.Window.Open();
        QCOMPARE(f.Window.windowTitle(), QString("Traffic monitor"));
        i18n::LocApplication.SetLanguage(i18n::kLocRussian);
        // RefreshTexts reapplies the window's own captions in the new language.
        f.Window.RefreshTexts();
        QCOMPARE(f.Window.windowTitle(), QString("Обмен по сети"));
        QCOMPARE(f.Window.findChild<QPushButton*>("btClear")->text(), QString("Очистить"));
        // Row 29 is 9 × 3 + 2: the verdict of poll i = 9, the first refusal.
        QVERIFY(f.Row(29).contains("Исключение 2"));
        i18n::LocApplication.SetLanguage(i18n::kLocEnglish);
        // There is no RefreshTexts after switching back, so row text is expected to follow the
        // current language when read.
        QVERIFY(f.Row(29).contains("Exception 2"));
    }

    void f1AsksForItsTopic() {
        // Being declared first, the help recorder outlives the fixture and is still alive when F1
        // is pressed.
        test::TRecordingHelpViewer help;
        TTrafficFixture f;
        f.Window.Open();
        // The window must be active so that the key press reaches the list.
        QVERIFY(QTest::qWaitForWindowActive(&f.Window));
        QTest::keyClick(&f.List(), Qt::Key_F1);
        QCOMPARE(help.Requests.size(), std::size_t{1});
        QCOMPARE(help.Requests[0].Context, widgets::kHelpTraffic.Context);
        // English is in force here because speaksBothLanguages restored it, and Qt Test runs the
        // slots in declaration order.
        QCOMPARE(help.Requests[0].HelpFile, QString("zq485cl_en.chm"));
    }
};

QTEST_MAIN(TTrafficWindowTest)
#include "TrafficWindowTest.moc"
