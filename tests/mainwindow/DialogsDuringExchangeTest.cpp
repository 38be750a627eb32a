// Dialogs the user opens while the window waits for a reply: the action comes in the middle of
// the wait (posted from another thread, as the window system posts input), the dialog stays open
// well past the device's delay and the time-out, and meanwhile the exchange goes on behind it:
// replies are taken in time, no time-out is invented, and the process does not spin.

#include "FakeModbusServer.h"
#include "MainWindowFixture.h"
#include "engine/Connection.h"
#include "i18n/LocApplication.h"
#include "i18n/LocGroupData.h"
#include "session/writeset/ValueEntry.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <ctime>
#include <functional>
#include <thread>

namespace {

// The device answers every request after this long; the window's time-out is 1000 ms.
constexpr int kDelayMs = 300;
// How long the user keeps a dialog open: several replies and more than the time-out.
constexpr int kOpenMs = 1500;

double CpuMs() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// What happened while one dialog was open.
struct TDialogWatch {
    const TWindowFixture* F = nullptr;
    int Opened = 0;
    qint64 OpenedAfterMs = -1; // since the action was posted
    int ExecutedAtOpen = 0;
    int ExecutedAtClose = 0;
    double CpuAtOpen = 0;
    double CpuMsWhileOpen = 0;
    QElapsedTimer SincePosted;

    void Open() {
        ++Opened;
        OpenedAfterMs = SincePosted.elapsed();
        ExecutedAtOpen = F->Counter(zq::kPanelExecuted);
        CpuAtOpen = CpuMs();
    }
    void Close() {
        ExecutedAtClose = F->Counter(zq::kPanelExecuted);
        CpuMsWhileOpen = CpuMs() - CpuAtOpen;
    }
    // A modal dialog's loop, held open by the user for kOpenMs.
    void Stay() {
        Open();
        QEventLoop loop;
        QTimer::singleShot(kOpenMs, &loop, &QEventLoop::quit);
        loop.exec();
        Close();
    }
};

// Message boxes, file dialogs and the value entry that stay open as a user keeps them.
class TModalPrompt : public zq::IPrompt {
public:
    explicit TModalPrompt(TDialogWatch& watch) : FWatch(watch) {}
    std::vector<std::string> Shown;
    void ShowError(const std::string&, const std::string& text) override { Show(text); }
    void ShowInformation(const std::string&, const std::string& text) override { Show(text); }
    void ShowWarning(const std::string&, const std::string& text) override { Show(text); }
    bool AskYesNo(const std::string&, const std::string& text) override {
        Show(text);
        return true;
    }

private:
    void Show(const std::string& text) {
        Shown.push_back(text);
        FWatch.Stay();
    }
    TDialogWatch& FWatch;
};

class TModalFileDialogs : public zq::IFileDialogs {
public:
    explicit TModalFileDialogs(TDialogWatch& watch) : FWatch(watch) {}
    std::optional<QString> Answer;
    bool StayOpen = true;
    std::optional<QString> OpenFile(QWidget*, const zq::TFileDialogRequest&) override {
        if (StayOpen)
            FWatch.Stay();
        return Answer;
    }
    std::optional<QString> SaveFile(QWidget*, const zq::TFileDialogRequest&) override {
        if (StayOpen)
            FWatch.Stay();
        return Answer;
    }

private:
    TDialogWatch& FWatch;
};

class TModalValueEntry : public zq::IValueEntry {
public:
    explicit TModalValueEntry(TDialogWatch& watch) : FWatch(watch) {}
    zq::TValueAnswer Ask(const zq::TValueRequest&) override {
        FWatch.Stay();
        return {};
    }

private:
    TDialogWatch& FWatch;
};

// Every request answered after kDelayMs with register values.
void AnswerLate(zq::test::TFakeModbusServer& server) {
    for (int i = 0; i < 400; ++i)
        server.Then([](const zq::test::TBytes& request) {
            zq::test::TFakeActions actions{zq::test::Pause(kDelayMs)};
            actions.push_back(
                zq::test::Send(zq::test::ReadReply(request, std::vector<std::uint16_t>(zq::test::QuantityOf(request), 7))));
            return actions;
        });
}

// The window connected to a late device, with dialogs that stay open.
struct TLateDevice {
    zq::test::TFakeModbusServer Server;
    TWindowFixture F;
    TDialogWatch Watch;
    TModalPrompt Prompt{Watch};
    TModalFileDialogs Dialogs{Watch};
    TModalValueEntry Entry{Watch};

    TLateDevice() {
        AnswerLate(Server);
        Watch.F = &F;
        F.Settings.MBBPort = Server.Port();
        F.Window = std::make_unique<TfmMain_ZQ485CL>(
            zq::mainwindow::TMainWindowServices{.Settings = F.Settings,
                                                .AppDir = F.Dir.path().toStdString(),
                                                .FirstInstance = true,
                                                .Prompt = &Prompt,
                                                .FileDialogs = &Dialogs,
                                                .ValueEntry = &Entry});
        F.Window->show();
        F.Click("btConnection");
    }

    // Waits until a request is on its way, then does what the user does while it waits.
    void WhileAReplyIsAwaited(const std::function<void()>& action) {
        QTRY_VERIFY_WITH_TIMEOUT(F.Counter(zq::kPanelExecuted) >= 1, 5000);
        const std::size_t next = Server.Requests().size() + 1;
        bool posted = false;
        std::thread poster([&] {
            if (!Server.WaitForRequests(next))
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [&, action] {
                    Watch.SincePosted.start();
                    posted = true;
                    action();
                },
                Qt::QueuedConnection);
        });
        const bool done =
            QTest::qWaitFor([&] { return posted && Watch.Opened == 1 && Watch.ExecutedAtClose > 0; }, 10000);
        poster.join();
        QVERIFY(done);
    }
};

// A real dialog of the window (the About box) watched from outside: noted when it shows and
// closed by the user after kOpenMs.
void WatchRealDialog(TDialogWatch& watch) {
    auto* poll = new QTimer(QCoreApplication::instance());
    QObject::connect(poll, &QTimer::timeout, poll, [&watch, poll] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || watch.Opened > 0)
            return;
        watch.Open();
        QTimer::singleShot(kOpenMs, dialog, [&watch, dialog] {
            watch.Close();
            dialog->reject();
        });
        poll->deleteLater();
    });
    poll->start(10);
}

} // namespace

class TDialogsDuringExchangeTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { zq::i18n::RegisterTextGroups(zq::i18n::LocApplication); }

    void DialogOpenedWhileAReplyIsAwaited_data() {
        QTest::addColumn<QString>("dialog");
        QTest::newRow("value entry (Enter on a to-write cell)") << "value";
        QTest::newRow("About") << "about";
        QTest::newRow("Save log") << "savelog";
        QTest::newRow("Open RWS") << "openrws";
        QTest::newRow("a bad .rws file's error") << "badrws";
        QTest::newRow("Save RWS as") << "saverws";
    }
    void DialogOpenedWhileAReplyIsAwaited() {
        QFETCH(QString, dialog);
        TLateDevice d;
        TfmMain_ZQ485CL& window = *d.F.Window;
        std::function<void()> action;
        if (dialog == "value") {
            action = [&] { window.EditRegisterValue(*window.Controller().Engine()->Windows(0), 3); };
        } else if (dialog == "about") {
            WatchRealDialog(d.Watch);
            action = [&] { d.F.Click("btAbout"); };
        } else if (dialog == "savelog") {
            action = [&] { d.F.Click("btLogSaveAs"); };
        } else if (dialog == "openrws") {
            action = [&] { d.F.Click("btRVWriteOpen"); };
        } else if (dialog == "badrws") {
            // The file dialog answers at once; the error box stays open.
            QFile file(d.F.Dir.filePath("bad.rws"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("4;1\r\n5;abc\r\n");
            file.close();
            d.Dialogs.Answer = file.fileName();
            d.Dialogs.StayOpen = false;
            action = [&] { d.F.Click("btRVWriteOpen"); };
        } else {
            // The save button shows while the set holds an entry.
            QVERIFY(window.Controller().Engine()->Windows(0)->SetWriteValue(2, 5));
            window.Controller().Engine()->Windows(0)->SetState(2, zq::engine::stMarkedForWriting);
            window.WriteSet().UpdateWriteSetState();
            action = [&] { d.F.Click("btRVWriteSaveAs"); };
        }
        d.WhileAReplyIsAwaited(action);

        // The dialog came within the exchange's round trip, not after the dialog's own time.
        QVERIFY2(d.Watch.OpenedAfterMs < kDelayMs + 500, qPrintable(QString::number(d.Watch.OpenedAfterMs)));
        // The exchange went on behind it: replies every kDelayMs or so.
        QVERIFY2(d.Watch.ExecutedAtClose - d.Watch.ExecutedAtOpen >= 3,
                 qPrintable(QString("%1 -> %2").arg(d.Watch.ExecutedAtOpen).arg(d.Watch.ExecutedAtClose)));
        // Nothing timed out, and nothing spun while the dialog was open.
        QCOMPARE(d.F.Counter(zq::kPanelErrors), 0);
        QVERIFY(d.F.Log().filter("timeout").isEmpty());
        QVERIFY2(d.Watch.CpuMsWhileOpen < kOpenMs * 0.4, qPrintable(QString::number(d.Watch.CpuMsWhileOpen)));
        d.F.Click("btConnection");
    }
};

QTEST_MAIN(TDialogsDuringExchangeTest)
#include "DialogsDuringExchangeTest.moc"
