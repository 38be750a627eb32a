// The on-screen log's line store.
#include "session/LogLines.h"

#include <gtest/gtest.h>

#include <string>

namespace zq {
namespace {

// Line lengths vary from 1 to about 155 characters, so some lines end right at block borders.
// Memory must cover all the text but stay below the text plus 16 bytes per line plus 2 MiB.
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

// A 3 MiB line and lines of 65,535 and 65,534 characters among short and empty ones must all come
// back intact and in order.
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

// After Clear nothing stays reserved, and the store accepts new lines as if it were new.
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

TEST(LogLines, LimitDropsTheOldestInBatchesAndKeepsTheNewest) {
    TLogLines lines;
    lines.SetLimit(100);
    for (int i = 0; i < 100; ++i)
        lines.Append("line " + std::to_string(i));
    ASSERT_EQ(lines.Count(), 100u);
    EXPECT_EQ(lines.Dropped(), 0u) << "nothing goes before the limit is reached";

    lines.Append("line 100");
    EXPECT_EQ(lines.Count(), 91u) << "a tenth of the limit goes at once";
    EXPECT_EQ(lines.Dropped(), 10u);
    EXPECT_EQ(lines[0], "line 10");
    EXPECT_EQ(lines[90], "line 100");

    for (int i = 101; i < 5000; ++i)
        lines.Append("line " + std::to_string(i));
    EXPECT_LE(lines.Count(), 100u);
    EXPECT_EQ(lines.Dropped() + lines.Count(), 5000u);
    for (std::size_t i = 0; i < lines.Count(); ++i)
        ASSERT_EQ(lines[i], "line " + std::to_string(lines.Dropped() + i));

    lines.Clear();
    EXPECT_EQ(lines.Dropped(), 0u);
    EXPECT_EQ(lines.Limit(), 100u) << "clearing keeps the limit";
}

// Every 5,000th line is 70,000 characters long. After the first 100,000 lines, another 300,000 may
// add at most 1 MiB, which shows that freed blocks are given back.
TEST(LogLines, LimitedMemoryStaysFlatAcrossBlocks) {
    TLogLines lines;
    lines.SetLimit(20000);
    const std::string text(100, 'x');
    // Long lines have blocks of their own among the ordinary ones.
    auto line = [&](int i) { return i % 5000 == 0 ? std::string(70000, 'L') : std::to_string(i) + text; };
    for (int i = 0; i < 100000; ++i)
        lines.Append(line(i));
    const std::size_t reached = lines.BytesReserved();
    for (int i = 100000; i < 400000; ++i)
        lines.Append(line(i));
    EXPECT_LE(lines.BytesReserved(), reached + (std::size_t{1} << 20)) << "blocks of dropped lines are freed";
    EXPECT_LE(lines.BytesReserved(), 20000u * (text.size() + 16) + (std::size_t{4} << 20));
    for (std::size_t i = 0; i < lines.Count(); i += 331)
        ASSERT_EQ(lines[i], line(static_cast<int>(lines.Dropped() + i)));
    EXPECT_EQ(lines[lines.Count() - 1], line(399999));
}

// A limit of 0 is raised to 1, so each new line drops the one before.
TEST(LogLines, LimitOfOneKeepsTheLatestLine) {
    TLogLines lines;
    lines.SetLimit(0);
    EXPECT_EQ(lines.Limit(), 1u);
    lines.Append("first");
    lines.Append("second");
    ASSERT_EQ(lines.Count(), 1u);
    EXPECT_EQ(lines[0], "second");
    EXPECT_EQ(lines.Dropped(), 1u);
}

} // namespace
} // namespace zq
