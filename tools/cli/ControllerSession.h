#pragma once
// The program's connection without its window, shared by the subcommands that connect as the
// window's Connect button does (poll, apply): the settings and device rules, the controller with
// a console in the place of the window (every log line printed as it comes), the engine's timers
// run in a loop of our own, SIGINT and SIGTERM as the user's disconnect, and the status panels
// printed at the end. The console keeps no log lines: it prints them.

#include "VelquaSettings.h"
#include "session/ConnectionController.h"

#include <chrono>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

namespace zq::cli {

struct TSessionFiles {
    std::string Settings; // empty: Velqua.ini beside the program
    std::string Device;   // empty: the settings' own device
    std::string Lang;     // empty: the settings' LANGUAGE; else "en" or "ru"
    bool Trace = false;   // every traffic entry on Err as it is recorded
};

class TControllerSession {
public:
    using TClock = std::chrono::steady_clock;
    enum class TEnd {
        Done,   // the caller's condition holds
        Closed, // the connection ended by itself (a link lost for good)
        Signal, // SIGINT or SIGTERM
        Time,   // the deadline passed
    };

    TControllerSession(std::ostream& Out, std::ostream& Err);
    ~TControllerSession();
    TControllerSession(const TControllerSession&) = delete;
    TControllerSession& operator=(const TControllerSession&) = delete;

    // Reads the settings file (named, or the program's own, never the built-in defaults alone,
    // so nothing dials the default address by accident), the language and the device file, and
    // makes the controller. False after saying why on Err.
    bool Open(const TSessionFiles& Files);
    [[nodiscard]] TConnectionController& Controller() { return *FController; }
    [[nodiscard]] const TVelquaSettings& Settings() const { return FSettings; }
    [[nodiscard]] const ILocaleFormat& Locale() const;

    // Connects as the Connect button does, unless a stop signal came first.
    void Connect();
    // Runs the engine's timers (engines released inside their cycles end there) for Pause,
    // or until a stop signal comes or Deadline passes (Done, Signal or Time).
    TEnd Wait(std::chrono::milliseconds Pause, TClock::time_point Deadline = TClock::time_point::max());
    // Prints a line of our own among the log lines, after the time as they have it.
    void Say(const std::string& Text);
    // Runs the engine's timers until Done (asked after every round; may be empty) holds, the
    // connection ends for good, a stop signal comes or Deadline passes.
    TEnd Run(const std::function<bool()>& Done, TClock::time_point Deadline = TClock::time_point::max());
    // Stops the connection for good, once (disconnect line and footer).
    void Stop();
    // Status panels 0 to 3, one per line; the speed (or ping) as it stood before the connection
    // stopped, not the 0 the stop leaves in panel 0.
    void PrintPanels();

private:
    class TConsole;
    struct TParts;

    // Panel 0 while a connection is active.
    void NoteSpeed();

    std::ostream& FOut;
    std::ostream& FErr;
    TVelquaSettings FSettings;
    std::unique_ptr<TParts> FParts;
    std::unique_ptr<TConnectionController> FController;
    bool FStopped = false;
    std::string FSpeedText;
    bool FInstance = false;
};

} // namespace zq::cli
