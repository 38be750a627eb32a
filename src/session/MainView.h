#pragma once
// What the connection controller needs from the window it drives: every text,
// colour and enabled state it shows, the on-screen log, message pumping, and
// the hooks of the register grid and the write set. The Qt main window
// implements it with widgets; the headless poller prints and sleeps.
//
// Every call comes on the program's one thread, often from inside an engine
// event (so in the middle of an engine cycle).

#include <cstdint>
#include <string>
#include <string_view>

namespace zq {
class TModBusClient;
namespace engine {
class TMBUConnection;
class TMBUTransferWindow;
} // namespace engine

// Colours of the two link-state edits: green RGB (0, 128, 0), olive
// RGB (128, 128, 0), maroon RGB (128, 0, 0).
enum class TStateColour { Green, Olive, Maroon };

// Panels of the status bar sbState.
inline constexpr int kPanelSpeed = 0;    // speed or ping
inline constexpr int kPanelRequests = 1; // requests
inline constexpr int kPanelExecuted = 2; // executed
inline constexpr int kPanelErrors = 3;   // errors
inline constexpr int kPanelEvent = 4;    // the latest event line
inline constexpr int kPanelCount = 5;

class IMainView {
public:
    virtual ~IMainView() = default;

    // ---- Status bar: panels 0 .. kPanelCount - 1 --------------------------
    // A panel that does not exist reads as "" and ignores writes.
    [[nodiscard]] virtual std::string PanelText(int panel) const = 0;
    virtual void SetPanelText(int panel, const std::string& text) = 0;

    // ---- Link state ---------------------------------------------------------
    // leCSTCP's text and colour.
    virtual void SetTcpState(const std::string& text, TStateColour colour) = 0;
    // leCSModbus's text and colour.
    virtual void SetModbusState(const std::string& text, TStateColour colour) = 0;
    // The label of leCSModbus (the device title).
    virtual void SetModbusLabel(const std::string& text) = 0;

    // ---- Buttons ------------------------------------------------------------
    // btConnection's caption ("Connect" / "Disconnect"); its Tag is kept by
    // the controller (TConnectionController::Tag).
    virtual void SetConnectionCaption(const std::string& text) = 0;
    virtual void SetConnectionEnabled(bool enabled) = 0;
    virtual void SetSetupEnabled(bool enabled) = 0;
    // btLogClear and btLogSaveAs together: enabled exactly while the log holds
    // a line.
    virtual void SetLogButtonsEnabled(bool enabled) = 0;

    // ---- Group tabs (tcMBURHGroups) -----------------------------------------
    // Deletes every tab but the first, empties the first tab's caption and
    // disables the tab control.
    virtual void ResetGroupTabs() = 0;
    virtual void SetGroupTabsEnabled(bool enabled) = 0;

    // ---- On-screen log (lbStatesHistory) ------------------------------------
    // The line has just been appended to TConnectionController::LogLines()
    // (unless the controller keeps no lines). The window shows it and follows
    // the end while the last line is in view; the poller prints it.
    virtual void LogLineAdded(std::string_view line) = 0;
    // LogLines() has just been emptied.
    virtual void LogCleared() = 0;

    // ---- Reconnect ------------------------------------------------------------
    // The link is lost and the next try waits for its pause; the text, which
    // the event line (panel 4) shows already, says how long. A console front
    // end prints it.
    virtual void ReconnectPauseShown(const std::string& /*text*/) {}

    // ---- Message pumping ----------------------------------------------------
    // Processes pending window messages once (after every request report).
    virtual void PumpMessages() = 0;
    // The engine's client waits for a reply (or a connect): keep the window
    // alive. The window may block in its event loop until the client's socket
    // is readable, a window event arrives or a short deadline passes; a console
    // front end may do nothing.
    virtual void ClientTimeOutWait(TModBusClient& client) = 0;

    // ---- Register grid and write set (filled in by their own code) ---------
    // Shows the group of this window in the grid, or the empty grid (nullptr).
    virtual void ShowGroup(engine::TMBUTransferWindow* window) = 0;
    // The engine's set of windows changed (a group added), or the engine is
    // gone (nullptr): tab captions and grid headings.
    virtual void MBUConnectionWindowsChange(engine::TMBUConnection* engine) = 0;
    // Registers first .. last were read (only the shown group's cells change).
    virtual void UpdateReadCells(std::uint16_t first, std::uint16_t last) = 0;
    // Register reg was written.
    virtual void UpdateWrittenCell(std::uint16_t reg) = 0;
    // A read of registers first .. last failed: the values shown for them are old now.
    virtual void ReadFailed(std::uint16_t first, std::uint16_t last) = 0;
    // A write of register reg failed: its entry is gone (its mark was cleared when it was sent).
    virtual void WriteFailed(std::uint16_t reg) = 0;
    // The write-set label and buttons.
    virtual void UpdateWriteSetState() = 0;
};

// A view that does nothing and remembers the texts of its panels: a base for
// front ends that show only part of the window (the poller, tests).
class TPanelTextView : public IMainView {
public:
    [[nodiscard]] std::string PanelText(int panel) const override;
    void SetPanelText(int panel, const std::string& text) override;
    void SetTcpState(const std::string&, TStateColour) override {}
    void SetModbusState(const std::string&, TStateColour) override {}
    void SetModbusLabel(const std::string&) override {}
    void SetConnectionCaption(const std::string&) override {}
    void SetConnectionEnabled(bool) override {}
    void SetSetupEnabled(bool) override {}
    void SetLogButtonsEnabled(bool) override {}
    void ResetGroupTabs() override {}
    void SetGroupTabsEnabled(bool) override {}
    void LogLineAdded(std::string_view) override {}
    void LogCleared() override {}
    void PumpMessages() override {}
    void ClientTimeOutWait(TModBusClient&) override {}
    void ShowGroup(engine::TMBUTransferWindow*) override {}
    void MBUConnectionWindowsChange(engine::TMBUConnection*) override {}
    void UpdateReadCells(std::uint16_t, std::uint16_t) override {}
    void UpdateWrittenCell(std::uint16_t) override {}
    void ReadFailed(std::uint16_t, std::uint16_t) override {}
    void WriteFailed(std::uint16_t) override {}
    void UpdateWriteSetState() override {}

private:
    std::string FPanels[kPanelCount];
};

} // namespace zq
