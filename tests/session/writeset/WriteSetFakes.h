#pragma once
// Stand-ins for the window around the register write set: a grid that shows
// one group's to-write cells, message boxes that are recorded, and a value
// entry dialog that answers as a user would type.

#include "ui/Prompt.h"
#include "RegisterWriteSet.h"
#include "ValueEntry.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace zq::test {

// The to-write column of the shown group; cells of other groups are not on
// screen and so are not touched.
class TFakeWriteSetView : public IWriteSetView {
public:
    void SetWriteCell(const engine::TMBUTransferWindow& Window, std::uint16_t Reg,
                      const std::string& Text) override {
        if (&Window == Shown && Window.Contains(Reg))
            Cells[Reg] = Text;
    }
    void ShowWriteSetState(const TWriteSetState& NewState) override {
        State = NewState;
        ++StateUpdates;
    }

    const engine::TMBUTransferWindow* Shown = nullptr;
    std::map<std::uint16_t, std::string> Cells;
    TWriteSetState State;
    int StateUpdates = 0;
};

class TFakePrompt : public IPrompt {
public:
    void ShowError(const std::string& Caption, const std::string& Text) override {
        Boxes.push_back("error " + Caption + ": " + Text);
    }
    void ShowInformation(const std::string& Caption, const std::string& Text) override {
        Boxes.push_back("information " + Caption + ": " + Text);
    }
    void ShowWarning(const std::string& Caption, const std::string& Text) override {
        Boxes.push_back("warning " + Caption + ": " + Text);
    }
    bool AskYesNo(const std::string& Caption, const std::string& Text) override {
        Boxes.push_back("question " + Caption + ": " + Text);
        return false;
    }
    std::vector<std::string> Boxes;
};

// Types Entry and presses the button of Result; the answer is validated as
// the dialog validates it. A read-only register gives 2 without asking.
class TFakeValueEntry : public IValueEntry {
public:
    TValueAnswer Ask(const TValueRequest& Request) override {
        Requests.push_back(Request);
        if (Request.ReadOnly)
            return TValueAnswer{};
        if (WhileOpen)
            WhileOpen();
        const TValueCheck check =
            Request.Format.Format == TValueFormat::Kind
                ? CheckValueEntry(Entry, Request.Flags, Request.ValMin, Request.ValMax, Separator)
                : CheckFormatEntry(Entry, Request.Format, Separator);
        TValueAnswer answer{Result, check.Valid, check.Value, check.ValueText, Entry};
        answer.Registers = check.Registers;
        answer.Count = check.Count;
        return answer;
    }
    void Answer(std::string TypedEntry, int PressedResult) {
        Entry = std::move(TypedEntry);
        Result = PressedResult;
    }

    std::string Entry;
    int Result = vrAdd;
    std::string Separator = ",";
    // Runs while the dialog is open (the engine's timer keeps running).
    std::function<void()> WhileOpen;
    std::vector<TValueRequest> Requests;
};

} // namespace zq::test
