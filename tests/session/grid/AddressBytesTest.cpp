/*
 * Checks AddressBytesText, which turns registers 126 to 131 into six dash-separated hex bytes. The
 * text appears only when register 1 holds 8 to 15, the six registers sit in one transfer window, a
 * window holds register 1, each value fits in a byte and every value was read less than five
 * minutes before kNow. Windows come from the TWindows helper, StoreValue records a value with its
 * read time, and the text is worked out against kNow.
 */
#include "session/grid/AddressBytes.h"
#include "WindowsFixture.h"

#include <gtest/gtest.h>

namespace zq::grid::test {
namespace {

constexpr TDateTime kNow = 46000.5;

// Minutes are turned into milliseconds and then into TDateTime units before being subtracted from
// kNow.
TDateTime MinutesAgo(double minutes) {
    return kNow - MsToDateTime(minutes * 60 * 1000);
}

class AddressBytes : public ::testing::Test {
protected:
    // Register 1 in one group, 120..139 in another, all read a minute ago.
    void SetUp() override {
        windows.List.clear();
        kindWindow = &windows.Add(1, 10);
        bytesWindow = &windows.Add(120, 20);
        kindWindow->StoreValue(1, 9, MinutesAgo(1));
        // These values print as uppercase two-digit hex, "00-1A-B2-01-02-FF".
        const std::uint16_t bytes[] = {0, 26, 178, 1, 2, 255};
        for (std::uint16_t i = 0; i < 6; ++i)
            bytesWindow->StoreValue(static_cast<std::uint16_t>(126 + i), bytes[i], MinutesAgo(1));
    }
    std::optional<std::string> Text() const { return AddressBytesText(windows.List, kNow); }

    TWindows windows;
    engine::TMBUTransferWindow* kindWindow = nullptr;
    engine::TMBUTransferWindow* bytesWindow = nullptr;
};

TEST_F(AddressBytes, FreshValuesOfAKnownDeviceAreCopied) {
    EXPECT_EQ(Text(), "00-1A-B2-01-02-FF");
}

TEST_F(AddressBytes, RegisterOneDecidesTheDevice) {
    struct Case {
        std::uint16_t Value;
        bool Copied;
    };
    // Only 8 to 15 mark a known device; 7, 16 and 0 give no text.
    const Case cases[] = {{7, false}, {8, true}, {15, true}, {16, false}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Value);
        kindWindow->StoreValue(1, c.Value, MinutesAgo(1));
        EXPECT_EQ(Text().has_value(), c.Copied);
    }
}

TEST_F(AddressBytes, StaleOrOutOfByteRangeValuesCopyNothing) {
    struct Case {
        const char* Name;
        std::uint16_t Reg;
        std::uint16_t Value;
        double MinutesOld;
    };
    const Case cases[] = {
        {"register 1 read six minutes ago", 1, 9, 6},
        {"register 1 read exactly five minutes ago", 1, 9, 5},
        {"register 131 read six minutes ago", 131, 255, 6},
        {"register 128 above 255", 128, 256, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // SetUp runs again so that each case spoils just one value of a fresh set. Exactly five
        // minutes already counts as stale.
        SetUp();
        auto* window = c.Reg == 1 ? kindWindow : bytesWindow;
        window->StoreValue(c.Reg, c.Value, MinutesAgo(c.MinutesOld));
        EXPECT_EQ(Text(), std::nullopt);
    }
}

TEST(AddressBytesWindows, NeedsRegisterOneAndAllSixInOneGroup) {
    const auto read = [](engine::TMBUTransferWindow& window, std::uint16_t reg, std::uint16_t value) {
        window.StoreValue(reg, value, kNow);
    };
    {
        SCOPED_TRACE("no group holds register 1");
        TWindows windows;
        auto& bytes = windows.Add(126, 6);
        for (std::uint16_t reg = 126; reg <= 131; ++reg)
            read(bytes, reg, 1);
        EXPECT_EQ(AddressBytesText(windows.List, kNow), std::nullopt);
    }
    {
        SCOPED_TRACE("the six registers split over two groups");
        TWindows windows;
        // The first window ends at register 128, so the six registers are split across two windows
        // and no text results, even though register 1 is fresh.
        auto& kind = windows.Add(0, 129);
        auto& rest = windows.Add(129, 3);
        read(kind, 1, 9);
        for (std::uint16_t reg = 126; reg <= 128; ++reg)
            read(kind, reg, 1);
        for (std::uint16_t reg = 129; reg <= 131; ++reg)
            read(rest, reg, 1);
        EXPECT_EQ(AddressBytesText(windows.List, kNow), std::nullopt);
    }
    {
        SCOPED_TRACE("one group from register 1 to 131 with the offset already in the numbers");
        TWindows windows;
        // Register 1 holds 12, which lies in 8 to 15, and registers 126 to 131 hold 10 to 15,
        // which print as 0A to 0F.
        auto& all = windows.Add(1, 131, "", 1);
        read(all, 1, 12);
        for (std::uint16_t reg = 126; reg <= 131; ++reg)
            read(all, reg, static_cast<std::uint16_t>(reg - 116));
        EXPECT_EQ(AddressBytesText(windows.List, kNow), "0A-0B-0C-0D-0E-0F");
    }
    {
        SCOPED_TRACE("never read");
        TWindows windows;
        // Windows that were never read give no text.
        windows.Add(0, 200);
        EXPECT_EQ(AddressBytesText(windows.List, kNow), std::nullopt);
    }
}

} // namespace
} // namespace zq::grid::test
