/*
 * Decodes a kind byte into a target, an item index and the text to write, so callers never switch
 * over raw kinds.
 */
#include "LocKind.h"

namespace zq::i18n {

TLocPlacement PlaceText(std::uint8_t kind, std::string_view text) {
    const std::string plain(text);
    switch (kind) {
    case 1:
        return {TLocTarget::LabelCaption, 0, plain};
    case 2:
        return {TLocTarget::MenuItemCaption, 0, plain};
    case 3:
        return {TLocTarget::ButtonCaption, 0, plain};
    case 4:
        return {TLocTarget::CheckBoxCaption, 0, plain};
    case 5:
        return {TLocTarget::LabeledEditLabel, 0, plain};
    case 8:
        return {TLocTarget::RadioButtonCaption, 0, plain};
    case 9:
        return {TLocTarget::ToolButtonCaption, 0, plain};
    case 10:
        return {TLocTarget::ToolButtonHint, 0, plain};
    case 11:
        return {TLocTarget::GroupBoxCaption, 0, plain + " "};
    case 12:
        return {TLocTarget::FormCaption, 0, plain};
    case 13:
        return {TLocTarget::FormHelpFile, 0, plain + ".chm"};
    case 19:
        return {TLocTarget::RadioGroupCaption, 0, plain + " "};
    default:
        break;
    }
    // Each list-like target takes six kinds and its index is the offset: kind 22 is radio-group
    // item 2, kind 31 combo-box item 5.
    if (kind >= 20 && kind <= 25) {
        return {TLocTarget::RadioGroupItem, kind - 20, plain};
    }
    if (kind >= 26 && kind <= 31) {
        return {TLocTarget::ComboBoxItem, kind - 26, plain};
    }
    if (kind >= 32 && kind <= 37) {
        return {TLocTarget::StatusBarPanel, kind - 32, plain};
    }
    // Kinds 0, 6, 7, 14 to 18 and anything above 37 land here, still carrying the unchanged text.
    return {TLocTarget::Nothing, 0, plain};
}

} // namespace zq::i18n
