#pragma once
// The register write set: registers that carry a value waiting to be written
// to the device. The entries live in the engine's transfer windows (the write
// value and the marked-for-writing bit of the state word); this class adds,
// changes and removes them through the value entry dialog, counts them, saves
// them to and loads them from .rws files, and writes or cancels them all. The
// engine performs the writes.

#include "ui/Prompt.h"
#include "ValueEntry.h"
#include "engine/Connection.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zq {

// What the window shows of the set: the state label under the grid and the
// four buttons beside it.
struct TWriteSetState {
    std::uint32_t PendingCount = 0;
    // "Awaits writing: 1", "Await writing: 3"; empty without entries.
    std::string Text;
    // The state label and the save, write and cancel buttons.
    bool PendingVisible = false;
    // The open button: while an engine exists.
    bool OpenVisible = false;

    friend bool operator==(const TWriteSetState&, const TWriteSetState&) = default;
};

// The entries over all windows of the engine; 0 without one. The engine keeps
// the count, so this costs nothing however many registers there are.
[[nodiscard]] std::uint32_t PendingCount(const engine::TMBUConnection* Engine);
// The state in the current language.
[[nodiscard]] TWriteSetState WriteSetState(const engine::TMBUConnection* Engine);

// The window side of the set.
class IWriteSetView {
public:
    virtual ~IWriteSetView() = default;
    // The to-write cell of a register: to be shown only when the window is the
    // shown group and the register's row exists, else ignored.
    virtual void SetWriteCell(const engine::TMBUTransferWindow& Window, std::uint16_t Reg,
                              const std::string& Text) = 0;
    virtual void ShowWriteSetState(const TWriteSetState& State) = 0;
};

// What one loading of a file did. Line numbers count from 1.
struct TWriteSetLoad {
    std::uint32_t Applied = 0;      // entries made or changed
    std::vector<int> SkippedLines;  // bad format, or numbers outside 0..65535
    std::vector<int> RefusedLines;  // the register cannot take the value
    std::vector<int> NotFoundLines; // no window holds the register
    std::string Error;              // the file could not be read, or a line stopped the loading
    int StopLine = 0;               // the line that stopped the loading, 0 when none did

    [[nodiscard]] bool Failed() const { return !Error.empty(); }
};

class TRegisterWriteSet {
public:
    using TEngineSource = std::function<engine::TMBUConnection*()>;

    // Engine gives the current engine (or null) at every use, since a
    // reconnect may replace it while a modal dialog is open.
    TRegisterWriteSet(TEngineSource Engine, IWriteSetView& View, IPrompt& Prompt);

    // The locale's separator for values shown in their kind ("," or ".").
    void SetDecimalSeparator(std::string Separator) { FDecimalSeparator = std::move(Separator); }
    [[nodiscard]] const std::string& DecimalSeparator() const { return FDecimalSeparator; }

    // Value entry for a register of a window of the current engine: asks the
    // dialog, then adds, changes or removes the entry, cancels the set, or
    // writes it. Nothing happens for a window the engine does not own. A
    // register of a read-only table is refused with a warning; a coil is
    // toggled without the dialog (and written at once when the set was
    // empty); a row a value of several registers covers edits that value.
    void EditRegisterValue(const engine::TMBUTransferWindow& Window, std::uint16_t Reg, IValueEntry& Dialog);

    // Counts the entries and shows the state.
    TWriteSetState UpdateWriteSetState();
    // Lets the engine write every entry, one per cycle before any read.
    void WriteAll();
    // Unmarks every register (the write values stay, no longer shown).
    void CancelAll();

    // Saves the entries to the file; false (and the system's error, naming
    // the file, in an error box) when it cannot be written: the old file then
    // stays as it was.
    bool SaveWriteSet(const std::string& FileName);
    // Adds the file's entries to the set (an entry for the same register takes
    // the file's value). A line whose parts are no integers stops the loading
    // with an error box naming the file and the line; entries before it stay.
    TWriteSetLoad OpenWriteSet(const std::string& FileName);

    // The entries of a file's text applied to an engine, with no box and no
    // state update: OpenWriteSet's rules for callers without a window.
    static TWriteSetLoad ApplyWriteSetText(engine::TMBUConnection& Engine, std::string_view Text,
                                           const std::string& FileName, IWriteSetView* View,
                                           const std::string& DecimalSeparator);

private:
    [[nodiscard]] static int WindowIndex(const engine::TMBUConnection& Engine,
                                         const engine::TMBUTransferWindow& Window);
    void ApplyEntry(engine::TMBUTransferWindow& Window, std::uint16_t Reg, const TValueAnswer& Answer,
                    bool& Accepted);
    // A coil's entry of the state it does not have (its pending one, else the one read).
    void ToggleCoil(engine::TMBUTransferWindow& Window, std::uint16_t Reg);
    void ShowError(const std::string& Text);

    TEngineSource FEngine;
    IWriteSetView& FView;
    IPrompt& FPrompt;
    std::string FDecimalSeparator = ",";
};

// The box texts, in the system's own wording.
[[nodiscard]] std::string WriteSetSaveError(const std::string& FileName, int Errno);
[[nodiscard]] std::string WriteSetReadError(const std::string& FileName, int Errno);
[[nodiscard]] std::string WriteSetLineError(const std::string& FileName, int Line,
                                            const std::string& BadText);

} // namespace zq
