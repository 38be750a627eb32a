// The window geometry kept in the settings.
#include "session/WindowGeometry.h"

#include <gtest/gtest.h>

namespace zq {
namespace {

// The stored states are 1 for normal, 2 for minimized and 3 for maximized, and kMWNotSet for any
// other. Only a normal window overwrites the rectangle, so the last normal rectangle survives the
// other states.
TEST(FormGetView, NormalStoresTheRectangleOthersOnlyTheState) {
    TVelquaSettings s;
    FormGetView(s, TWindowState::Normal, {10, 20, 648, 505});
    EXPECT_EQ(s.MWState, 1);
    EXPECT_EQ(StoredWindowRect(s), (TWindowRect{10, 20, 648, 505}));

    FormGetView(s, TWindowState::Maximized, {0, 0, 1920, 1080});
    EXPECT_EQ(s.MWState, 3);
    EXPECT_EQ(StoredWindowRect(s), (TWindowRect{10, 20, 648, 505})) << "the last normal rectangle stays";
    EXPECT_EQ(StoredWindowState(s), TWindowState::Maximized);

    FormGetView(s, TWindowState::Minimized, {1, 1, 1, 1});
    EXPECT_EQ(s.MWState, 2);
    EXPECT_EQ(StoredWindowRect(s), (TWindowRect{10, 20, 648, 505}));

    FormGetView(s, TWindowState::Other, {1, 1, 1, 1});
    EXPECT_EQ(s.MWState, kMWNotSet);
    EXPECT_EQ(StoredWindowState(s), std::nullopt);
}

// A rectangle comes back only when all four fields are set; clearing any one of them gives nullopt
// again.
TEST(StoredWindowRect, AnyFieldNotSetKeepsTheDesignedGeometry) {
    TVelquaSettings s;
    s.MWLeft = 1;
    s.MWTop = 2;
    s.MWWidth = 3;
    EXPECT_EQ(StoredWindowRect(s), std::nullopt);
    s.MWHeight = 4;
    EXPECT_EQ(StoredWindowRect(s), (TWindowRect{1, 2, 3, 4}));
    s.MWTop = kMWNotSet;
    EXPECT_EQ(StoredWindowRect(s), std::nullopt);
}

} // namespace
} // namespace zq
