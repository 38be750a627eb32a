#pragma once
// The core speaks UTF-8 in std::string_view; Qt wants QString.

#include <QString>
#include <string_view>

namespace zq {

inline QString ToQString(std::string_view Text) {
    return QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size()));
}

} // namespace zq
