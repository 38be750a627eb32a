// The register write set in the main window: the state label and the four buttons under the
// grid, writing a set to a loopback device, saving and opening .rws files through the file
// dialogs, and the value entry dialog the window owns.

#include "FakeModbusServer.h"
#include "LibModbusServer.h"
#include "desktop/TerminationSignals.h"
#include "MainWindowFixture.h"
#include "WriteSetFakes.h"
#include "device/RegisterLists.h"
#include "device/qt/SettingsDialog.h"
#include "i18n/LocApplication.h"
#include "i18n/LocExtraGroups.h"
#include "i18n/LocGroupData.h"
#include "mainwindow/grid/RegisterGridPane.h"
#include "mainwindow/grid/RegisterGridView.h"
#include "mainwindow/valueneeded/ValueNeededDialog.h"
#include "widgets/LabeledEdit.h"

#include <QFile>

#include <atomic>
#include <csignal>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTimer>

namespace {

// A window connected to a device of 100 registers polling group A (registers 0..9).
struct TConnectedWindow {
    zq::test::TLibModbusServer Server{100};
    zq::test::TFakeValueEntry Entry;
    TWindowFixture F;

    TConnectedWindow() { F.ValueEntry = &Entry; }
    void Connect() {
        F.Settings.MBBPort = Server.Port();
        if (!F.Window)
            F.Show();
        F.Click("btConnection");
        QVERIFY(F.Window->Controller().Engine() != nullptr);
    }
    zq::engine::TMBUTransferWindow& Group() { return *F.Window->Controller().Engine()->Windows(0); }
    // The user opens the value entry on reg, types text and presses the button of result.
    void Enter(std::uint16_t reg, const std::string& text, int result = zq::vrAdd) {
        Entry.Answer(text, result);
        F.Window->EditRegisterValue(Group(), reg);
    }
    // Writes a .rws file and opens it with "Open RWS...".
    void Open(const char* name, const QByteArray& bytes) {
        QFile file(F.Dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        F.Dialogs.Answer = file.fileName();
        F.Click("btRVWriteOpen");
    }
    bool Shown(const char* name) const { return F.Control<QWidget>(name)->isVisibleTo(F.Window.get()); }
    QString State() const { return F.Control<QLabel>("lbMBURegistersState")->text(); }
};

} // namespace

class TMainWindowWriteSetTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        zq::i18n::RegisterTextGroups(zq::i18n::LocApplication);
        zq::i18n::RegisterExtraTextGroups(zq::i18n::LocApplication);
    }

    void ButtonsFollowTheConnectionAndTheSet() {
        TConnectedWindow w;
        w.F.Show();
        const char* pending[] = {"lbMBURegistersState", "btRVWriteSaveAs", "btRVWriteAll",
                                 "btRVWriteCancelAll"};
        for (const char* name : pending)
            QVERIFY2(!w.Shown(name), name);
        QVERIFY(!w.Shown("btRVWriteOpen"));

        w.Connect();
        QVERIFY(w.Shown("btRVWriteOpen"));
        QCOMPARE(w.F.Button("btRVWriteOpen")->text(), QString("Open RWS..."));
        for (const char* name : pending)
            QVERIFY2(!w.Shown(name), name);

        w.Enter(3, "5");
        w.Enter(4, "6");
        QCOMPARE(w.State(), QString("Await writing: 2"));
        for (const char* name : pending)
            QVERIFY2(w.Shown(name), name);
        QCOMPARE(w.F.Button("btRVWriteSaveAs")->text(), QString("Save RWS as..."));
        QCOMPARE(w.F.Button("btRVWriteAll")->text(), QString("Write RWS"));
        QCOMPARE(w.F.Button("btRVWriteCancelAll")->text(), QString("Cancel RWS"));

        w.F.Click("btRVWriteCancelAll");
        QCOMPARE(w.State(), QString());
        for (const char* name : pending)
            QVERIFY2(!w.Shown(name), name);

        w.Enter(3, "5");
        w.F.Prompt.Yes = true; // asked first, the user agrees to drop the set
        w.F.Click("btConnection"); // disconnected: the set is gone with the engine
        QCOMPARE(w.F.Prompt.Shown.size(), std::size_t(1));
        for (const char* name : pending)
            QVERIFY2(!w.Shown(name), name);
        QVERIFY(!w.Shown("btRVWriteOpen"));
    }

    // A float over two registers: entered on either of its rows, written whole with one request,
    // read back and shown on its first row, the second pointing to it.
    void AFloatIsWrittenWholeAndShownOnItsFirstRow() {
        TConnectedWindow w;
        QVERIFY(zq::SetMBURHProps(w.F.Settings, -1, "4", "Power", "0", "0", "0", "65535"));
        QVERIFY(zq::SetMBURHFormat(w.F.Settings, 4, zq::TValueFormat::F32, zq::TWordOrder::CDAB));
        w.Connect();
        w.Entry.Separator = ".";
        w.Enter(5, "-1.5e3", zq::vrWriteAll);
        QCOMPARE(w.Entry.Requests.back().RegNo, std::uint16_t(4));
        // -1500.0f is 0xC4BB8000; low word first.
        QTRY_COMPARE_WITH_TIMEOUT(w.Server.Register(5), std::uint16_t(0xC4BB), 5000);
        QCOMPARE(w.Server.Register(4), std::uint16_t(0x8000));
        // One reply for both registers.
        QTRY_VERIFY_WITH_TIMEOUT(!w.F.Log().filter("Transmitted register value").isEmpty(), 5000);
        const QStringList written = w.F.Log().filter("Transmitted register value");
        QVERIFY2(written.size() == 1 && written[0].contains("4-5"), qPrintable(w.F.Log().join(QChar(10))));

        auto* grid = w.F.Control<zq::grid::TRegisterGridView>("sgMBURegisters");
        const int cur = w.F.Window->findChild<zq::grid::TRegisterGridPane*>()->Columns().ColCur;
        QTRY_COMPARE_WITH_TIMEOUT(grid->model()->index(4, cur).data().toString(), QString("-1500"), 5000);
        QCOMPARE(grid->model()->index(5, cur).data().toString(), QString("\u2191 4"));
    }

    void WriteRwsWritesTheSetToTheDevice() {
        TConnectedWindow w;
        w.Connect();
        w.Enter(3, "1234");
        w.Enter(7, "7");
        w.F.Click("btRVWriteAll");
        QTRY_COMPARE_WITH_TIMEOUT(w.Server.Register(3), std::uint16_t(1234), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(w.Server.Register(7), std::uint16_t(7), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(w.State(), QString(), 5000);
        QVERIFY(!w.Shown("btRVWriteAll"));
        const QStringList log = w.F.Log();
        QVERIFY2(log.filter("Transmitted register value").size() == 2, qPrintable(log.join(QChar(10))));

        // "Write" in the dialog with an empty set writes just that value.
        w.Enter(5, "55", zq::vrWriteAll);
        QVERIFY(w.Entry.Requests.back().SingleMode);
        QTRY_COMPARE_WITH_TIMEOUT(w.Server.Register(5), std::uint16_t(55), 5000);
    }

    void SetSavedAndOpenedAgainAfterAReconnect() {
        TConnectedWindow w;
        w.Connect();
        w.Enter(2, "65535");
        w.Enter(9, "\"AB\""); // the group ends at 9: B is dropped
        const QString file = w.F.Dir.filePath("set.rws");
        w.F.Dialogs.Answer = file;
        w.F.Click("btRVWriteSaveAs");
        QVERIFY(w.F.Dialogs.Asked);
        QCOMPARE(w.F.Dialogs.Asked->DefaultSuffix, QString("rws"));
        QCOMPARE(w.F.Dialogs.Asked->Filter, QString("Modbus register write set files (*.rws);;All files (*)"));
        QFile saved(file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray("2;65535\r\n9;65\r\n"));

        w.F.Prompt.Yes = true; // saved: the set may go
        w.F.Click("btConnection");
        w.F.Prompt.Shown.clear();
        w.Connect();
        QCOMPARE(w.State(), QString());
        w.F.Dialogs.Asked.reset();
        w.F.Click("btRVWriteOpen");
        QVERIFY(w.F.Dialogs.Asked);
        QCOMPARE(w.State(), QString("Await writing: 2"));
        QCOMPARE(w.Group().WriteValue(2), std::uint16_t(65535));
        QCOMPARE(w.Group().WriteValue(9), std::uint16_t(65));

        // A line that is no integer: the box names the file and the line.
        w.Open("bad.rws", "4;1\r\n5;abc\r\n");
        QCOMPARE(w.F.Prompt.Shown.size(), std::size_t(1));
        QCOMPARE(w.F.Prompt.Shown[0].Caption, std::string("ERROR"));
        QVERIFY(QString::fromStdString(w.F.Prompt.Shown[0].Text)
                    .contains(w.F.Dir.filePath("bad.rws") + "\", line 2"));
        QCOMPARE(w.State(), QString("Await writing: 3"));

        // A cancelled dialog changes nothing.
        w.F.Dialogs.Answer.reset();
        w.F.Click("btRVWriteOpen");
        w.F.Click("btRVWriteSaveAs");
        QCOMPARE(w.State(), QString("Await writing: 3"));
    }

    // Enter and double click on the grid's value-to-write column open the value entry; the
    // grid shows the entry, and loading a file shows the shown group's entries only.
    void TheGridsValueToWriteColumnOpensTheValueEntry() {
        TConnectedWindow w;
        w.F.Settings.MBURHGroups.push_back(
            zq::TMBURHGroup{.Lo = 20, .Hi = 24, .UpdatePer = 100, .En = true, .Name = "B"});
        w.Connect();
        auto* pane = w.F.Window->findChild<zq::grid::TRegisterGridPane*>();
        auto* grid = w.F.Control<zq::grid::TRegisterGridView>("sgMBURegisters");
        QVERIFY(pane != nullptr);
        QTRY_COMPARE_WITH_TIMEOUT(pane->RowCount(), 12, 5000);
        const int need = pane->Columns().ColNeed;
        const int row3 = zq::grid::kHeadingRows + 3;

        pane->SelectCell(need, row3);
        w.Entry.Answer("77", zq::vrAdd);
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(w.Entry.Requests.size(), std::size_t(1));
        QCOMPARE(w.Entry.Requests[0].RegNo, std::uint16_t(3));
        QCOMPARE(pane->Cell(need, row3), QString("77"));
        QCOMPARE(w.State(), QString("Awaits writing: 1"));

        // Another column: no value entry.
        pane->SelectCell(pane->Columns().ColCur, row3);
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(w.Entry.Requests.size(), std::size_t(1));

        // Text over the end of the group: 8 and 9 take 'A' and 'B', C is dropped.
        const int row8 = zq::grid::kHeadingRows + 8;
        pane->SelectCell(need, row8);
        w.Entry.Answer("\"ABC\"", zq::vrAdd);
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(pane->Cell(need, row8), QString("'A'"));
        QCOMPARE(pane->Cell(need, row8 + 1), QString("'B'"));
        QCOMPARE(w.State(), QString("Await writing: 3"));

        // Loading while group A is shown: B's register is marked, A's cells are not touched.
        w.Open("b.rws", "21;5\r\n");
        QCOMPARE(w.State(), QString("Await writing: 4"));
        QCOMPARE(pane->Cell(need, zq::grid::kHeadingRows + 1), QString(" "));
        w.F.Control<QTabBar>("tcMBURHGroups")->setCurrentIndex(1);
        QTRY_COMPARE_WITH_TIMEOUT(pane->Cell(need, zq::grid::kHeadingRows + 1), QString("5"), 5000);
    }

    // A write the device refuses is gone from the set: its cell no longer shows the typed value.
    void ARefusedWriteEmptiesItsCell() {
        zq::test::TFakeModbusServer server;
        for (int i = 0; i < 2000; ++i)
            server.Then([](const zq::test::TBytes& request) {
                if (zq::test::FunctionOf(request) != 3)
                    return zq::test::Reply(zq::test::ExceptionReply(request, 2));
                return zq::test::Reply(zq::test::ReadReply(
                    request, std::vector<std::uint16_t>(zq::test::QuantityOf(request), 4)));
            });
        zq::test::TFakeValueEntry entry;
        TWindowFixture f;
        f.ValueEntry = &entry;
        f.Settings.MBBPort = server.Port();
        f.Show();
        f.Click("btConnection");
        auto& controller = f.Window->Controller();
        QTRY_VERIFY_WITH_TIMEOUT(controller.Results() >= 1, 5000);
        auto* pane = f.Window->findChild<zq::grid::TRegisterGridPane*>();
        const int need = pane->Columns().ColNeed;
        const int row = zq::grid::kHeadingRows + 5;
        entry.Answer("5", zq::vrAdd);
        f.Window->EditRegisterValue(*controller.Engine()->Windows(0), 5);
        QCOMPARE(pane->Cell(need, row), QString("5"));
        f.Click("btRVWriteAll");
        QTRY_VERIFY_WITH_TIMEOUT(f.Log().filter("Exception ModBus №2").size() == 1, 5000);
        QCOMPARE(pane->Cell(need, row), QString(" "));
        QCOMPARE(controller.PendingEntries(), 0u);
        QCOMPARE(pane->Cell(pane->Columns().ColCur, row), QString("4"));
    }

    // A device that closes the connection now and then: the entries, their cells and the chosen
    // group outlast the reconnect; the user's Disconnect and closing the window ask first.
    void EntriesOutlastAReconnectAndAreDroppedOnlyWhenTheUserSaysSo() {
        std::atomic<bool> closeNow = false;
        zq::test::TFakeModbusServer server;
        for (int i = 0; i < 2000; ++i)
            server.Then([&closeNow](const zq::test::TBytes& request) {
                if (closeNow.exchange(false))
                    return zq::test::TFakeActions{zq::test::CloseConnection()};
                if (zq::test::FunctionOf(request) != 3)
                    return zq::test::Reply(zq::test::WriteReply(request));
                return zq::test::Reply(zq::test::ReadReply(
                    request, std::vector<std::uint16_t>(zq::test::QuantityOf(request), 4)));
            });
        zq::test::TFakeValueEntry entry;
        TWindowFixture f;
        f.ValueEntry = &entry;
        f.Settings.MBBTries = 3;
        f.Settings.MBBPort = server.Port();
        f.Settings.MBURHGroups.push_back(
            zq::TMBURHGroup{.Lo = 20, .Hi = 24, .UpdatePer = 100, .En = true, .Name = "B"});
        f.Show();
        f.Click("btConnection");
        auto& controller = f.Window->Controller();
        QTRY_VERIFY_WITH_TIMEOUT(controller.Results() >= 2, 5000);
        auto* tabs = f.Control<QTabBar>("tcMBURHGroups");
        auto* pane = f.Window->findChild<zq::grid::TRegisterGridPane*>();
        tabs->setCurrentIndex(1);
        entry.Answer("77", zq::vrAdd);
        f.Window->EditRegisterValue(*controller.Engine()->Windows(1), 21);
        const auto state = [&] { return f.Control<QLabel>("lbMBURegistersState")->text(); };
        QCOMPARE(state(), QString("Awaits writing: 1"));

        const int results = controller.Results();
        closeNow = true;
        QTRY_VERIFY_WITH_TIMEOUT(server.Accepted() == 2 && controller.Results() > results + 2, 5000);
        // The old engine is idle when the reconnect comes after its pause, so the new one may take
        // its address: the reconnect shows in the log.
        QCOMPARE(f.Log().filter(": Connection to 127.0.0.1:").size(), 2);
        QCOMPARE(state(), QString("Awaits writing: 1"));
        QCOMPARE(tabs->currentIndex(), 1);
        QCOMPARE(pane->ShownGroupIndex(), 1);
        QCOMPARE(pane->Cell(pane->Columns().ColNeed, zq::grid::kHeadingRows + 1), QString("77"));
        QVERIFY(f.Prompt.Shown.empty());

        // Disconnect asks; No keeps the connection and the set.
        f.Click("btConnection");
        QCOMPARE(f.Prompt.Shown.size(), std::size_t(1));
        QCOMPARE(f.Prompt.Shown[0].Caption, std::string("Confirmation"));
        QCOMPARE(f.Prompt.Shown[0].Text, std::string("Values awaiting writing: 1\nDisconnect and drop them?"));
        QCOMPARE(controller.Tag(), 1);
        QCOMPARE(controller.PendingEntries(), 1u);
        // A device change in the settings asks too; the same device does not.
        zq::TVelquaSettings other = f.Settings;
        QVERIFY(f.Window->fmSettings().ConfirmApply(f.Settings, other));
        QCOMPARE(f.Prompt.Shown.size(), std::size_t(1));
        other.MBUID = 2;
        QVERIFY(!f.Window->fmSettings().ConfirmApply(f.Settings, other));
        QCOMPARE(f.Prompt.Shown.back().Text, std::string("Values awaiting writing: 1\nLoad another device and drop them?"));
        // Closing the window asks; No keeps it open.
        f.Window->close();
        QCOMPARE(f.Prompt.Shown.back().Text, std::string("Values awaiting writing: 1\nClose the program and drop them?"));
        QVERIFY(f.Window->isVisible());
        QCOMPARE(controller.Tag(), 1);

        f.Prompt.Yes = true;
        f.Click("btConnection");
        QCOMPARE(controller.Tag(), 0);
        QCOMPARE(controller.PendingEntries(), 0u);
        QCOMPARE(f.Prompt.Shown.size(), std::size_t(4));
        f.Window->close(); // nothing pending: no question
        QVERIFY(!f.Window->isVisible());
        QCOMPARE(f.Prompt.Shown.size(), std::size_t(4));
    }

    // The window's own dialog, registered with the localizer when the window is first shown.
    void ValueEntryDialogOfTheWindow() {
        zq::test::TLibModbusServer server(100);
        TWindowFixture f;
        f.Settings.MBBPort = server.Port();
        TfmMain_ZQ485CL& window = f.Show();
        zq::TfmRHValueNeeded& dialog = window.ValueEntryDialog();
        QCOMPARE(dialog.windowTitle(), QString("Write value to register"));
        QCOMPARE(dialog.leRHValueNeeded->LabelText(), QString("Needed value"));
        QCOMPARE(f.Button("btRVWriteAll")->text(), QString("Write RWS")); // WMAIN still in its place

        f.Click("btConnection");
        QTimer::singleShot(0, &dialog, [&] {
            QCOMPARE(dialog.gbRHolding->title(), QString("Register 6"));
            dialog.leRHValueNeeded->Edit()->setText("42");
            QTest::keyClick(dialog.leRHValueNeeded->Edit(), Qt::Key_Return);
        });
        window.EditRegisterValue(*window.Controller().Engine()->Windows(0), 6);
        QCOMPARE(f.Control<QLabel>("lbMBURegistersState")->text(), QString("Awaits writing: 1"));
        QCOMPARE(window.Controller().Engine()->Windows(0)->WriteValue(6), std::uint16_t(42));

        f.Settings.Language = zq::i18n::kLocRussian;
        window.ApplyLanguage();
        QCOMPARE(dialog.windowTitle(), QString("Запись значения в регистр"));
        QCOMPARE(f.Control<QLabel>("lbMBURegistersState")->text(), QString("Ожидает записи: 1"));
        QCOMPARE(f.Button("btRVWriteAll")->text(), QString("Записать НЗР"));
        f.Dialogs.Answer.reset();
        f.Click("btRVWriteOpen");
        QVERIFY(f.Dialogs.Asked);
        QCOMPARE(f.Dialogs.Asked->Filter,
                 QString::fromUtf8("Файлы набора записей в регистры Modbus (*.rws);;Все файлы (*)"));
    }

    // Last in this file: a caught signal stays caught for the rest of the process.
    void ATerminationSignalClosesWithoutAskingAboutPendingEntries() {
        TConnectedWindow w;
        w.Connect();
        w.Enter(2, "7");
        QCOMPARE(w.F.Window->Controller().PendingEntries(), 1u);
        zq::app::CatchTerminationSignals();
        zq::app::CloseOnTerminationSignals(*w.F.Window);
        ::raise(SIGTERM);
        QTRY_VERIFY(!w.F.Window->isVisible());
        QVERIFY(w.F.Prompt.Shown.empty());
    }
};

QTEST_MAIN(TMainWindowWriteSetTest)
#include "MainWindowWriteSetTest.moc"
