// The trend window and the CSV recording in the main window, against a loopback server.
#include "../MainWindowFixture.h"

#include "LibModbusServer.h"
#include "i18n/LocExtraGroups.h"
#include "i18n/LocGroupData.h"
#include "mainwindow/trend/TrendPlot.h"
#include "mainwindow/trend/TrendWindow.h"

#include <QCheckBox>
#include <QFile>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>

#include <cmath>

using zq::mainwindow::TTrendPlot;
using zq::mainwindow::TTrendWindow;

namespace {

// Returns an empty array when the file cannot be opened, so the comparisons that follow fail
// instead of the test stopping.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes column 1 of the given row current in the register grid. That current row is what Ctrl+G
// and btTrend take.
void SelectRow(TWindowFixture& f, int row) {
    auto* grid = f.Control<QTableView>("sgMBURegisters");
    grid->setCurrentIndex(grid->model()->index(row, 1));
}

} // namespace

class TTrendWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Both sets of text groups are registered so that captions such as "Trend" and "Record to
        // CSV..." resolve.
        zq::i18n::RegisterTextGroups(zq::i18n::LocApplication);
        zq::i18n::RegisterExtraTextGroups(zq::i18n::LocApplication);
    }

    void SelectedRegistersAreTrendedAndExported() {
        zq::test::TLibModbusServer server(100);
        // Register n holds n × 100, so register 3 reads 300 and register 5 reads 500.
        for (std::uint16_t reg = 0; reg < 10; ++reg)
            server.SetRegister(reg, static_cast<std::uint16_t>(reg * 100));
        TWindowFixture f;
        f.Settings.MBBPort = server.Port();
        TfmMain_ZQ485CL& window = f.Show();
        f.Click("btConnection");
        // Waiting for two results gives the grid real values before a row is picked.
        QTRY_VERIFY_WITH_TIMEOUT(window.Controller().Results() >= 2, 10000);

        SelectRow(f, 3);
        // Ctrl+G opens the trend window for the current row, register 3.
        QTest::keyClick(&window, Qt::Key_G, Qt::ControlModifier);
        auto* trend = window.findChild<TTrendWindow*>("fmTrend");
        QVERIFY(trend != nullptr);
        QVERIFY(trend->isVisible());
        QCOMPARE(trend->windowTitle(), QString("Trend"));
        SelectRow(f, 5);
        // btTrend adds the current row, register 5, to the window that is already open.
        f.Click("btTrend");
        QCOMPARE(trend->Registers(), (std::vector<std::uint16_t>{3, 5}));

        // The series lives in the main window's history and keeps growing while polling runs;
        // before records its size at this moment.
        const zq::trend::TTrendSeries& series = window.Readings().History().Find(3)->Series;
        const std::size_t before = series.Size();
        // Two fresh samples prove that polling feeds the series. The newest one must be register
        // 3's value, 300.
        QTRY_VERIFY_WITH_TIMEOUT(series.Size() >= before + 2, 10000);
        QCOMPARE(series.Back().Value, 300.0);
        // The legend shows the latest value of each register.
        auto* legend = trend->findChild<QTreeWidget*>("tvLegend");
        // Legend item 1 is register 5. Column index 2 holds its latest value, which may arrive a
        // poll later, hence QTRY_COMPARE.
        QTRY_COMPARE(legend->topLevelItem(1)->text(3 - 1), QString("500"));

        // With following off, the span stays fixed. It runs from the first sample to one past the
        // newest so that every sample is inside it.
        trend->Plot().SetFollow(false);
        trend->Plot().SetSpan(series[0].Time, series.Back().Time + 1);
        const std::string csv = trend->ShownCsv(".");
        // The header lists the registers in the order they were added. A row holding 300,500 shows
        // that both values share a time.
        QVERIFY2(QString::fromStdString(csv).startsWith("time,3,5\r\n"), csv.c_str());
        QVERIFY(csv.find(",300,500\r\n") != std::string::npos);
        f.Dialogs.Answer = f.Dir.filePath("shown.csv");
        QTest::mouseClick(trend->findChild<QPushButton*>("btExportCsv"), Qt::LeftButton);
        // The exported file must match ShownCsv byte for byte.
        QCOMPARE(FileBytes(*f.Dialogs.Answer).toStdString(), csv);
        f.Dialogs.Answer = f.Dir.filePath("chart.png");
        QTest::mouseClick(trend->findChild<QPushButton*>("btExportPng"), Qt::LeftButton);
        // A written chart must start with the PNG file signature.
        QVERIFY(FileBytes(*f.Dialogs.Answer).startsWith("\x89PNG"));

        // A disconnection is a gap: no line across it.
        f.Click("btConnection");
        // Disconnecting appends a NaN sample, which breaks the line.
        QVERIFY(std::isnan(series.Back().Value));
        QVERIFY(f.Prompt.Shown.empty());
    }

    void RecordingToCsvStartsAndStops() {
        zq::test::TLibModbusServer server(100);
        TWindowFixture f;
        f.Settings.MBBPort = server.Port();
        TfmMain_ZQ485CL& window = f.Show();
        // The button caption shows whether recording is running.
        QCOMPARE(f.Button("btRecordCsv")->text(), QString("Record to CSV..."));
        // The file is chosen before connecting, so recording starts with the click, ahead of any
        // result.
        f.Dialogs.Answer = f.Dir.filePath("rec.csv");
        f.Click("btRecordCsv");
        QCOMPARE(f.Button("btRecordCsv")->text(), QString("Stop recording"));
        f.Click("btConnection");
        // Three results must reach the file before recording stops.
        QTRY_VERIFY_WITH_TIMEOUT(window.Controller().Results() >= 3, 10000);
        f.Click("btRecordCsv");
        QCOMPARE(f.Button("btRecordCsv")->text(), QString("Record to CSV..."));
        // Splitting on '\n' leaves the '\r' of each CRLF on its line, and an empty piece after the
        // last one.
        const QList<QByteArray> lines = FileBytes(*f.Dialogs.Answer).split('\n');
        QCOMPARE(lines[0], QByteArray("time,group,register,name,raw,value\r"));
        // Expects the header plus at least 30 data lines.
        QVERIFY(lines.size() >= 1 + 3 * 10);
        // Register 0 of group A is never set in this test, so its raw and scaled values are 0, and
        // the name field is empty.
        QVERIFY2(lines[1].contains(",A,0,,0,0\r"), lines[1].constData());
        f.Click("btConnection");

        // A file that cannot be made is told, and nothing records.
        f.Dialogs.Answer = f.Dir.filePath("no/such/dir.csv");
        f.Click("btRecordCsv");
        QCOMPARE(f.Prompt.Shown.size(), std::size_t{1});
        QVERIFY(f.Prompt.Shown[0].Text.find("Unable to write to") != std::string::npos);
        // A failed start leaves the caption at its idle text.
        QCOMPARE(f.Button("btRecordCsv")->text(), QString("Record to CSV..."));
    }

    void TheUserTakesOverAndEndFollowsAgain() {
        // A standalone history lets this case drive the window without a server.
        zq::trend::TTrendHistory history;
        zq::trend::TTrendTime now = 1'000'000;
        // 100 samples for register 7, at times now − 100000 up to now − 1000 in steps of 1000,
        // with value i.
        for (int i = 0; i < 100; ++i)
            history.Track(zq::trend::TTrendRegister{7, "Seven", "G", {}})
                .Series.Append(now - 100'000 + i * 1000, i);
        TScriptedPrompt prompt;
        TScriptedFileDialogs dialogs;
        // The clock lambda reads now by reference, so each now += 5000 below advances the window's
        // clock.
        TTrendWindow window(history, dialogs, prompt, [&] { return now; });
        window.show();
        QVERIFY(window.AddRegister(zq::trend::TTrendRegister{7, "Seven", "G", {}}));
        TTrendPlot& plot = window.Plot();
        QVERIFY(plot.Follow());
        now += 5000;
        window.Refresh();
        // While following, the right edge of the span tracks the clock.
        QCOMPARE(plot.To(), now);

        plot.setFocus();
        // Left scrolls back in time, which ends following and unchecks btFollow.
        QTest::keyClick(&plot, Qt::Key_Left);
        QVERIFY(!plot.Follow());
        QVERIFY(!window.findChild<QPushButton*>("btFollow")->isChecked());
        const zq::trend::TTrendTime to = plot.To();
        now += 5000;
        window.Refresh();
        // Without following, Refresh leaves the span where the user put it.
        QCOMPARE(plot.To(), to);
        // End resumes following and jumps to the clock.
        QTest::keyClick(&plot, Qt::Key_End);
        QVERIFY(plot.Follow());
        QCOMPARE(plot.To(), now);

        const zq::trend::TTrendTime length = plot.To() - plot.From();
        // Plus shortens the span but keeps it pinned at now.
        QTest::keyClick(&plot, Qt::Key_Plus);
        QVERIFY(plot.To() - plot.From() < length);
        QCOMPARE(plot.To(), now);

        // A fixed axis below its minimum is refused with a message.
        window.findChild<QCheckBox*>("cbAutoScale")->setChecked(false);
        auto* min = window.findChild<QLineEdit*>("edMin");
        auto* max = window.findChild<QLineEdit*>("edMax");
        max->setText("1");
        min->setText("5");
        // setText does not emit editingFinished, so the signal is invoked directly. The minimum 5
        // lies above the maximum 1, and one message is expected.
        QMetaObject::invokeMethod(min, "editingFinished");
        QCOMPARE(prompt.Shown.size(), std::size_t{1});

        auto* legend = window.findChild<QTreeWidget*>("tvLegend");
        legend->setCurrentItem(legend->topLevelItem(0));
        // Remove drops the register selected in the legend.
        QTest::mouseClick(window.findChild<QPushButton*>("btRemove"), Qt::LeftButton);
        QVERIFY(window.Registers().empty());
        QVERIFY2(history.Find(7) != nullptr, "the history stays");
    }
};

QTEST_MAIN(TTrendWindowTest)
#include "TrendWindowTest.moc"
