#include "SetMBUError.h"

#include "i18n/LocApplication.h"

namespace zq {

void ShowSetMBUError(IPrompt& Prompt, const std::string& Text) {
    Prompt.ShowWarning(i18n::LocText("SETMBU", "CPERROR"), Text);
}

std::string JoinedTexts(std::string_view Group, std::initializer_list<std::string_view> Keys) {
    std::string text;
    bool first = true;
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

} // namespace zq
