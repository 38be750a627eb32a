/*
 * Edits, counts, saves and loads the register write set that lives in the engine's transfer
 * windows. Each change sets the window's write value and the mark bit of its state word through
 * SetMark or StoreEntry, then updates the view's write cell for that register. UpdateWriteSetState
 * recounts through the engine and shows the label and buttons. EditRegisterValue asks the dialog
 * and looks up the engine again before ApplyEntry, since the engine may change while the dialog is
 * open. OpenWriteSet reads the file and hands its text to ApplyWriteSetText, which records each
 * line's outcome in a TWriteSetLoad.
 */
#include "RegisterWriteSet.h"

#include "Cp1251.h"
#include "FileBytes.h"
#include "FileUpdate.h"
#include "Numbers.h"
#include "WriteSetFile.h"
#include "i18n/LocApplication.h"
#include "i18n/extra/FilePlaceTexts.h"
#include "i18n/extra/ValueStateTexts.h"

#include <cerrno>
#include <utility>

namespace zq {

using engine::stMarkedForWriting;
using i18n::LocText;
using engine::TMBUConnection;
using engine::TMBUTransferWindow;

namespace {

constexpr auto kMarkBit = stMarkedForWriting;

// Sets or clears the mark bit only; the state word's other bits are kept.
void SetMark(TMBUTransferWindow& Window, std::uint16_t Reg, bool Marked) {
    const std::uint16_t state = Window.State(Reg);
    Window.SetState(Reg, Marked ? static_cast<std::uint16_t>(state | kMarkBit)
                                : static_cast<std::uint16_t>(state & ~kMarkBit));
}

// Stores the value and marks the register when the register took it; the
// window refuses a register that cannot be written and a value outside its
// range. (Comparing the write value afterwards would take a refused value
// that happens to equal the old one, such as the initial 0.)
bool StoreEntry(TMBUTransferWindow& Window, std::uint16_t Reg, std::uint16_t Value) {
    const bool taken = Window.SetWriteValue(Reg, Value);
    // A refused value also clears the mark, so a register never stays marked with a value it did
    // not take.
    SetMark(Window, Reg, taken);
    return taken;
}

TValKindFlags FlagsOf(std::uint16_t PropFlags) {
    return TValKindFlags{(PropFlags & engine::pfSigned) != 0, (PropFlags & engine::pfDecimal1) != 0,
                         (PropFlags & engine::pfDecimal2) != 0, (PropFlags & engine::pfChar) != 0};
}

// The characters between the double quotes of a text entry ("ABC"), or
// nothing when the entry is no such text.
std::optional<std::vector<char32_t>> QuotedText(std::string_view Entry) {
    // Text that does not decode is no text, and neither is a pair of quotes with nothing between
    // them, nor a lone quote.
    auto chars = DecodeUtf8(TrimBlanks(Entry));
    if (!chars || chars->size() <= 2 || chars->front() != U'"' || chars->back() != U'"')
        return std::nullopt;
    return std::vector<char32_t>(chars->begin() + 1, chars->end() - 1);
}

std::string QuotedChar(char32_t Char) {
    std::string text = "'";
    AppendUtf8(text, Char);
    text += '\'';
    return text;
}

} // namespace

std::uint32_t PendingCount(const TMBUConnection* Engine) {
    return Engine != nullptr ? Engine->MarkedCount() : 0;
}

TWriteSetState WriteSetState(const TMBUConnection* Engine) {
    using i18n::LocText;
    TWriteSetState state;
    state.PendingCount = PendingCount(Engine);
    if (state.PendingCount > 0) {
        // The middle word follows the count (STRGWRWAITES for one entry, STRGWRWAITEP for more),
        // and the count itself comes last.
        state.Text = LocText("MAIN", "STRGWRWAIT1") +
                     LocText("MAIN", state.PendingCount == 1 ? "STRGWRWAITES" : "STRGWRWAITEP") + " " +
                     LocText("MAIN", "STRGWRWAIT2") + ": " + std::to_string(state.PendingCount);
    }
    // The label and its buttons show only when there is text, that is, with at least one entry.
    state.PendingVisible = !state.Text.empty();
    state.OpenVisible = Engine != nullptr;
    return state;
}

std::string WriteSetSaveError(const std::string& FileName, int Errno) {
    return i18n::LocExtraText(i18n::kFilePlaceTexts, "RWSCREATE") + " \"" + FileName + "\". " + SystemErrorText(Errno);
}

std::string WriteSetReadError(const std::string& FileName, int Errno) {
    return i18n::LocExtraText(i18n::kFilePlaceTexts, "RWSOPEN") + " \"" + FileName + "\". " + SystemErrorText(Errno);
}

// Quotes the file name, gives the line number counted from 1, and names the text that was no
// integer.
std::string WriteSetLineError(const std::string& FileName, int Line, const std::string& BadText) {
    return "\"" + FileName + "\", " + i18n::LocExtraText(i18n::kFilePlaceTexts, "RWSLINE") + " " + std::to_string(Line) +
           ": '" + BadText + "' " + i18n::LocExtraText(i18n::kFilePlaceTexts, "RWSNOTINT");
}

TRegisterWriteSet::TRegisterWriteSet(TEngineSource Engine, IWriteSetView& View, IPrompt& Prompt)
    : FEngine(std::move(Engine)), FView(View), FPrompt(Prompt) {}

// Finds the window by address, so that after the dialog it can be looked up again by position; -1
// for a window the engine does not own.
int TRegisterWriteSet::WindowIndex(const TMBUConnection& Engine, const TMBUTransferWindow& Window) {
    for (int w = 0; w < Engine.WindowCount(); ++w)
        if (Engine.Windows(w) == &Window)
            return w;
    return -1;
}

void TRegisterWriteSet::EditRegisterValue(const TMBUTransferWindow& Window, std::uint16_t Reg,
                                          IValueEntry& Dialog) {
    TMBUConnection* engine = FEngine();
    // Nothing is edited without an engine, or for a register outside the window.
    if (engine == nullptr || !Window.Contains(Reg))
        return;
    const int index = WindowIndex(*engine, Window);
    if (index < 0)
        return;

    TValueRequest request;
    request.RegNo = Reg;
    request.RegName = Window.RegisterName(Reg);
    request.Flags = FlagsOf(Window.PropFlags(Reg));
    request.ValMin = Window.MinValue(Reg);
    request.ValMax = Window.MaxValue(Reg);
    request.ReadOnly = !Window.CanWrite(Reg);
    // The dialog is in single mode when the set is empty at the time of asking.
    request.SingleMode = PendingCount(engine) == 0;
    request.HasPending = (Window.State(Reg) & kMarkBit) != 0;
    // The dialog starts from the pending value only when the register is marked.
    if (request.HasPending)
        request.InitialText = Window.WriteValueText(Reg, FDecimalSeparator);

    const TValueAnswer answer = Dialog.Ask(request);

    // The engine's timer runs while the dialog is open: a lost link may have
    // replaced the engine and its windows, so they are looked up again.
    engine = FEngine();
    TMBUTransferWindow* window = engine != nullptr ? engine->Windows(index) : nullptr;
    // Cancelling all is honoured even when the engine is gone; CancelAll then only refreshes the
    // state.
    if (answer.Result == vrCancelAll) {
        CancelAll();
        return;
    }
    // Any answer other than add or write-all leaves the set as it is.
    if (answer.Result != vrAdd && answer.Result != vrWriteAll)
        return;
    if (window == nullptr || !window->Contains(Reg)) {
        // The link was lost for good while the dialog was open: what was typed must not vanish
        // without a word.
        FPrompt.ShowWarning(i18n::LocText("SETMBU", "CPWARNING"),
                            i18n::LocText(i18n::kLocGroupValueState, "NOTTAKEN"));
        return;
    }
    bool accepted = false;
    ApplyEntry(*window, Reg, answer, accepted);
    UpdateWriteSetState();
    // Writing starts only when the entry was taken, so a refused value never starts WriteAll.
    if (accepted && answer.Result == vrWriteAll)
        WriteAll();
}

void TRegisterWriteSet::ApplyEntry(TMBUTransferWindow& Window, std::uint16_t Reg, const TValueAnswer& Answer,
                                   bool& Accepted) {
    if (!Answer.Valid) {
        // An empty or wrong entry confirmed: the entry is removed.
        FView.SetWriteCell(Window, Reg, "");
        SetMark(Window, Reg, false);
        return;
    }
    if (const auto text = QuotedText(Answer.EntryText)) {
        // One character per register from Reg on, as far as the window goes.
        const std::uint32_t room = Window.First() + Window.Count() - Reg;
        const std::size_t count = std::min<std::size_t>(text->size(), room);
        for (std::size_t k = 0; k < count; ++k) {
            const auto reg = static_cast<std::uint16_t>(Reg + k);
            // A character with no CP1251 code unmarks its register and empties its cell; the
            // following characters still go on.
            const auto code = UnicodeToCp1251((*text)[k]);
            const bool marked = code && StoreEntry(Window, reg, *code);
            if (!code)
                SetMark(Window, reg, false);
            FView.SetWriteCell(Window, reg, marked ? QuotedChar((*text)[k]) : "");
            // Accepted turns true when any character is taken.
            Accepted = Accepted || marked;
        }
        return;
    }
    const bool marked = StoreEntry(Window, Reg, Answer.Value);
    FView.SetWriteCell(Window, Reg, marked ? Answer.ValueText : "");
    // Here Accepted is set outright: true only when the window took this value.
    Accepted = marked;
}

TWriteSetState TRegisterWriteSet::UpdateWriteSetState() {
    const TWriteSetState state = WriteSetState(FEngine());
    FView.ShowWriteSetState(state);
    return state;
}

void TRegisterWriteSet::WriteAll() {
    if (TMBUConnection* engine = FEngine())
        engine->SetWritePending(true);
    UpdateWriteSetState();
}

void TRegisterWriteSet::CancelAll() {
    if (TMBUConnection* engine = FEngine()) {
        for (int w = 0; w < engine->WindowCount(); ++w) {
            TMBUTransferWindow& window = *engine->Windows(w);
            // MarkedCount is read again at each step; only the marks and cells are cleared, and
            // the write values stay in the window.
            for (std::uint32_t i = 0; i < window.Count() && window.MarkedCount() > 0; ++i) {
                if (!window.MarkedAt(i))
                    continue;
                const auto reg = static_cast<std::uint16_t>(window.First() + i);
                SetMark(window, reg, false);
                FView.SetWriteCell(window, reg, "");
            }
        }
    }
    UpdateWriteSetState();
}

void TRegisterWriteSet::ShowError(const std::string& Text) {
    FPrompt.ShowError(i18n::LocText("SETMBU", "CPERROR"), Text);
}

bool TRegisterWriteSet::SaveWriteSet(const std::string& FileName) {
    const TMBUConnection* engine = FEngine();
    // Without an engine, an empty text is saved.
    const std::string text = engine != nullptr ? WriteSetFileText(*engine) : std::string();
    // errno is cleared first so that a value left by an earlier call is not reported; a failure
    // that sets no errno is reported as EIO.
    errno = 0;
    if (!UpdateFileContents(FileName, text, nullptr)) {
        ShowError(WriteSetSaveError(FileName, errno != 0 ? errno : EIO));
        return false;
    }
    return true;
}

TWriteSetLoad TRegisterWriteSet::OpenWriteSet(const std::string& FileName) {
    TWriteSetLoad load;
    std::string bytes;
    // When the read succeeds but there is no engine, the load stays empty and no box is shown.
    if (const int error = ReadFileBytes(FileName, bytes); error != 0) {
        load.Error = WriteSetReadError(FileName, error);
    } else if (TMBUConnection* engine = FEngine()) {
        load = ApplyWriteSetText(*engine, bytes, FileName, &FView, FDecimalSeparator);
    }
    // Only a read error or a stopping line shows a box; skipped, refused and not-found lines are
    // only listed in the result.
    if (load.Failed())
        ShowError(load.Error);
    UpdateWriteSetState();
    return load;
}

TWriteSetLoad TRegisterWriteSet::ApplyWriteSetText(TMBUConnection& Engine, std::string_view Text,
                                                   const std::string& FileName, IWriteSetView* View,
                                                   const std::string& DecimalSeparator) {
    using TKind = TWriteSetLine::TKind;
    TWriteSetLoad load;
    int number = 0;
    // number counts every line the splitter yields, from 1, so the result's line numbers match the
    // file's.
    for (const std::string_view line : WriteSetFileLines(Text)) {
        ++number;
        const TWriteSetLine parsed = ParseWriteSetLine(line);
        // A line that is no integer stops the loading; entries applied before it stay.
        if (parsed.Kind == TKind::NotInteger) {
            load.Error = WriteSetLineError(FileName, number, parsed.BadText);
            load.StopLine = number;
            break;
        }
        if (parsed.Kind != TKind::Entry) {
            load.SkippedLines.push_back(number);
            continue;
        }
        TMBUTransferWindow* window = nullptr;
        // The first window, in window order, that contains the register takes the value.
        for (int w = 0; w < Engine.WindowCount() && window == nullptr; ++w)
            if (Engine.Windows(w)->Contains(parsed.Reg))
                window = Engine.Windows(w);
        if (window == nullptr) {
            load.NotFoundLines.push_back(number);
            continue;
        }
        // A register that cannot take the value keeps whatever entry it had.
        if (!window->SetWriteValue(parsed.Reg, parsed.Value)) {
            load.RefusedLines.push_back(number);
            continue;
        }
        // The register is marked only after its window took the value, as in StoreEntry.
        SetMark(*window, parsed.Reg, true);
        ++load.Applied;
        // With a null view, entries are applied without touching any cell.
        if (View != nullptr)
            View->SetWriteCell(*window, parsed.Reg, window->WriteValueText(parsed.Reg, DecimalSeparator));
    }
    return load;
}

} // namespace zq
