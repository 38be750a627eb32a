#pragma once
// The error box of the device editor, the settings dialog and the main
// window: one refused input at a time, with the caption SETMBU/CPERROR.

#include <initializer_list>
#include <string>
#include <string_view>

#include "RegisterLists.h"
#include "ui/Prompt.h"

namespace zq {

// A warning box with the text, an OK button and the caption "ERROR".
void ShowSetMBUError(IPrompt& Prompt, const std::string& Text);

// The texts of the keys of one group joined by line breaks: the device
// editor's messages are written as several keys, one line each.
[[nodiscard]] std::string JoinedTexts(std::string_view Group, std::initializer_list<std::string_view> Keys);

// The device editor's three refusals.
[[nodiscard]] std::string GroupErrorText();
[[nodiscard]] std::string PropsErrorText();
[[nodiscard]] std::string OffsetErrorText();

// The line that names the rule which refused an entry; "" for None.
[[nodiscard]] std::string EntryRefusalText(TEntryRefusal Why);

// A group's or register's refusal: the general text, then the rule.
[[nodiscard]] std::string EntryErrorText(std::string (*ErrorText)(), TEntryRefusal Why);

} // namespace zq
