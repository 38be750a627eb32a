// The on-screen log's line store.
#include "session/LogLines.h"

#include <gtest/gtest.h>

#include <string>

namespace zq {
namespace {

TEST(LogLines, KeepsEveryLineInOrderAcrossBlocks) {
    TLogLines lines;
    EXPECT_TRUE(lines.Empty());
    // About 3 MB: several blocks, lines ending exactly at block borders included.
    std::size_t total = 0;
    for (int i = 0; i < 40000; ++i) {
        const std::string line = std::to_string(i) + std::string(static_cast<std::size_t>(i % 150), 'x');
        total += line.size();
        lines.Append(line);
    }
    ASSERT_EQ(lines.Count(), 40000u);
    for (int i = 0; i < 40000; i += 997)
        EXPECT_EQ(lines[static_cast<std::size_t>(i)],
                  std::to_string(i) + std::string(static_cast<std::size_t>(i % 150), 'x'));
    EXPECT_EQ(lines.Line(39999), "39999" + std::string(39999 % 150, 'x'));
    EXPECT_GE(lines.BytesReserved(), total);
    EXPECT_LT(lines.BytesReserved(), total + 40000 * 16 + (2u << 20));
}

TEST(LogLines, EmptyAndVeryLongLines) {
    TLogLines lines;
    const std::string huge(3u << 20, 'h');
    const std::string border(65535, 'b');
    lines.Append("");
    lines.Append("short");
    lines.Append(huge);
    lines.Append(border);
    lines.Append(std::string(65534, 'c'));
    lines.Append("after");
    ASSERT_EQ(lines.Count(), 6u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "short");
    EXPECT_EQ(lines[2], huge);
    EXPECT_EQ(lines[3], border);
    EXPECT_EQ(lines[4], std::string(65534, 'c'));
    EXPECT_EQ(lines[5], "after");
}

TEST(LogLines, ClearFreesEverything) {
    TLogLines lines;
    for (int i = 0; i < 1000; ++i)
        lines.Append("some line of the log");
    lines.Clear();
    EXPECT_TRUE(lines.Empty());
    EXPECT_EQ(lines.BytesReserved(), 0u);
    lines.Append("again");
    EXPECT_EQ(lines[0], "again");
}

} // namespace
} // namespace zq
