#pragma once
// The main window's position, size and state as the settings keep them
// (MWLeft, MWTop, MWWidth, MWHeight, MWState).

#include "VelquaSettings.h"

#include <cstdint>
#include <optional>

namespace zq {

enum class TWindowState { Normal, Minimized, Maximized, Other };

struct TWindowRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    friend bool operator==(const TWindowRect&, const TWindowRect&) = default;
};

// Records the window on close: a normal window stores state 1 and its
// rectangle; minimized stores 2 and maximized 3, both keeping the rectangle
// last stored; any other state stores 2147483647.
void FormGetView(TVelquaSettings& settings, TWindowState state, const TWindowRect& normal);

// The stored rectangle, unless any of its four fields is not set.
[[nodiscard]] std::optional<TWindowRect> StoredWindowRect(const TVelquaSettings& settings);
// The stored state 1, 2 or 3; nullopt (keep the designed state) for others.
[[nodiscard]] std::optional<TWindowState> StoredWindowState(const TVelquaSettings& settings);

} // namespace zq
