/*
 * Builds the device editor's error texts from localized keys and shows them in a warning box;
 * EntryErrorText joins one of the general refusal texts with the hint line that names the
 * TEntryRefusal rule.
 */
#include "SetMBUError.h"

#include "i18n/LocApplication.h"
#include "i18n/extra/DialogHintTexts.h"

namespace zq {

void ShowSetMBUError(IPrompt& Prompt, const std::string& Text) {
    Prompt.ShowWarning(i18n::LocText("SETMBU", "CPERROR"), Text);
}

std::string JoinedTexts(std::string_view Group, std::initializer_list<std::string_view> Keys) {
    std::string text;
    bool first = true;
    // Line breaks go only between texts, so an empty key list gives an empty string, and an empty
    // translation still leaves its line break.
    for (std::string_view key : Keys) {
        if (!first)
            text += '\n';
        text += i18n::LocText(Group, key);
        first = false;
    }
    return text;
}

std::string GroupErrorText() {
    return JoinedTexts("SETMBU", {"ERGROUP1", "ERGROUP2", "ERGROUP3", "ERGROUP4"});
}

std::string PropsErrorText() {
    return JoinedTexts("SETMBU", {"ERPROPS1", "ERPROPS2", "ERPROPS3", "ERPROPS4"});
}

std::string OffsetErrorText() {
    return JoinedTexts("SETMBU", {"EROFFSET1", "EROFFSET2", "EROFFSET3"});
}

std::string EntryRefusalText(TEntryRefusal Why) {
    std::string_view key;
    switch (Why) {
    case TEntryRefusal::None:
        return {};
    case TEntryRefusal::Value:
        key = "WHYVALUE";
        break;
    case TEntryRefusal::Period:
        key = "WHYPERIOD";
        break;
    case TEntryRefusal::Range:
        key = "WHYRANGE";
        break;
    case TEntryRefusal::Overlap:
        key = "WHYOVERLAP";
        break;
    case TEntryRefusal::Duplicate:
        key = "WHYDUPLICATE";
        break;
    case TEntryRefusal::Kind:
        key = "WHYKIND";
        break;
    }
    return i18n::LocExtraText(i18n::kDialogHintTexts, key);
}

std::string EntryErrorText(std::string (*ErrorText)(), TEntryRefusal Why) {
    const std::string why = EntryRefusalText(Why);
    // An empty rule text (None, or a rule whose hint text is empty) leaves only the general text;
    // otherwise a blank line separates them, as in the four ERGROUP lines followed by the
    // WHYOVERLAP text.
    return why.empty() ? ErrorText() : ErrorText() + "\n\n" + why;
}

} // namespace zq
