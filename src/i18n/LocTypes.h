#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zq::i18n {

// A language is known by a number: 570 Russian, 45 English. 0xFFFF stands for "no code given".
using TLocCode = std::uint16_t;
inline constexpr TLocCode kLocNoCode = 0xFFFF;
inline constexpr TLocCode kLocRussian = 570;
inline constexpr TLocCode kLocEnglish = 45;

// What a missing text reads as, so that a gap shows on screen instead of an empty caption.
inline constexpr std::string_view kLocMissingText = "???";

struct TLocCaption {
    TLocCode Code = kLocNoCode;
    std::string Text;

    friend bool operator==(const TLocCaption&, const TLocCaption&) = default;
};

// Group and key names are ASCII words compared without regard to case; they are kept upper-cased.
std::string LocUpperCase(std::string_view name);

} // namespace zq::i18n
