/*
 * Stores the main window's state code into the settings, along with its rectangle for a normal
 * window only, and reads both back. Any field equal to kMWNotSet counts as absent.
 */
#include "session/WindowGeometry.h"

namespace zq {

void FormGetView(TVelquaSettings& settings, TWindowState state, const TWindowRect& normal) {
    switch (state) {
    case TWindowState::Normal:
        settings.MWState = 1;
        settings.MWLeft = normal.Left;
        settings.MWTop = normal.Top;
        settings.MWWidth = normal.Width;
        settings.MWHeight = normal.Height;
        break;
    case TWindowState::Minimized:
        settings.MWState = 2;
        break;
    case TWindowState::Maximized:
        settings.MWState = 3;
        break;
    case TWindowState::Other:
        // kMWNotSet is none of 1, 2 or 3, so StoredWindowState gives nullopt for it.
        settings.MWState = kMWNotSet;
        break;
    }
}

std::optional<TWindowRect> StoredWindowRect(const TVelquaSettings& settings) {
    // One unset field drops the whole rectangle rather than mixing stored and default values.
    if (settings.MWLeft == kMWNotSet || settings.MWTop == kMWNotSet || settings.MWWidth == kMWNotSet ||
        settings.MWHeight == kMWNotSet)
        return std::nullopt;
    return TWindowRect{settings.MWLeft, settings.MWTop, settings.MWWidth, settings.MWHeight};
}

std::optional<TWindowState> StoredWindowState(const TVelquaSettings& settings) {
    switch (settings.MWState) {
    case 1:
        return TWindowState::Normal;
    case 2:
        return TWindowState::Minimized;
    case 3:
        return TWindowState::Maximized;
    default:
        return std::nullopt;
    }
}

} // namespace zq
