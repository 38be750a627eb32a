#include "engine/ReadSelection.h"

namespace zq::engine {

std::optional<TMBUWriteTarget> FindWriteTarget(TMBUWindowList windows) {
  for (std::size_t w = 0; w < windows.size(); ++w) {
    const TMBUTransferWindow& window = *windows[w];
    for (std::uint32_t i = 0; i < window.Count(); ++i) {
      if (!window.MarkedAt(i)) continue;
      const auto reg = static_cast<std::uint16_t>(window.First() + i);
      return TMBUWriteTarget{w, reg, window.WriteValue(reg)};
    }
  }
  return std::nullopt;
}

std::optional<TMBUReadRange> SelectReadRange(TMBUWindowList windows,
                                             TDateTime now,
                                             std::uint16_t readSizeMax) {
  std::optional<std::size_t> bestWindow;
  std::uint32_t bestIndex = 0;
  TDateTime bestDue = 0;
  for (std::size_t w = 0; w < windows.size(); ++w) {
    const TMBUTransferWindow& window = *windows[w];
    for (std::uint32_t i = 0; i < window.Count(); ++i) {
      const TDateTime due = window.NextDueAt(i);
      if (due > now || (bestWindow && due >= bestDue)) continue;
      bestWindow = w;
      bestIndex = i;
      bestDue = due;
    }
  }
  if (!bestWindow) return std::nullopt;

  // Positions inside the window, so nothing can wrap past register 65535.
  const TMBUTransferWindow& window = *windows[*bestWindow];
  std::uint32_t lo = bestIndex;
  std::uint32_t hi = bestIndex;
  while (hi - lo + 1 < readSizeMax) {
    const bool down = lo > 0;
    const bool up = hi + 1 < window.Count();
    if (down && up) {
      if (window.NextDueAt(lo - 1) <= window.NextDueAt(hi + 1))
        --lo;
      else
        ++hi;
    } else if (down) {
      --lo;
    } else if (up) {
      ++hi;
    } else {
      break;
    }
  }
  return TMBUReadRange{*bestWindow,
                       static_cast<std::uint16_t>(window.First() + lo),
                       static_cast<std::uint16_t>(window.First() + hi)};
}

}  // namespace zq::engine
