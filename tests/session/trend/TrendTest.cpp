/*
 * Checks the trend storage and export: a series of timed samples with gaps, its reduction to one
 * summary per pixel column, the conversion between raw register words and plotted values, the
 * per-register history fed by reads, and CSV output both as a table and as an appended recording.
 * Decimation is checked against a plain scan of every sample over random data, and the rest
 * against small hand-made series whose expected results follow from their numbers.
 */
#include "session/trend/CsvRecorder.h"
#include "session/trend/TrendCsv.h"
#include "session/trend/TrendDecimation.h"
#include "session/trend/TrendHistory.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>

namespace zq::trend {
namespace {

// NaN marks a gap in the sample lists given to SeriesOf.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Samples at the given times with the given values (NaN: a gap).
TTrendSeries SeriesOf(const std::vector<std::pair<TTrendTime, double>>& samples) {
    TTrendSeries series;
    for (const auto& [time, value] : samples) {
        if (std::isnan(value)) {
            series.AppendGap(time);
        } else {
            series.Append(time, value);
        }
    }
    return series;
}

// One random series: Samples samples Step apart, about GapShare of them gaps, decimated over
// From..To into Columns columns.
struct TDecimationCase {
    const char* Name;
    std::size_t Samples;
    TTrendTime Step;     // ms between samples
    double GapShare;     // share of samples that are gaps
    TTrendTime From, To; // the span, in ms
    int Columns;
};

void PrintTo(const TDecimationCase& c, std::ostream* os) {
    *os << c.Name;
}

class DecimationKeepsEveryExtreme : public ::testing::TestWithParam<TDecimationCase> {};

// Against a plain scan of every sample: each column's lowest, highest, first and last value,
// and the break before it.
TEST_P(DecimationKeepsEveryExtreme, PerPixelColumn) {
    const TDecimationCase& c = GetParam();
    // A fixed seed makes every run draw the same series, so a failure can be reproduced.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> value(-1000, 1000);
    std::uniform_real_distribution<double> share(0, 1);
    TTrendSeries series;
    for (std::size_t i = 0; i < c.Samples; ++i) {
        const auto time = static_cast<TTrendTime>(i) * c.Step;
        if (share(random) < c.GapShare) {
            series.AppendGap(time);
        } else {
            series.Append(time, value(random));
        }
    }
    const TTrendDecimation d = Decimate(series, c.From, c.To, c.Columns);
    ASSERT_EQ(d.Columns.size(), static_cast<std::size_t>(c.Columns));

    // Each column ends at the ceiling of its share of the span, and the last one ends at To
    // exactly; with 1,000,000 ms over 640 columns the width is 1562.5 and column 0 ends at 1563.
    const double width = static_cast<double>(c.To - c.From) / c.Columns;
    // The scan starts at the first sample at or after From; a value just before it counts as the
    // previous point, so a gap between it and the first column's value breaks the line.
    std::size_t i = series.LowerBound(c.From);
    bool hasPrevious = i > 0 && !std::isnan(series[i - 1].Value);
    bool gapSincePrevious = false;
    for (int col = 0; col < c.Columns; ++col) {
        const TTrendTime edge =
            col + 1 == c.Columns ? c.To : c.From + static_cast<TTrendTime>(std::ceil(width * (col + 1)));
        double lo = INFINITY, hi = -INFINITY;
        std::optional<double> first, last;
        bool breakBefore = false;
        // Samples at or after To are never reached, since the last column's edge is To.
        for (; i < series.Size() && series[i].Time < edge; ++i) {
            const double v = series[i].Value;
            if (std::isnan(v)) {
                gapSincePrevious = true;
                continue;
            }
            if (!first) {
                first = v;
                // A break is expected only where a value was drawn before and at least one gap
                // came after it.
                breakBefore = hasPrevious && gapSincePrevious;
            }
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            last = v;
            // The gap flag carries across columns, so a gap in a column with no value still breaks
            // the line in the next column that has one.
            hasPrevious = true;
            gapSincePrevious = false;
        }
        const TTrendColumn& got = d.Columns[static_cast<std::size_t>(col)];
        // A column with no value is checked only for that; its other fields are not compared.
        ASSERT_EQ(got.HasValue, first.has_value()) << "column " << col;
        if (!first) {
            continue;
        }
        // Exact equality holds because each field is one of the sample values, never a computed
        // one.
        EXPECT_EQ(got.Lo, lo) << "column " << col;
        EXPECT_EQ(got.Hi, hi) << "column " << col;
        EXPECT_EQ(got.First, *first) << "column " << col;
        EXPECT_EQ(got.Last, *last) << "column " << col;
        EXPECT_EQ(got.BreakBefore, breakBefore) << "column " << col;
    }
}

// Among the cases, SpanPastTheData has data up to 9990 ms in a span to 20000, leaving the later
// columns empty, and FewerSamplesThanColumns puts 50 samples into 800 columns of 6.25 ms.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecimationKeepsEveryExtreme,
    ::testing::Values(TDecimationCase{"ManySamplesPerColumn", 100000, 10, 0.0, 0, 1000000, 640},
                      TDecimationCase{"ManySamplesWithGaps", 100000, 10, 0.01, 0, 1000000, 640},
                      TDecimationCase{"FewerSamplesThanColumns", 50, 100, 0.1, 0, 5000, 800},
                      TDecimationCase{"SpanInsideTheData", 70000, 3, 0.02, 12345, 150001, 333},
                      TDecimationCase{"SpanPastTheData", 1000, 10, 0.0, 5000, 20000, 100},
                      TDecimationCase{"OneColumn", 20000, 1, 0.05, 0, 20000, 1}),
    [](const auto& info) { return std::string(info.param.Name); });

// The columns are 50..150, 150..250, 250..350 and 350..450; the value at 0 lies before the span
// and the one at 500 after it.
TEST(TrendDecimation, GapsBreakTheLineAndTheEdgesReachOutside) {
    const TTrendSeries series = SeriesOf({{0, 1}, {100, 2}, {200, kNaN}, {300, 5}, {400, 6}, {500, 7}});
    const TTrendDecimation d = Decimate(series, 50, 450, 4); // columns of 100 ms from 50
    ASSERT_TRUE(d.Before);
    EXPECT_EQ(*d.Before, 1);
    ASSERT_TRUE(d.After);
    EXPECT_EQ(*d.After, 7);
    EXPECT_TRUE(d.Columns[0].HasValue);
    EXPECT_FALSE(d.Columns[1].HasValue) << "only the gap lies in 150..250";
    EXPECT_TRUE(d.Columns[2].BreakBefore) << "the time-out at 200 separates 2 from 5";
    EXPECT_FALSE(d.Columns[3].BreakBefore);

    // The last sample before 150 is the gap at 100, so there is no value to join from.
    const TTrendDecimation afterGap = Decimate(SeriesOf({{0, 1}, {100, kNaN}, {300, 5}}), 150, 400, 1);
    EXPECT_FALSE(afterGap.Before) << "a gap just before the span leaves nothing to join";
}

TEST(TrendSeries, KeepsTimesInOrderAndFindsValues) {
    // The duplicate gap at 3000 is collapsed, leaving four samples; LowerBound gives the first
    // index at or after a time, and ValueAt the value in force at a time.
    TTrendSeries series = SeriesOf({{1000, 1}, {2000, 2}, {3000, kNaN}, {3000, kNaN}, {4000, 4}});
    EXPECT_EQ(series.Size(), 4u) << "a gap right after a gap is not repeated";
    series.Append(3500, 9); // a clock step back: stamped with the last time
    EXPECT_EQ(series.Back().Time, 4000);
    EXPECT_EQ(series.LowerBound(2000), 1u);
    EXPECT_EQ(series.LowerBound(2001), 2u);
    EXPECT_FALSE(series.ValueAt(999));
    EXPECT_EQ(series.ValueAt(2500), 2);
    EXPECT_FALSE(series.ValueAt(3200)) << "inside the gap";
}

// 60 days is 5,184,000,000 ms, more than 2^32 (4,294,967,296), and the series grows to kBlock + 1
// entries.
TEST(TrendSeries, AReadingWeeksLaterStartsABlockAndKeepsItsTime) {
    TTrendSeries series;
    series.Append(0, 1);
    const TTrendTime later = TTrendTime{60} * 24 * 3600 * 1000; // 60 days, past a 32-bit offset
    series.Append(later, 2);
    EXPECT_EQ(series.Back().Time, later);
    EXPECT_EQ(series.Back().Value, 2);
    EXPECT_EQ(series.Size(), TTrendSeries::kBlock + 1);
    EXPECT_FALSE(series.ValueAt(later - 1)) << "the weeks without a reading are a gap";
}

// A million samples must fit in 16,000,000 bytes.
TEST(TrendSeries, StaysWithinSixteenBytesASample) {
    TTrendSeries series;
    const std::size_t n = 1'000'000;
    for (std::size_t i = 0; i < n; ++i) {
        series.Append(static_cast<TTrendTime>(i) * 100, static_cast<double>(i % 1000));
    }
    EXPECT_LE(series.Bytes(), n * 16);
}

// All 65536 raw words of each kind must convert to a value and back unchanged; 0xFFFF as signed
// with one decimal is -1 / 10 = -0.1.
TEST(TrendValue, EveryRawValueOfEveryKindComesBackExactly) {
    for (const TValKind kind :
         {TValKind::vkUnsigned, TValKind::vkChar, TValKind::vkUnsigned1, TValKind::vkUnsigned2,
          TValKind::vkSigned, TValKind::vkSigned1, TValKind::vkSigned2}) {
        const TValKindFlags flags = ValKindFlags(kind);
        for (std::uint32_t raw = 0; raw <= 0xFFFF; ++raw) {
            ASSERT_EQ(TrendRaw(TrendValue(static_cast<std::uint16_t>(raw), flags), flags), raw)
                << "kind " << static_cast<int>(kind);
        }
    }
    EXPECT_EQ(TrendValue(0xFFFF, ValKindFlags(TValKind::vkSigned1)), -0.1);
    EXPECT_EQ(TrendValue(12345, ValKindFlags(TValKind::vkUnsigned2)), 123.45);
}

// 0xFFF6 is -10 as signed, so -1.0 with one decimal; register 101 gets a sample at 1000, the gap
// at 1500 and a sample at 2000, three entries.
TEST(TrendHistory, KeepsRegistersReadAndBreaksEverySeries) {
    TTrendHistory history;
    const std::uint16_t values[] = {10, 0xFFF6};
    auto describe = [](std::uint16_t reg) {
        return TTrendRegister{reg, "R" + std::to_string(reg), "G", ValKindFlags(TValKind::vkSigned1)};
    };
    history.Read(100, values, 1000, describe);
    history.Break(1500);
    history.Read(100, values, 2000, describe);
    ASSERT_NE(history.Find(101), nullptr);
    EXPECT_EQ(history.Find(101)->Register.Name, "R101");
    const TTrendSeries& s = history.Find(101)->Series;
    ASSERT_EQ(s.Size(), 3u);
    EXPECT_EQ(s[0].Value, -1.0);
    EXPECT_TRUE(std::isnan(s[1].Value));
}

// Of 200 registers read, only kAutomaticRegisters are kept on their own; register 150, asked for
// by Track, gets its first sample from the read at time 10.
TEST(TrendHistory, KeepsOnlySoManyRegistersUnasked) {
    TTrendHistory history;
    std::vector<std::uint16_t> values(200, 1);
    history.Read(0, values, 0, [](std::uint16_t reg) { return TTrendRegister{reg, "", "", {}}; });
    EXPECT_EQ(history.Count(), TTrendHistory::kAutomaticRegisters);
    history.Track(TTrendRegister{150, "", "", {}});
    history.Read(0, values, 10, [](std::uint16_t reg) { return TTrendRegister{reg, "", "", {}}; });
    EXPECT_EQ(history.Find(150)->Series.Size(), 1u) << "a register asked for is kept from then on";
}

struct TCsvFieldCase {
    const char* Text;
    const char* Field;
};

// Fields with a comma, a quote or a line break are quoted, and inner quotes are doubled.
TEST(TrendCsv, FieldsAreQuotedOnlyWhenTheyMustBe) {
    const TCsvFieldCase cases[] = {
        {"plain", "plain"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"Давление, бар", "\"Давление, бар\""},
        {"Температура", "Температура"},
        {"", ""},
    };
    for (const TCsvFieldCase& c : cases) {
        EXPECT_EQ(CsvField(c.Text), c.Field) << c.Text;
    }
}

// -1.5 shows with a decimal comma and is quoted because the separator is also a comma; the named
// register's heading adds its number and the nameless one shows only the number; at t0 + 250
// register 5 is in its gap and its field is empty; the sample at t0 + 1000, the end of the span,
// is left out.
TEST(TrendCsv, TableHasOneLinePerTimeAndValuesAsShown) {
    TTrendHistory::TEntry a{TTrendRegister{5, "Pressure, bar", "G", ValKindFlags(TValKind::vkSigned1)}, {}};
    TTrendHistory::TEntry b{TTrendRegister{6, "", "G", ValKindFlags(TValKind::vkUnsigned)}, {}};
    const TTrendTime t0 = TrendTimeOf(EncodeDateTime({2026, 12, 16, 10, 0, 0, 0}));
    a.Series.Append(t0, -1.5);
    a.Series.AppendGap(t0 + 100);
    b.Series.Append(t0, 7);
    b.Series.Append(t0 + 250, 8);
    b.Series.Append(t0 + 1000, 9); // outside the span
    const std::string csv = TrendTableCsv({&a, &b}, t0, t0 + 1000, ",");
    EXPECT_EQ(csv, "time,\"Pressure, bar (5)\",6\r\n"
                   "2026-12-16T10:00:00.000,\"-1,5\",7\r\n"
                   "2026-12-16T10:00:00.250,,8\r\n");
}

// Opening the same file twice writes the heading once and appends a row per run, and each recorder
// counts only its own rows; opening in a folder that does not exist gives null and an error text.
TEST(CsvRecorder, WritesTheHeadingOnceAndAppendsEveryFlush) {
    test::TTempDir dir;
    const std::string path = dir.Path() + "/rec.csv";
    const TTrendTime t0 = TrendTimeOf(EncodeDateTime({2026, 1, 2, 3, 4, 5, 6}));
    std::string error;
    for (int run = 0; run < 2; ++run) {
        auto recorder = TCsvRecorder::Open(path, error);
        ASSERT_NE(recorder, nullptr) << error;
        recorder->Row(t0, "Group \"A\"", 100, "Уставка, °C", 65535, "-0,1");
        ASSERT_TRUE(recorder->Flush(error)) << error;
        EXPECT_EQ(recorder->RowsWritten(), 1u);
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string row =
        "2026-01-02T03:04:05.006,\"Group \"\"A\"\"\",100,\"Уставка, °C\",65535,\"-0,1\"\r\n";
    EXPECT_EQ(text.str(), std::string(kCsvRecordHeading) + "\r\n" + row + row);

    EXPECT_EQ(TCsvRecorder::Open(dir.Path() + "/no/such/dir.csv", error), nullptr);
    EXPECT_FALSE(error.empty());
}

} // namespace
} // namespace zq::trend
