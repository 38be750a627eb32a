#pragma once

#include "engine/TransferWindow.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace zq::engine {

using TMBUWindowList = std::span<const std::unique_ptr<TMBUTransferWindow>>;

struct TMBUWriteTarget {
    std::size_t Window = 0;
    std::uint16_t Register = 0;
    std::uint16_t Value = 0;
    // Registers written together from Register on (Value is the first): the whole value of a
    // multi-register format when all its registers are marked, or a run of marked coils.
    std::uint32_t Count = 1;
};

struct TMBUReadRange {
    std::size_t Window = 0;
    std::uint16_t Lo = 0;
    std::uint16_t Hi = 0;
    [[nodiscard]] std::uint16_t Count() const { return static_cast<std::uint16_t>(Hi - Lo + 1); }
    friend bool operator==(const TMBUReadRange&, const TMBUReadRange&) = default;
};

// The first register marked for writing, windows in order and registers
// ascending, with the marked registers written together with it.
[[nodiscard]] std::optional<TMBUWriteTarget> FindWriteTarget(TMBUWindowList windows);

// The most overdue register (earliest due time not later than now, the first
// found on a tie), widened inside its window towards the neighbour due earlier
// (the lower on a tie) until readSizeMax registers are covered or the window
// is exhausted.
[[nodiscard]] std::optional<TMBUReadRange> SelectReadRange(TMBUWindowList windows, TDateTime now,
                                                           std::uint16_t readSizeMax);

} // namespace zq::engine
