#pragma once
// The main window's logic without the window: connecting and disconnecting
// with automatic reconnects, the engine's events, the central event report
// (log line, counters, status bar), the two link-state indicators, the
// exchange log and the ping and speed statistics. A front end (the Qt main
// window, the headless poller) implements IMainView and forwards its clicks.
//
// One engine at a most, owned through a handle and never destroyed directly:
// Release frees it at once when idle, otherwise at the end of its cycle, so a
// handler may stop or restart the connection from inside an engine event.

#include "DateTime.h"
#include "VelquaSettings.h"
#include "engine/Connection.h"
#include "engine/Timer.h"
#include "session/ExchangeStatistics.h"
#include "session/LocaleFormat.h"
#include "session/LogLines.h"
#include "session/MainView.h"
#include "session/traffic/TrafficRecorder.h"
#include "session/trend/Readings.h"
#include "session/ReconnectPause.h"
#include "session/writeset/KeptWriteSet.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zq {

class IPrompt;

// Result kinds: the Kind of a reported line. Ordered: the kinds after
// rkException are errors.
enum class TResultKind : int {
    rkNone = -1,     // no event line: redisplay the counters and empty panel 4
    rkOk = 0,        // request, normal response, connect or disconnect line
    rkException = 1, // Modbus exception other than 10 and 11: neither executed nor error
    rkGateway = 2,   // Modbus exception 10 or 11: error
    rkTransport = 3, // failure of the TCP layer: error
    rkLink = 4,      // connect failed, disconnection, time-out, mismatches: error
};
using enum TResultKind;

// The results counted by kind since the log was cleared.
struct TResultCounts {
    int Exceptions = 0;
    int Gateway = 0;
    int Transport = 0;
    int Link = 0;

    // Counts one result; rkNone and rkOk are not counted.
    void Add(TResultKind kind);
    // The count of a kind; 0 for rkNone and rkOk.
    [[nodiscard]] int Of(TResultKind kind) const;
    // Gateway, transport and link failures: the errors panel.
    [[nodiscard]] int Failed() const { return Gateway + Transport + Link; }
};

// Count kinds: the Count argument of ReportLine.
inline constexpr int kCountRequest = -1;
inline constexpr int kCountNone = 0;
inline constexpr int kCountResult = 1;

// One event for ReportLine.
struct TReportedLine {
    std::string_view Text;
    bool Logged = false;         // goes to the on-screen log (and the file)
    std::string_view ValuesText; // "" no register part, " " the range without values
    std::uint16_t FirstReg = 0;
    std::uint16_t LastReg = 0;
    TResultKind Kind = rkOk;
    int Count = kCountNone; // kCountRequest, kCountNone or kCountResult
    TDateTime Time = 0;     // <= 0: no line
};

// The connect time-out of every connect and reconnect.
inline constexpr int kConnectTimeOutMs = 1000;

// What the controller works with besides the settings.
struct TControllerServices {
    IMainView& View;
    IPrompt& Prompt;                           // the log file's write errors
    engine::ITimerSource& Timers;              // the engines' timers
    const IClock& Clock = SystemClock();       // engine times, and "now" of the log lines
    const IClock& ClientClock = SystemClock(); // the client's reply deadline
    const ILocaleFormat& Locale = PlainLocaleFormat();
    // Whether the on-screen lines are kept (LogLines); a front end that only prints them keeps none.
    bool KeepLogLines = true;
};

class TConnectionController {
public:
    // settings: the configuration (AppSettings in the program), read anew at
    // every connect and every line, so changes apply at once; it must outlive
    // the controller. appDir: where the log file goes (Logs/ below it).
    // firstInstance: only the first instance writes the log file.
    TConnectionController(TControllerServices services, const TVelquaSettings& settings, std::string appDir,
                          bool firstInstance);
    ~TConnectionController();
    TConnectionController(const TConnectionController&) = delete;
    TConnectionController& operator=(const TConnectionController&) = delete;

    // Puts the view into the disconnected state (StopConnection without an
    // engine). Call once when the view is ready.
    void ShowDisconnected();

    // ---- Handlers the front end forwards ------------------------------------
    // Connect when disconnected (clear on connect, header, connect line, start),
    // disconnect for good when connected. btConnection is disabled meanwhile.
    void btConnectionClick();
    // ClearLog.
    void btLogClearClick() { ClearLog(); }
    // Writes every on-screen line to fileName (the user's choice from the save
    // dialog); a failure shows the ERLGSAVE message box. False on failure.
    bool btLogSaveAsClick(const std::string& fileName);
    // A press on the status bar at x: left of panel 0's right edge toggles
    // between speed and ping.
    void sbStateMouseDown(int x, int panel0Right);
    // Stops the connection for good (disconnect line and footer when an engine
    // existed). The window then stores its geometry.
    void FormClose() { StopConnection(true); }

    // The data side of the texts' refresh after a language change: ClearLog,
    // UpdateConnectionState, UpdateSpeedCaption, UpdateWriteSetState and
    // MBUConnectionWindowsChange for the current engine. The window then sets
    // its own captions.
    void RefreshTexts();

    // ---- Connection -------------------------------------------------------
    // Creates, connects and starts a new engine (also every reconnect).
    bool StartConnection();
    // Unless final, while tries remain: pauses the engine and reconnects after
    // a pause that grows with the tries spent (true). Otherwise stops, also a
    // pending pause (false).
    bool StopConnection(bool final);
    // The pause before the next reconnect try is running.
    [[nodiscard]] bool ReconnectWaiting() const { return FReconnect.Waiting(); }
    [[nodiscard]] std::chrono::milliseconds ReconnectPause() const { return FReconnect.Pause(); }
    // Button caption, both state edits, write-set state.
    void UpdateConnectionState();

    // ---- Engine events (hooked by StartConnection) --------------------------
    void MBUConnectionRequest(engine::TMBUConnection& sender, TModBusFunction functionCode, std::uint16_t reg,
                              std::uint16_t countOrValue);
    void MBUConnectionRead(engine::TMBUConnection& sender, std::uint16_t firstRegister,
                           std::uint16_t lastRegister, std::span<const std::uint16_t> values);
    void MBUConnectionWritten(engine::TMBUConnection& sender, std::uint16_t reg, std::uint16_t value);
    // Registers first .. written in one function-16 request.
    void MBUConnectionWrittenRun(engine::TMBUConnection& sender, std::uint16_t first,
                                 std::span<const std::uint16_t> values);
    void MBUConnectionError(engine::TMBUConnection& sender);
    void MBUConnectionWindowsChange(engine::TMBUConnection& sender);
    void ClientTimeOutWait(TModBusClient& client);

    // ---- Event report -------------------------------------------------------
    // The single entry point of every event: composes the line, logs it when
    // logged (screen, and file under the auto-save rule), counts it and
    // updates the status bar. Time <= 0 or kind rkNone: no line, only the
    // counters and an empty panel 4.
    void ReportLine(const TReportedLine& line);
    // ReportLine with MAIN/STER + " " + message, logged by LogErr, as a result.
    void ReportError(std::string_view message, TResultKind kind, std::string_view valuesText,
                     std::uint16_t firstReg, std::uint16_t lastReg, TDateTime time);
    // The same with MAIN/STEXC.
    void ReportException(std::string_view message, TResultKind kind, std::string_view valuesText,
                         std::uint16_t firstReg, std::uint16_t lastReg, TDateTime time);

    // ---- Exchange log -----------------------------------------------------
    [[nodiscard]] std::string FormatLogLine(std::string_view text, std::string_view valuesText,
                                            std::uint16_t firstReg, std::uint16_t lastReg, int count,
                                            TDateTime time) const;
    [[nodiscard]] std::string LogFileName() const;
    // Appends to the file (when fileName is not empty; a failure shows the
    // ERLGSAVE message box and the line still reaches the screen) and to the
    // on-screen lines.
    void AddLogLine(const std::string& fileName, std::string_view line);
    // A line of the program's own about itself (no exchange), in the on-screen
    // log and the status bar's event panel only: it concerns this copy, not
    // the device's log file.
    void ReportNote(std::string_view text);
    // Resets the statistics and counters, empties the on-screen log and
    // redisplays the counters. The log file is not touched.
    void ClearLog();
    void LogHeader();
    void LogFooter();
    [[nodiscard]] std::string MakeHeaderLine(std::string_view dashes) const;
    [[nodiscard]] const TLogLines& LogLines() const { return FLogLines; }

    // ---- Statistics and status bar -----------------------------------------
    void AccountExchange(int regCount, TDateTime duration);
    void UpdateSpeedCaption();
    void UpdateSpeedValue();
    void SetPanelValue(int panel, std::string_view suffix, double value);

    // ---- Register write set across engines -----------------------------------
    // Entries waiting to be written: the engine's, or without one those kept from the engine the
    // link took away (given to the next engine of this device). The user's Disconnect and the
    // window's closing drop them; the front end asks first.
    [[nodiscard]] std::uint32_t PendingEntries() const;
    // Drops the kept entries (the device they were made for is being replaced).
    void DropKeptEntries() { FKept.Clear(); }

    // ---- State ------------------------------------------------------------
    // The current engine, or nullptr.
    [[nodiscard]] engine::TMBUConnection* Engine() const { return FEngine.get(); }
    // Counts the engines made: a caller that keeps an engine's pointer tells by this whether the
    // engine is still the one it knew (a new one may come to lie at the same address).
    [[nodiscard]] std::uint64_t EngineSerial() const { return FEngineSerial; }
    // Hears the end of every ordered read of the current engine (engine OnOrderedRead), after
    // the controller has logged and counted it.
    engine::TMBUOrderedReadEvent OnOrderedRead;
    // btConnection's Tag: 1 while a connection opened by the button is active.
    [[nodiscard]] int Tag() const { return FTag; }
    // An engine exists and its link is up.
    [[nodiscard]] bool Linked() const;
    [[nodiscard]] int TriesLeft() const { return FTriesLeft; }
    [[nodiscard]] int Requests() const { return FRequests; }
    [[nodiscard]] int Results() const { return FResults; }
    [[nodiscard]] TResultKind LastResult() const { return FLastResult; }
    // The count of an error or exception kind; 0 for rkNone and rkOk.
    [[nodiscard]] int ResultCounts(TResultKind kind) const;
    // Results that neither failed nor were refused: the executed panel.
    [[nodiscard]] int Executed() const {
        return FResults - FResultCounts.Exceptions - FResultCounts.Failed();
    }
    [[nodiscard]] const TExchangeStatistics& Statistics() const { return FStats; }
    [[nodiscard]] bool ShowSpeed() const { return FShowSpeed; }
    [[nodiscard]] bool FirstInstance() const { return FFirstInstance; }
    void SetFirstInstance(bool first) { FFirstInstance = first; }
    [[nodiscard]] const std::string& AppDir() const { return FAppDir; }
    [[nodiscard]] const TVelquaSettings& Settings() const { return FSettings; }
    // What crossed the wire on every connection so far (the traffic monitor).
    [[nodiscard]] TTrafficRecorder& Traffic() { return FTraffic; }
    // Where every value read and every break in the readings go besides the grid (the trend
    // history, the CSV recording); nullptr for none. It must outlive the controller's engine.
    void SetReadings(trend::TReadings* readings) { FReadings = readings; }

private:
    [[nodiscard]] TDateTime Now() const { return FServices.Clock.Now(); }
    [[nodiscard]] std::string LinkLine(std::string_view shortKey, std::string_view fullKey) const;
    // Error (link) "reason".
    void ReportLinkError(std::string_view reason, TDateTime time, int count = kCountResult);
    void HookEvents(engine::TMBUConnection& engine);
    bool PauseBeforeReconnect();
    void Reconnect();
    // Marks reg for writing value again (a write the link took away).
    static void RestoreEntry(engine::TMBUConnection& target, std::uint16_t reg, std::uint16_t value);
    bool AddWindows(engine::TMBUConnection& engine);

    TControllerServices FServices;
    const TVelquaSettings& FSettings;
    std::string FAppDir;
    bool FFirstInstance;

    engine::TMBUConnectionHandle FEngine;
    std::uint64_t FEngineSerial = 0;
    TKeptWriteSet FKept;
    int FTag = 0;
    std::uint8_t FTriesLeft = 0;
    TReconnectWait FReconnect;

    int FRequests = 0;
    int FResults = 0;
    TResultKind FLastResult = rkNone;
    TResultCounts FResultCounts;
    TExchangeStatistics FStats;
    bool FShowSpeed = true;

    TLogLines FLogLines;
    TTrafficRecorder FTraffic;
    trend::TReadings* FReadings = nullptr;
};

} // namespace zq
