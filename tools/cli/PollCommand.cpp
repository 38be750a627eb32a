#include "PollCommand.h"

#include "CliArguments.h"
#include "StderrPrompt.h"

#include "IniFile.h"
#include "SettingsFile.h"
#include "app/InstanceGuard.h"
#include "engine/LoopTimer.h"
#include "i18n/BuiltInTables.h"
#include "i18n/LocGroupData.h"
#include "mainwindow/ConnectionController.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace zq::cli {

namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

// ---- Signals: a flag and a self-pipe the loop watches ------------------------

volatile std::sig_atomic_t StopSignal = 0;
int SignalPipe[2] = {-1, -1};

extern "C" void OnStopSignal(int) {
    const int saved = errno;
    StopSignal = 1;
    if (SignalPipe[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t ignored = ::write(SignalPipe[1], &byte, 1);
    }
    errno = saved;
}

// SIGINT and SIGTERM ask the loop to stop while this object lives.
class TStopSignals {
public:
    TStopSignals() {
        StopSignal = 0;
        if (::pipe2(SignalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
            SignalPipe[0] = SignalPipe[1] = -1;
        struct sigaction action {};
        action.sa_handler = OnStopSignal;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGINT, &action, &FOldInt);
        ::sigaction(SIGTERM, &action, &FOldTerm);
    }
    ~TStopSignals() {
        ::sigaction(SIGINT, &FOldInt, nullptr);
        ::sigaction(SIGTERM, &FOldTerm, nullptr);
        for (int& fd : SignalPipe) {
            if (fd >= 0)
                ::close(fd);
            fd = -1;
        }
    }
    TStopSignals(const TStopSignals&) = delete;
    TStopSignals& operator=(const TStopSignals&) = delete;

    [[nodiscard]] bool Requested() const { return StopSignal != 0; }

    // Sleeps until the signal or the time-out (ms), whichever comes first.
    void Wait(int timeoutMs) const {
        pollfd entry{SignalPipe[0], POLLIN, 0};
        if (::poll(&entry, SignalPipe[0] >= 0 ? 1 : 0, timeoutMs) > 0) {
            char drain[16];
            while (::read(SignalPipe[0], drain, sizeof drain) > 0) {
            }
        }
    }

private:
    struct sigaction FOldInt {};
    struct sigaction FOldTerm {};
};

// ---- The console in the place of the window ---------------------------------

// Prints the log lines as they come; keeps the panel texts for the end.
class TConsoleView final : public TPanelTextView {
public:
    explicit TConsoleView(std::ostream& out) : FOut(out) {}
    void LogLineAdded(std::string_view line) override {
        FOut << line << '\n';
        FOut.flush();
    }
    void ClientTimeOutWait(TModBusClient&) override {
        if (OnWait)
            OnWait();
    }
    // Called while the client waits for a reply or a connect.
    std::function<void()> OnWait;

private:
    std::ostream& FOut;
};

// The whole registry without forms, so that texts of the window's own group
// (the panel labels) are there too.
void UseAllBuiltInTexts(i18n::TLocCode language) {
    i18n::TLocApplication& app = i18n::LocApplication;
    i18n::RegisterTextGroups(app);
    for (const i18n::TLocGroupData* group : i18n::LocFormGroups())
        i18n::RegisterLocGroup(app, *group, nullptr);
    i18n::LoadBuiltInLanguages(app);
    app.SetLanguage(language);
}

int MsUntil(SteadyClock::time_point now, SteadyClock::time_point then) {
    if (then <= now)
        return 0;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(then - now).count();
    return static_cast<int>(std::min<decltype(ms)>(ms, 1000));
}

} // namespace

int RunPollCommand(const TPollCommand& Command, std::ostream& Out, std::ostream& Err) {
    // Settings: named, or the program's own; never the built-in defaults alone,
    // so a poll cannot dial the default address by accident.
    const std::string settingsFile = Command.Settings.empty() ? SettingsFilePath(AppDir()) : Command.Settings;
    if (!ReadableFile(settingsFile, Err))
        return 1;
    TVelquaSettings settings = DefaultSettings;
    try {
        ReadSettingsFile(settings, settingsFile);
    } catch (const TIniFileError& error) {
        Err << error.what() << '\n';
        return 1;
    }
    if (Command.Lang == "en")
        settings.Language = i18n::kLocEnglish;
    else if (Command.Lang == "ru")
        settings.Language = i18n::kLocRussian;
    UseAllBuiltInTexts(settings.Language);

    TStderrPrompt prompt(Err);
    if (!Command.Device.empty() && !LoadDeviceFile(Command.Device, settings, prompt, Err))
        return 1;

    // The settings file's directory is this logging station's program directory.
    std::error_code ignored;
    const std::string stationDir =
        std::filesystem::absolute(settingsFile, ignored).parent_path().lexically_normal().string();
    const bool first = InstanceIsFirst(stationDir, kInstanceKey);

    TStopSignals signals;
    engine::TLoopTimerSource timers;
    TPosixLocaleFormat locale;
    TConsoleView view(Out);
    TConnectionController controller({view, prompt, timers, SystemClock(), SystemClock(), locale}, settings,
                                     stationDir, first);
    bool stoppedByUser = false;
    auto stop = [&] {
        if (stoppedByUser)
            return;
        stoppedByUser = true;
        controller.FormClose();
    };
    // A signal during a long wait for a reply stops there, as a click on
    // Disconnect would.
    view.OnWait = [&] {
        if (signals.Requested() && controller.Tag() != 0)
            stop();
    };

    view.SetPanelText(kPanelRequests, i18n::LocText("WMAIN", "WMSPREQUESTS"));
    view.SetPanelText(kPanelExecuted, i18n::LocText("WMAIN", "WMSPPROCESSED"));
    view.SetPanelText(kPanelErrors, i18n::LocText("WMAIN", "WMSPERRORS"));
    controller.UpdateSpeedCaption();
    controller.ShowDisconnected();

    const auto deadline = Command.Seconds > 0 ? SteadyClock::now() + std::chrono::seconds(Command.Seconds)
                                              : SteadyClock::time_point::max();
    if (!signals.Requested())
        controller.btConnectionClick();
    bool timeUp = false;
    while (controller.Tag() != 0 && !stoppedByUser) {
        if (signals.Requested()) {
            stop();
            break;
        }
        const auto now = SteadyClock::now();
        if (now >= deadline) {
            timeUp = true;
            break;
        }
        const auto next = std::min(timers.NextDue().value_or(now + 25ms), deadline);
        signals.Wait(MsUntil(now, next));
        timers.RunDue();
    }
    if (timeUp || (signals.Requested() && controller.Tag() != 0))
        stop();
    stoppedByUser = stoppedByUser || signals.Requested();

    for (int panel = kPanelSpeed; panel <= kPanelErrors; ++panel)
        Out << view.PanelText(panel) << '\n';
    Out.flush();
    ReleaseInstance();
    return timeUp || stoppedByUser ? 0 : 3;
}

void RegisterPollCommand(CLI::App& App, TCliContext& Context) {
    auto command = std::make_shared<TPollCommand>();
    auto* poll = App.add_subcommand("poll", "Connect and poll the device as the program's window does, "
                                            "printing its exchange log");
    poll->add_option("--settings", command->Settings,
                     "Settings file (default: Velqua.ini beside the program)")
        ->type_name("FILE");
    poll->add_option("--device", command->Device,
                     "Device description file to poll instead of the settings' one")
        ->type_name("FILE.dmu");
    poll->add_option("--seconds", command->Seconds, "Stop after this many seconds (default: no limit)")
        ->type_name("N")
        ->check(CanonicalRange(1, 365LL * 86400, "a number of seconds"));
    poll->add_option("--lang", command->Lang, "Language of the log (default: the settings' language)")
        ->check(CLI::IsMember({"en", "ru"}));
    poll->callback(
        [&Context, command] { Context.ExitCode = RunPollCommand(*command, Context.Out, Context.Err); });
}

} // namespace zq::cli
