#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zq::i18n {

// Where a key's text lands on its control. The registration data speaks in kind bytes; the view
// layer switches over this instead, so that each kind has exactly one place that writes it.
enum class TLocTarget {
    Nothing,
    LabelCaption,       // 1
    MenuItemCaption,    // 2
    ButtonCaption,      // 3
    CheckBoxCaption,    // 4
    LabeledEditLabel,   // 5: the edit's label, never the edit text
    RadioButtonCaption, // 8
    ToolButtonCaption,  // 9
    ToolButtonHint,     // 10
    GroupBoxCaption,    // 11
    FormCaption,        // 12
    FormHelpFile,       // 13
    RadioGroupCaption,  // 19
    RadioGroupItem,     // 20..25
    ComboBoxItem,       // 26..31
    StatusBarPanel,     // 32..37
};

struct TLocPlacement {
    TLocTarget Target = TLocTarget::Nothing;
    int Index = 0; // item or panel number for the list-like targets, else 0
    std::string Text;

    friend bool operator==(const TLocPlacement&, const TLocPlacement&) = default;
};

// Decodes a kind byte and dresses the text the way that kind shows it: group boxes and radio
// groups get a trailing blank (their frame line would otherwise touch the caption), help files
// get their ".chm" extension. Unknown kinds give TLocTarget::Nothing.
TLocPlacement PlaceText(std::uint8_t kind, std::string_view text);

} // namespace zq::i18n
