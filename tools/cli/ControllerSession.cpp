#include "ControllerSession.h"

#include "StderrPrompt.h"

#include "IniFile.h"
#include "SettingsFile.h"
#include "session/InstanceGuard.h"
#include "engine/LoopTimer.h"
#include "i18n/BuiltInTables.h"
#include "i18n/LocExtraGroups.h"
#include "i18n/LocGroupData.h"
#include "session/traffic/TrafficText.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <ostream>
#include <thread>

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

// Prints the log lines as they come, and the pauses before reconnect tries; keeps the panel
// texts for the end.
class TConsoleView final : public TPanelTextView {
public:
    TConsoleView(std::ostream& out, const ILocaleFormat& locale) : FOut(out), FLocale(locale) {}
    void LogLineAdded(std::string_view line) override {
        FOut << line << '\n';
        FOut.flush();
    }
    void ReconnectPauseShown(const std::string& text) override { Say(text); }
    // A line of our own, after the time as the log lines have it.
    void Say(const std::string& text) {
        FOut << FLocale.LongTime(SystemClock().Now()) << ": " << text << '\n';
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
    const ILocaleFormat& FLocale;
};

// The whole registry without forms, so that texts of the window's own group
// (the panel labels) are there too.
void UseAllBuiltInTexts(i18n::TLocCode language) {
    i18n::TLocApplication& app = i18n::LocApplication;
    i18n::RegisterTextGroups(app);
    for (const i18n::TLocGroupData* group : i18n::LocFormGroups())
        i18n::RegisterLocGroup(app, *group, nullptr);
    i18n::RegisterExtraTextGroups(app);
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

// What lives as long as the session and must not move.
struct TControllerSession::TParts {
    explicit TParts(std::ostream& Out, std::ostream& Err) : Prompt(Err), View(Out, Locale) {}
    TStopSignals Signals;
    TStderrPrompt Prompt;
    engine::TLoopTimerSource Timers;
    TPosixLocaleFormat Locale;
    TConsoleView View;
};

TControllerSession::TControllerSession(std::ostream& Out, std::ostream& Err)
    : FOut(Out), FErr(Err), FSettings(DefaultSettings) {}

TControllerSession::~TControllerSession() {
    // Engines released inside their cycles end at their timer's next tick: let it come, so that
    // no exit leaves one behind (only they still have timers once the connection has stopped).
    if (FParts && (!FController || FController->Tag() == 0)) {
        engine::TLoopTimerSource& timers = FParts->Timers;
        const auto until = SteadyClock::now() + 1s;
        for (auto next = timers.NextDue(); next && SteadyClock::now() < until; next = timers.NextDue()) {
            std::this_thread::sleep_until(std::min(*next, until));
            timers.RunDue();
        }
    }
    FController.reset();
    if (FInstance)
        ReleaseInstance();
}

const ILocaleFormat& TControllerSession::Locale() const {
    return FParts->Locale;
}

bool TControllerSession::Open(const TSessionFiles& Files) {
    const std::string settingsFile = Files.Settings.empty() ? SettingsFilePath(AppDir()) : Files.Settings;
    if (!ReadableFile(settingsFile, FErr))
        return false;
    try {
        ReadSettingsFile(FSettings, settingsFile);
    } catch (const TIniFileError& error) {
        FErr << error.what() << '\n';
        return false;
    }
    if (Files.Lang == "en")
        FSettings.Language = i18n::kLocEnglish;
    else if (Files.Lang == "ru")
        FSettings.Language = i18n::kLocRussian;
    UseAllBuiltInTexts(FSettings.Language);

    FParts = std::make_unique<TParts>(FOut, FErr);
    if (!Files.Device.empty() && !LoadDeviceFile(Files.Device, FSettings, FParts->Prompt, FErr))
        return false;

    // The settings file's directory is this logging station's program directory.
    std::error_code ignored;
    const std::string stationDir =
        std::filesystem::absolute(settingsFile, ignored).parent_path().lexically_normal().string();
    const bool first = InstanceIsFirst(stationDir, kInstanceKey);
    FInstance = true;

    TParts& p = *FParts;
    FController = std::make_unique<TConnectionController>(
        TControllerServices{
            .View = p.View, .Prompt = p.Prompt, .Timers = p.Timers, .Locale = p.Locale, .KeepLogLines = false},
        FSettings, stationDir, first);
    // A signal during a long wait for a reply stops there, as a click on Disconnect would.
    p.View.OnWait = [this] {
        if (FParts->Signals.Requested() && FController->Tag() != 0)
            Stop();
    };
    p.View.SetPanelText(kPanelRequests, i18n::LocText("WMAIN", "WMSPREQUESTS"));
    p.View.SetPanelText(kPanelExecuted, i18n::LocText("WMAIN", "WMSPPROCESSED"));
    p.View.SetPanelText(kPanelErrors, i18n::LocText("WMAIN", "WMSPERRORS"));
    if (Files.Trace) {
        FController->Traffic().OnEntry = [this](const TTrafficRecord& record) {
            FErr << TrafficLine(record, i18n::LocApplication) << '\n';
            FErr.flush();
        };
    }
    FController->UpdateSpeedCaption();
    FController->ShowDisconnected();
    return true;
}

void TControllerSession::Connect() {
    if (!FParts->Signals.Requested())
        FController->btConnectionClick();
}

TControllerSession::TEnd TControllerSession::Run(const std::function<bool()>& Done,
                                                 TClock::time_point Deadline) {
    TStopSignals& signals = FParts->Signals;
    engine::TLoopTimerSource& timers = FParts->Timers;
    while (FController->Tag() != 0 && !FStopped) {
        NoteSpeed();
        if (Done && Done())
            return TEnd::Done;
        if (signals.Requested())
            return TEnd::Signal;
        const auto now = SteadyClock::now();
        if (now >= Deadline)
            return TEnd::Time;
        const auto next = std::min(timers.NextDue().value_or(now + 25ms), Deadline);
        signals.Wait(MsUntil(now, next));
        timers.RunDue();
    }
    return FStopped || signals.Requested() ? TEnd::Signal : TEnd::Closed;
}

TControllerSession::TEnd TControllerSession::Wait(std::chrono::milliseconds Pause,
                                                  TClock::time_point Deadline) {
    TStopSignals& signals = FParts->Signals;
    engine::TLoopTimerSource& timers = FParts->Timers;
    const auto until = SteadyClock::now() + Pause;
    for (;;) {
        if (signals.Requested())
            return TEnd::Signal;
        const auto now = SteadyClock::now();
        if (now >= Deadline)
            return TEnd::Time;
        if (now >= until)
            return TEnd::Done;
        const auto next = std::min({timers.NextDue().value_or(until), until, Deadline});
        signals.Wait(MsUntil(now, next));
        timers.RunDue();
    }
}

void TControllerSession::Say(const std::string& Text) {
    FParts->View.Say(Text);
}

void TControllerSession::NoteSpeed() {
    if (FController->Tag() != 0)
        FSpeedText = FParts->View.PanelText(kPanelSpeed);
}

void TControllerSession::Stop() {
    if (FStopped)
        return;
    NoteSpeed();
    FStopped = true;
    FController->FormClose();
}

void TControllerSession::PrintPanels() {
    for (int panel = kPanelSpeed; panel <= kPanelErrors; ++panel)
        FOut << (panel == kPanelSpeed && !FSpeedText.empty() ? FSpeedText : FParts->View.PanelText(panel))
             << '\n';
    FOut.flush();
}

} // namespace zq::cli
