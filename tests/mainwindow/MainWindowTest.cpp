// The main window on the offscreen platform, driven through its controls by object name and
// connected to loopback servers: what the window adds to the connection controller (buttons,
// indicators and their colours, status panels and clicks on them, the on-screen log, the log
// save dialog, geometry kept in the settings file, the language switch).

#include "FakeModbusServer.h"
#include "LibModbusServer.h"
#include "MainWindowFixture.h"
#include "PostLater.h"
#include "RefusedPort.h"
#include "SettingsFile.h"
#include "StalledPort.h"
#include "VelquaSettings.h"
#include "i18n/LocApplication.h"
#include "i18n/LocGroupData.h"
#include "mainwindow/LogListView.h"
#include "widgets/FileDialogs.h"
#include "widgets/LabeledEdit.h"
#include "widgets/PanelStatusBar.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtTest>

#include <QDir>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using zq::mainwindow::TfmMain_ZQ485CL;
using zq::mainwindow::TLogListView;

// One QtTest case per private slot, run in declaration order by QTEST_MAIN; a slot ending in _data
// gives rows to the case of the same name. Each case builds its own TWindowFixture, so no window,
// settings or temporary directory carries over from one case to the next.
class TMainWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first case, registering the application's text groups before any window
    // exists; every caption compared below comes from the window built after this.
    void initTestCase() { zq::i18n::RegisterTextGroups(zq::i18n::LocApplication); }

    void ConnectPollAndDisconnect() {
        // A server with 100 registers where register n holds n * 100, so group A (registers 0 to
        // 9) reads 0,100,…,900, the exact list the received-values log line is matched against.
        zq::test::TLibModbusServer server(100);
        for (std::uint16_t reg = 0; reg < 10; ++reg)
            server.SetRegister(reg, static_cast<std::uint16_t>(reg * 100));
        TWindowFixture f;
        // Set before Show, because Show hands Settings to the window's services when it builds the
        // window.
        f.Settings.MBBPort = server.Port();
        f.Settings.LogVal = true;
        f.Show();
        const QString address = QString("127.0.0.1:%1").arg(server.Port());
        // Before connecting, the TCP indicator reads " no link" in maroon and the group tabs take
        // no input.
        QCOMPARE(f.Button("btConnection")->text(), QString("Connect"));
        QCOMPARE(f.StateText("leCSTCP"), QString(" no link"));
        QCOMPARE(f.StateColour("leCSTCP"), kMaroon);
        QVERIFY(!f.Control<QTabBar>("tcMBURHGroups")->isEnabled());

        f.Click("btConnection");
        QCOMPARE(f.Button("btConnection")->text(), QString("Disconnect"));
        QVERIFY(f.Button("btConnection")->isEnabled());
        QVERIFY(!f.Button("btSetup")->isEnabled());
        QVERIFY(f.Control<QTabBar>("tcMBURHGroups")->isEnabled());
        QCOMPARE(f.StateText("leCSTCP"), QString(" linked"));
        QCOMPARE(f.StateColour("leCSTCP"), kGreen);

        // QTRY keeps the event loop running and retries the check until at least three results
        // have come in or 10 s have passed.
        QTRY_VERIFY_WITH_TIMEOUT(f.Window->Controller().Results() >= 3, 10000);
        QCOMPARE(f.StateText("leCSModbus"), QString(" linked"));
        QCOMPARE(f.StateColour("leCSModbus"), kGreen);
        QCOMPARE(f.Control<zq::widgets::TLabeledEdit>("leCSModbus")->LabelText(), QString("Modbus Unit"));
        // Expected layout: a dashed header at 0 and the same dashes again at 2 around the line for
        // unit 1 (MBUID 1 from the fixture), then the connection line at 3 and the first data line
        // at 4.
        const QStringList log = f.Log();
        QVERIFY2(log.size() >= 5, qPrintable(log.join('\n')));
        QVERIFY(log[0].startsWith("--------") && log[0] == log[2]);
        QVERIFY(log[1].contains(" 1: Modbus Unit -"));
        QVERIFY(log[3].endsWith(": Connection to " + address));
        QVERIFY2(
            log[4].contains(QRegularExpression(
                R"(: Received register values data  \(.* ms, 0-9: 0,100,200,300,400,500,600,700,800,900\)$)")),
            qPrintable(log[4]));
        // Counter keeps what follows ": " with spaces taken out, so a panel reading "Requests: 1
        // 234" gives 1234.
        QVERIFY(f.Panel(zq::kPanelRequests).startsWith("Requests: "));
        QVERIFY(f.Counter(zq::kPanelRequests) >= 3);
        QVERIFY(f.Counter(zq::kPanelExecuted) >= 3);
        QCOMPARE(f.Panel(zq::kPanelErrors), QString("Errors: 0"));
        QVERIFY(f.Panel(zq::kPanelEvent).contains("Received register values data"));
        QVERIFY(f.Button("btLogClear")->isEnabled() && f.Button("btLogSaveAs")->isEnabled());

        // After Disconnect the log ends in three lines: the disconnection line, a footer equal to
        // the header dashes at index 0, and an empty line; so they are indexed from the end.
        f.Click("btConnection");
        const QStringList closed = f.Log();
        QVERIFY(closed[closed.size() - 3].endsWith(": Disconnection from " + address));
        QCOMPARE(closed[closed.size() - 2], closed[0]);
        QCOMPARE(closed.last(), QString());
        QCOMPARE(f.Button("btConnection")->text(), QString("Connect"));
        QVERIFY(f.Button("btSetup")->isEnabled());
        QVERIFY(!f.Control<QTabBar>("tcMBURHGroups")->isEnabled());
        QCOMPARE(f.StateText("leCSTCP"), QString(" no link"));
        QCOMPARE(f.StateColour("leCSModbus"), kMaroon);

        // Clearing empties the log, sets the counters back to 0, blanks the event panel and
        // disables both log buttons.
        f.Click("btLogClear");
        QVERIFY(f.Log().isEmpty());
        QVERIFY(!f.Button("btLogClear")->isEnabled() && !f.Button("btLogSaveAs")->isEnabled());
        QCOMPARE(f.Panel(zq::kPanelRequests), QString("Requests: 0"));
        QCOMPARE(f.Panel(zq::kPanelEvent), QString());
    }

    // A port that refuses connections, with MBBTries at 3: the log must still hold a single
    // connection attempt and exactly eight lines (three header lines, connect, error, disconnect,
    // footer, empty line), with one error counted, no request counted and no message box.
    void ClosedPortReportsAndOffersConnectAgain() {
        zq::test::TRefusedPort port;
        TWindowFixture f;
        f.Settings.MBBPort = port.Port();
        f.Settings.MBBTries = 3;
        f.Show();
        f.Click("btConnection");
        // Once the footer is written no engine is left to fire the event a reconnect would
        // come from.
        QTRY_VERIFY_WITH_TIMEOUT(f.Log().size() >= 8 && f.Window->Controller().Engine() == nullptr, 5000);
        const QStringList log = f.Log();
        const QString address = QString("127.0.0.1:%1").arg(port.Port());
        QCOMPARE(log.size(), 8);
        QVERIFY(log[3].endsWith(": Connection to " + address));
        QVERIFY2(log[4].contains(": Error "), qPrintable(log[4]));
        QVERIFY(log[5].endsWith(": Disconnection from " + address));
        QCOMPARE(log[6], log[0]);
        QCOMPARE(log[7], QString());
        QCOMPARE(log.filter("Connection to").size(), 1);
        QCOMPARE(f.Button("btConnection")->text(), QString("Connect"));
        QVERIFY(f.Button("btConnection")->isEnabled());
        QVERIFY(f.Button("btSetup")->isEnabled());
        QCOMPARE(f.Counter(zq::kPanelRequests), 0);
        QCOMPARE(f.Counter(zq::kPanelErrors), 1);
        QCOMPARE(f.StateColour("leCSTCP"), kMaroon);
        QVERIFY(f.Prompt.Shown.empty());
    }

    // A device that takes its time: the window takes clicks meanwhile, and a disconnect clicked
    // during the wait ends the connection at once, without an error line for the abandoned request.
    void DisconnectWhileARequestWaits() {
        // Each reply is held back 1500 ms, so the click posted at 300 ms lands while the first
        // request is still outstanding.
        zq::test::TLibModbusServer server(100);
        server.SetReplyDelay(std::chrono::milliseconds(1500));
        TWindowFixture f;
        f.Settings.MBBPort = server.Port();
        f.Show();
        QElapsedTimer clock;
        qint64 handledAt = -1;
        zq::test::TPostLater click(300, [&] {
            // At the moment of the click exactly one request has been sent and has not yet been
            // answered.
            QCOMPARE(f.Window->Controller().Requests(), 1);
            f.Click("btConnection");
            handledAt = clock.elapsed();
        });
        clock.start();
        f.Click("btConnection");
        QTRY_VERIFY_WITH_TIMEOUT(handledAt >= 0, 5000);
        // The clock starts just before the connect click, so a bound of 450 ms shows the
        // Disconnect click was handled long before the 1500 ms reply.
        QVERIFY2(handledAt < 450, qPrintable(QString::number(handledAt)));
        // The disconnect line and the footer after it end the connection's lines.
        QTRY_VERIFY_WITH_TIMEOUT(
            f.Log().size() >= 3 && f.Log()[f.Log().size() - 3].contains("Disconnection from"), 5000);
        const QStringList log = f.Log();
        // The abandoned request leaves neither an error line nor a received line.
        QVERIFY(log.filter("Error").isEmpty());
        QVERIFY(log.filter("Received").isEmpty());
        QCOMPARE(f.Button("btConnection")->text(), QString("Connect"));
    }

    // A converter that does not answer the connect: the window keeps taking clicks during the
    // connect time-out.
    void ClicksTakenWhileConnecting() {
        // A port that accepts no connect; the posted callback runs while the connect click below
        // is still being handled.
        zq::test::TStalledPort port;
        TWindowFixture f;
        f.Settings.MBBPort = port.Port();
        f.Show();
        bool connecting = false;
        zq::test::TPostLater click(200, [&] {
            // The connection button is disabled during the connect, which is how the callback
            // tells that it ran mid-connect.
            connecting = !f.Button("btConnection")->isEnabled();
            auto* bar = f.Control<zq::widgets::TPanelStatusBar>("sbState");
            // A left click at (5, 5) on the status bar; the Ping text checked after the connect
            // ends shows this click was handled during the wait.
            QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(5, 5));
        });
        f.Click("btConnection");
        QVERIFY(connecting);
        QVERIFY(f.Panel(zq::kPanelSpeed).startsWith("Ping: "));
        QVERIFY(f.Log().filter("Disconnection from").size() == 1);
        QVERIFY(f.Button("btConnection")->isEnabled());
    }

    // code is the exception code the device sends back; counted says whether the Errors panel
    // rises above 0; colour is the colour the device indicator must show.
    void ExceptionAnswersColourTheDevice_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("counted");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("illegal address: not an error, green") << 2 << false << kGreen;
        QTest::newRow("gateway, no response: an error, olive") << 11 << true << kOlive;
    }
    void ExceptionAnswersColourTheDevice() {
        QFETCH(int, code);
        QFETCH(bool, counted);
        QFETCH(QColor, colour);
        // One good read first: an error as the very first result leaves the device indicator off.
        zq::test::TFakeModbusServer server;
        // Script of replies: one good read of ten registers holding 7, then 200 exception replies
        // carrying the row's code.
        server.Then([](const zq::test::TBytes& request) {
            return zq::test::Reply(zq::test::ReadReply(request, std::vector<std::uint16_t>(10, 7)));
        });
        for (int i = 0; i < 200; ++i)
            server.Then([code](const zq::test::TBytes& request) {
                return zq::test::Reply(zq::test::ExceptionReply(request, static_cast<std::uint8_t>(code)));
            });
        TWindowFixture f;
        f.Settings.MBBPort = server.Port();
        f.Show();
        f.Click("btConnection");
        // Four results are the good read plus at least three exceptions, yet Executed stays 1, so
        // exception replies are never counted as executed.
        QTRY_VERIFY_WITH_TIMEOUT(f.Window->Controller().Results() >= 4, 10000);
        QCOMPARE(f.Counter(zq::kPanelExecuted), 1);
        QCOMPARE(f.Counter(zq::kPanelErrors) > 0, counted);
        QCOMPARE(f.StateText("leCSModbus"), QString(" linked"));
        QCOMPARE(f.StateColour("leCSModbus"), colour);
        QCOMPARE(f.StateColour("leCSTCP"), kGreen);
        // Disconnects before the server and the fixture go out of scope.
        f.Click("btConnection");
    }

    // No connection is needed; the speed panel shows "Speed: " when the window opens.
    void StatusBarClickTogglesSpeedAndPing() {
        TWindowFixture f;
        f.Show();
        auto* bar = f.Control<zq::widgets::TPanelStatusBar>("sbState");
        QVERIFY(f.Panel(zq::kPanelSpeed).startsWith("Speed: "));
        // A left click 5 px inside the speed panel's right edge switches it to Ping, which reads 0
        // ms while nothing is connected.
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->PanelRight(zq::kPanelSpeed) - 5, 5));
        QCOMPARE(f.Panel(zq::kPanelSpeed), QString("Ping: 0 ms"));
        // A right click 20 px past that panel's right edge leaves Ping unchanged, while the right
        // click at x = 3 brings Speed back.
        QTest::mouseClick(bar, Qt::RightButton, {}, QPoint(bar->PanelRight(zq::kPanelSpeed) + 20, 5));
        QCOMPARE(f.Panel(zq::kPanelSpeed), QString("Ping: 0 ms"));
        QTest::mouseClick(bar, Qt::RightButton, {}, QPoint(3, 5));
        QVERIFY(f.Panel(zq::kPanelSpeed).startsWith("Speed: 0"));
    }

    void LogSavedThroughTheDialog() {
        TWindowFixture f;
        f.Show();
        // The second line holds Cyrillic text, so the saved file also shows how non-ASCII text is
        // encoded.
        f.Window->Controller().AddLogLine("", "first line");
        f.Window->Controller().AddLogLine("", "Подключение к 127.0.0.1:502");
        const QString file = f.Dir.filePath("saved.log");

        // Dialogs.Answer is still empty, so the scripted dialog cancels; the request is recorded
        // all the same and no file is written.
        f.Click("btLogSaveAs"); // cancelled
        QVERIFY(f.Dialogs.Asked);
        QCOMPARE(f.Dialogs.Asked->Title, QString("Save log"));
        QCOMPARE(f.Dialogs.Asked->Filter, QString("Log files (*.log);;Text files (*.txt)"));
        QVERIFY(f.Dialogs.Asked->DefaultSuffix.isEmpty());
        QVERIFY(!QFile::exists(file));

        f.Dialogs.Answer = file;
        f.Click("btLogSaveAs");
        QFile saved(file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // Each line is written as its UTF-8 bytes followed by CR LF.
        QCOMPARE(saved.readAll(),
                 QByteArray("first line\r\n") + QString("Подключение к 127.0.0.1:502").toUtf8() + "\r\n");
        QVERIFY(f.Prompt.Shown.empty());
    }

    // A normal window stores state 1 with its current rectangle; a maximized one stores 3 with the
    // rectangle it had before, here the one loaded from the settings, even though it was moved and
    // resized before being maximized.
    void ClosingStoresTheWindowSection_data() {
        QTest::addColumn<bool>("maximized");
        QTest::addColumn<int>("state");
        QTest::addColumn<QRect>("stored");
        QTest::newRow("normal: state 1 and the window's rectangle") << false << 1 << QRect(30, 40, 600, 480);
        QTest::newRow("maximized: state 3, the last normal rectangle kept")
            << true << 3 << QRect(11, 12, 513, 514);
    }
    void ClosingStoresTheWindowSection() {
        QFETCH(bool, maximized);
        QFETCH(int, state);
        QFETCH(QRect, stored);
        TWindowFixture f;
        // A normal window (state 1) is stored as 11, 12, 513 × 514, and the window opens at
        // exactly that size.
        f.StoreGeometry(11, 12, 513, 514, 1);
        TfmMain_ZQ485CL& window = f.Show();
        QCOMPARE(window.size(), QSize(513, 514));
        window.move(30, 40);
        window.resize(600, 480);
        if (maximized)
            window.setWindowState(Qt::WindowMaximized);
        // close() returning true means the window accepted the close; it writes the window
        // section, which StoredSettings then reads back from the file in Dir.
        QVERIFY(window.close());
        const zq::TVelquaSettings read = f.StoredSettings();
        QCOMPARE(read.MWState, state);
        QCOMPARE(QRect(read.MWLeft, read.MWTop, read.MWWidth, read.MWHeight), stored);
    }

    // A settings file that is a directory: the start goes on with the defaults and says so once
    // over the shown window; closing cannot write the window section and names the file.
    void UnreadableSettingsFileIsToldOnce() {
        TWindowFixture f;
        const std::string file = zq::SettingsFilePath(f.Dir.path().toStdString());
        // Putting a directory where the settings file belongs makes both reading and writing it
        // fail.
        QVERIFY(QDir().mkpath(QString::fromStdString(file)));
        zq::LoadSettings(f.Dir.path().toStdString());
        TfmMain_ZQ485CL& window = f.Show();
        // QTRY because the warning comes only once the window is shown, not during the build.
        QTRY_COMPARE(f.Prompt.Shown.size(), std::size_t{1});
        QCOMPARE(f.Prompt.Shown[0].Caption, std::string("WARNING"));
        QCOMPARE(f.Prompt.Shown[0].Text, "Unable to read " + file + "\nIs a directory");
        // The window has already taken the pending load warning, so none is left for anyone else
        // to report.
        QVERIFY(!zq::TakeSettingsWarning());
        QVERIFY(window.close());
        // Closing tries to write the window section and adds a second box naming the file and the
        // system's error text.
        QCOMPARE(f.Prompt.Shown.size(), std::size_t{2});
        QCOMPARE(f.Prompt.Shown[1].Text, "Unable to write to " + file + "\nIs a directory");
    }

    // A folder that holds the settings but cannot be written (a write-protected stick): said once in
    // the log and the event panel, no box at start, and closing never waits for an answer.
    void ReadOnlyFolderIsToldOnceWithoutABox() {
        TWindowFixture f;
        const QString dir = f.Dir.path();
        QFile settings(dir + "/Velqua.ini");
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("[VIEW]\r\nLANGUAGE=45\r\n");
        settings.close();
        // Only read and execute permission is left on the directory, so the settings file can be
        // read but nothing can be written there.
        QVERIFY(QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                               QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
        TfmMain_ZQ485CL& window = f.Show();
        // Lets the messages queued during start-up reach the log before it is read.
        QCoreApplication::processEvents();
        const QStringList log = f.Log();
        QCOMPARE(log.size(), 1);
        QVERIFY2(log[0].endsWith(": Settings and devices are read from " + dir +
                                 ", which cannot be written: changes will not be kept there."),
                 qPrintable(log[0]));
        QCOMPARE(f.Panel(zq::kPanelEvent), log[0]);
        QVERIFY(window.close());
        QVERIFY(f.Prompt.Shown.empty());
        // Gives the owner write permission back so the temporary directory can be removed.
        QVERIFY(QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    // Rows: every value set gives 500 × 470; an unset width falls back to the designed 648 × 505;
    // state 3 opens maximized, and its invalid QSize() skips the size check.
    void RestoringGeometry_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("state");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("maximized");
        QTest::newRow("all four set") << 500 << 1 << QSize(500, 470) << false;
        QTest::newRow("width not set: the designed size") << zq::kMWNotSet << 1 << QSize(648, 505) << false;
        QTest::newRow("stored maximized") << 500 << 3 << QSize() << true;
    }
    void RestoringGeometry() {
        QFETCH(int, width);
        QFETCH(int, state);
        QFETCH(QSize, size);
        QFETCH(bool, maximized);
        TWindowFixture f;
        f.StoreGeometry(5, 6, width, 470, state);
        TfmMain_ZQ485CL& window = f.Show();
        QCOMPARE(window.isMaximized(), maximized);
        if (size.isValid())
            QCOMPARE(window.size(), size);
        // The minimum size is 460 × 460 in every row, whatever geometry was stored.
        QCOMPARE(window.minimumSize(), QSize(460, 460));
    }

    void LanguageSwitchEmptiesTheLogAndRetitles() {
        TWindowFixture f;
        TfmMain_ZQ485CL& window = f.Show();
        QCOMPARE(window.windowTitle(), QString("Modbus TCP client (for ZQ/ZN converters) Version 3.0"));
        QCOMPARE(f.Button("btSetup")->text(), QString("Settings..."));
        window.Controller().AddLogLine("", "a line");
        // One reported request line, which raises the Requests counter to 1 before the switch.
        window.Controller().ReportLine({"Reading", false, " ", 1, 2, zq::rkOk, zq::kCountRequest, 46000.5});
        QCOMPARE(f.Log().size(), 1);
        QCOMPARE(f.Counter(zq::kPanelRequests), 1);

        // The language is changed in the fixture's settings and then applied to the window that is
        // already open.
        f.Settings.Language = zq::i18n::kLocRussian;
        window.ApplyLanguage();
        QVERIFY(f.Log().isEmpty());
        QCOMPARE(f.Panel(zq::kPanelRequests), QString("Запросы: 0"));
        QCOMPARE(f.Panel(zq::kPanelEvent), QString());
        QCOMPARE(window.windowTitle(), QString("Modbus TCP клиент (для преобразователей ZQ/ZN) Версия 3.0"));
        QCOMPARE(f.Button("btConnection")->text(), QString("Подключение"));
        QCOMPARE(f.Button("btLogClear")->text(), QString("Очистить журнал"));
        QCOMPARE(f.Button("btAbout")->text(), QString("О программе..."));
        QCOMPARE(f.StateText("leCSTCP"), QString(" связи нет"));
        // The log was emptied by the switch, so its Clear button is disabled again.
        QVERIFY(!f.Button("btLogClear")->isEnabled());
    }

    // At the smallest and at the designed size, in both languages, every button shows its whole
    // caption inside the window (the write-set buttons go over to two rows when narrow).
    void NothingIsCutShort_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QSize>("size");
        QTest::newRow("English, smallest") << int{zq::i18n::kLocEnglish} << QSize(460, 460);
        QTest::newRow("Russian, smallest") << int{zq::i18n::kLocRussian} << QSize(460, 460);
        QTest::newRow("Russian, designed") << int{zq::i18n::kLocRussian} << QSize(648, 505);
    }
    void NothingIsCutShort() {
        QFETCH(int, language);
        QFETCH(QSize, size);
        TWindowFixture f;
        f.Settings.Language = static_cast<std::uint16_t>(language);
        TfmMain_ZQ485CL& window = f.Show();
        window.resize(size);
        // QTRY because the resize can take effect only after a round of events; the extra
        // processEvents lets the layouts settle before anything is measured.
        QTRY_COMPARE(window.size(), size);
        QCoreApplication::processEvents();
        for (QPushButton* button : window.findChildren<QPushButton*>()) {
            // The dialogs are children of the window too; only its own buttons count here.
            if (button->window() != &window)
                continue;
            // The button's rectangle in window coordinates; it must lie inside the window, and its
            // width must reach its size hint so the whole caption fits.
            const QRect inWindow(button->mapTo(&window, QPoint(0, 0)), button->size());
            QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->objectName()));
            QVERIFY2(window.rect().contains(inWindow), qPrintable(button->objectName()));
        }
        // Checks every status panel from kPanelSpeed through kPanelErrors, taking their indices as
        // one run of numbers.
        for (int panel = zq::kPanelSpeed; panel <= zq::kPanelErrors; ++panel) {
            auto* label = f.Control<zq::widgets::TPanelStatusBar>("sbState")->Panel(panel);
            QVERIFY(window.rect().contains(QRect(label->mapTo(&window, QPoint(0, 0)), label->size())));
        }
    }

    // Every object name the fixture and the other tests look up must exist on the shown window.
    void EveryNamedControlExists() {
        TWindowFixture f;
        f.Show();
        for (const char* name :
             {"leCSTCP", "leCSModbus", "tcMBURHGroups", "sgMBURegisters", "lbMBURegistersState",
              "btRVWriteSaveAs", "btRVWriteAll", "btRVWriteCancelAll", "btRVWriteOpen", "lbStatesHistory",
              "btConnection", "btSetup", "btAbout", "btLogClear", "btLogSaveAs", "sbState", "pmMBURegisters",
              "miMGURCopy"})
            QVERIFY2(f.Window->findChild<QObject*>(name) != nullptr, name);
        QCOMPARE(f.Window->objectName(), QString("fmMain_ZQ485CL"));
        // Five panels; the single tab comes from the fixture's one register group, A.
        QCOMPARE(f.Control<zq::widgets::TPanelStatusBar>("sbState")->PanelCount(), 5);
        QCOMPARE(f.Control<QTabBar>("tcMBURHGroups")->count(), 1);
        // Texts bound through the localizer by object name.
        QCOMPARE(f.Button("btRVWriteAll")->text(), QString("Write RWS"));
        QCOMPARE(f.Window->findChild<QAction*>("miMGURCopy")->text(), QString("Copy"));
        QCOMPARE(f.Panel(zq::kPanelErrors), QString("Errors: 0"));
    }
};

// QTEST_MAIN creates the application object and runs the cases; the moc include adds the
// meta-object code for the Q_OBJECT class declared in this .cpp.
QTEST_MAIN(TMainWindowTest)
#include "MainWindowTest.moc"
