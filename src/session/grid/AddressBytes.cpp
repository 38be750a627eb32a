/*
 * Builds the address-byte copy text from the engine's transfer windows. It first checks register
 * 1: the first window holding it must have a fresh value from 8 to 15. It then takes the first
 * window holding all of registers 126..131 and writes each as two uppercase hex digits joined by
 * dashes. Any stale byte or byte above 255 yields nothing.
 */
#include "session/grid/AddressBytes.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace zq::grid {
namespace {

constexpr std::uint16_t kKindRegister = 1;
constexpr std::uint16_t kFirstByteRegister = 126;
constexpr std::uint16_t kByteRegisters = 6;

// The difference is converted to milliseconds and rounded; a read 299999.6 ms ago rounds to
// 300000, which is not below the limit, so it counts as old.
bool Fresh(const engine::TMBUTransferWindow& window, std::uint16_t reg, TDateTime now) {
    // Whole milliseconds, so that a read exactly five minutes ago is old whatever the rounding
    // of the day fractions.
    return std::llround(DateTimeToMs(now - window.ReadTime(reg))) < std::llround(kAddressBytesMaxAgeMs);
}

// Sums in 32 bits so a window ending at 65535 cannot wrap. A window with First 120 and Count 12
// gives 132, and 126 + 6 is also 132, so it holds registers 126..131.
bool Holds(const engine::TMBUTransferWindow& window, std::uint16_t first, std::uint16_t count) {
    return window.First() <= first && static_cast<std::uint32_t>(window.First()) + window.Count() >=
                                          static_cast<std::uint32_t>(first) + count;
}

} // namespace

std::optional<std::string> AddressBytesText(TWindowList windows, TDateTime now) {
    std::optional<std::uint16_t> kind;
    for (const auto& window : windows) {
        // Only the first window containing register 1 is consulted; if its read is stale, the
        // search stops with no kind rather than trying later windows.
        if (Holds(*window, kKindRegister, 1)) {
            if (Fresh(*window, kKindRegister, now))
                kind = window->CurrentValue(kKindRegister);
            break;
        }
    }
    if (!kind || *kind < 8 || *kind > 15)
        return std::nullopt;
    // A window lacking the whole block is skipped, but the first window holding it decides: a
    // stale or oversized byte there ends the search with nothing.
    for (const auto& window : windows) {
        if (!Holds(*window, kFirstByteRegister, kByteRegisters))
            continue;
        std::string text;
        for (std::uint16_t i = 0; i < kByteRegisters; ++i) {
            const auto reg = static_cast<std::uint16_t>(kFirstByteRegister + i);
            const std::uint16_t value = window->CurrentValue(reg);
            if (!Fresh(*window, reg, now) || value > 255)
                return std::nullopt;
            std::array<char, 4> hex{};
            // The 4-byte buffer fits two hex digits and the terminator; value 26 gives "1A".
            std::snprintf(hex.data(), hex.size(), "%02X", static_cast<unsigned>(value));
            if (i > 0)
                text += '-';
            text += hex.data();
        }
        return text;
    }
    return std::nullopt;
}

} // namespace zq::grid
