#pragma once
// A localizer text for a Qt control.

#include "i18n/LocApplication.h"
#include "widgets/QtText.h"

#include <QString>
#include <string_view>

namespace zq::i18n {

// The text group/key shows now in the current language.
[[nodiscard]] inline QString LocQText(std::string_view group, std::string_view key) {
    return ToQString(LocText(group, key));
}

} // namespace zq::i18n
