/*
 * Tests conversion between register words and text for each TValueFormat and TWordOrder.
 * RegistersToText takes a format, a register span and a decimal separator, and returns text or
 * nullopt when the span is too short for the format. TextToRegisters parses text into a
 * TValueTextResult whose Ok, Count, Error and View tell what was written, and it can take a lower
 * and upper bound. One table checks that text and registers convert both ways and another lists
 * refused texts with the reason. Separate tests cover NaN, short spans, separators, bounded Kind
 * values, lenient inputs and letter case in format and word-order names.
 */
#include "ValueFormat.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace zq {
namespace {

using Regs = std::vector<std::uint16_t>;

// One case for the both-ways table: the registers must show as Text, and Text must parse back to
// exactly these registers.
struct FormatCase {
    const char* Name;
    TRegisterFormat Format;
    Regs Registers;
    const char* Text; // as shown
};

// Makes gtest report a failing case by its name.
void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.Name;
}

// Builds a register format; valType matters for Kind, where the cases use 0, 4 and 6 with the
// effects their expectations show.
TRegisterFormat F(TValueFormat format, TWordOrder order = TWordOrder::ABCD, std::uint8_t valType = 0) {
    return {format, order, valType};
}

// For 0x12345678: ABCD gives registers {0x1234, 0x5678}, CDAB swaps the words to {0x5678, 0x1234},
// BADC swaps the bytes inside each word to {0x3412, 0x7856}, and DCBA does both, giving {0x7856,
// 0x3412}.
constexpr auto ABCD = TWordOrder::ABCD;
constexpr auto CDAB = TWordOrder::CDAB;
constexpr auto BADC = TWordOrder::BADC;
constexpr auto DCBA = TWordOrder::DCBA;

// Registers and text both ways: each text reads back into exactly these registers.
const FormatCase kBothWays[] = {
    {"kind_unsigned", F(TValueFormat::Kind), {65535}, "65535"},
    {"kind_signed1", F(TValueFormat::Kind, ABCD, 6), {0xFFFF}, "-0.1"},
    {"hex", F(TValueFormat::Hex), {0x1A2B}, "0x1A2B"},
    {"hex_zero", F(TValueFormat::Hex), {0}, "0x0000"},
    {"bin", F(TValueFormat::Bin), {0x1A2B}, "0001 1010 0010 1011"},
    {"bin_all_ones", F(TValueFormat::Bin), {0xFFFF}, "1111 1111 1111 1111"},
    {"u32_abcd", F(TValueFormat::U32, ABCD), {0x1234, 0x5678}, "305419896"},
    {"u32_cdab", F(TValueFormat::U32, CDAB), {0x5678, 0x1234}, "305419896"},
    {"u32_badc", F(TValueFormat::U32, BADC), {0x3412, 0x7856}, "305419896"},
    {"u32_dcba", F(TValueFormat::U32, DCBA), {0x7856, 0x3412}, "305419896"},
    {"u32_max", F(TValueFormat::U32), {0xFFFF, 0xFFFF}, "4294967295"},
    {"i32_min", F(TValueFormat::I32), {0x8000, 0x0000}, "-2147483648"},
    {"i32_max", F(TValueFormat::I32), {0x7FFF, 0xFFFF}, "2147483647"},
    {"i32_minus_one_cdab", F(TValueFormat::I32, CDAB), {0xFFFF, 0xFFFF}, "-1"},
    {"f32_one", F(TValueFormat::F32), {0x3F80, 0x0000}, "1"},
    {"f32_pi_cdab", F(TValueFormat::F32, CDAB), {0x0FDB, 0x4049}, "3.1415927"},
    {"f32_dcba", F(TValueFormat::F32, DCBA), {0x0000, 0x803F}, "1"},
    {"f32_badc", F(TValueFormat::F32, BADC), {0x803F, 0x0000}, "1"},
    {"f32_negative_zero", F(TValueFormat::F32), {0x8000, 0x0000}, "-0"},
    {"f32_inf", F(TValueFormat::F32), {0x7F80, 0x0000}, "Inf"},
    {"f32_minus_inf", F(TValueFormat::F32), {0xFF80, 0x0000}, "-Inf"},
    {"f32_max", F(TValueFormat::F32), {0x7F7F, 0xFFFF}, "3.4028235e+38"},
    {"f32_smallest_normal", F(TValueFormat::F32), {0x0080, 0x0000}, "1.1754944e-38"},
    {"u64_abcd", F(TValueFormat::U64, ABCD), {0x0102, 0x0304, 0x0506, 0x0708}, "72623859790382856"},
    {"u64_cdab", F(TValueFormat::U64, CDAB), {0x0708, 0x0506, 0x0304, 0x0102}, "72623859790382856"},
    {"u64_badc", F(TValueFormat::U64, BADC), {0x0201, 0x0403, 0x0605, 0x0807}, "72623859790382856"},
    {"u64_dcba", F(TValueFormat::U64, DCBA), {0x0807, 0x0605, 0x0403, 0x0201}, "72623859790382856"},
    {"u64_max", F(TValueFormat::U64), {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}, "18446744073709551615"},
    {"i64_min", F(TValueFormat::I64), {0x8000, 0, 0, 0}, "-9223372036854775808"},
    {"i64_max", F(TValueFormat::I64), {0x7FFF, 0xFFFF, 0xFFFF, 0xFFFF}, "9223372036854775807"},
    {"f64_tenth", F(TValueFormat::F64), {0x3FB9, 0x9999, 0x9999, 0x999A}, "0.1"},
    {"f64_tenth_dcba", F(TValueFormat::F64, DCBA), {0x9A99, 0x9999, 0x9999, 0xB93F}, "0.1"},
    {"f64_negative_zero", F(TValueFormat::F64), {0x8000, 0, 0, 0}, "-0"},
    {"f64_minus_inf", F(TValueFormat::F64), {0xFFF0, 0, 0, 0}, "-Inf"},
};

// Fixture for the both-ways table.
class BothWays : public ::testing::TestWithParam<FormatCase> {};

TEST_P(BothWays, RegistersShowAsTheTextAndTheTextReadsBack) {
    const FormatCase& c = GetParam();
    // Wrapped in an optional because RegistersToText returns nullopt on a span that is too short.
    EXPECT_EQ(RegistersToText(c.Format, c.Registers, "."), std::optional<std::string>(c.Text));
    const TValueTextResult back = TextToRegisters(c.Format, c.Text);
    // ASSERT stops the case here, so View is never read from a failed parse.
    ASSERT_TRUE(back.Ok());
    // View is copied into a vector so it compares element by element with the expected registers.
    EXPECT_EQ(Regs(back.View().begin(), back.View().end()), c.Registers);
}

INSTANTIATE_TEST_SUITE_P(ValueFormat, BothWays, ::testing::ValuesIn(kBothWays),
                         [](const auto& info) { return std::string(info.param.Name); });

// Both a quiet NaN and a negative NaN with a payload show as plain "NaN"; in the CDAB double, the
// last register 0x7FF8 holds the high word.
TEST(ValueFormat, NaNShowsAsSuchWhateverItsPayloadAndReadsBackAsNaN) {
    EXPECT_EQ(RegistersToText(F(TValueFormat::F32), Regs{0x7FC0, 0x0000}, "."), "NaN");
    EXPECT_EQ(RegistersToText(F(TValueFormat::F32), Regs{0xFFC0, 0x0001}, "."), "NaN");
    EXPECT_EQ(RegistersToText(F(TValueFormat::F64, CDAB), Regs{0, 0, 0, 0x7FF8}, "."), "NaN");
    // Parsing ignores letter case and surrounding blanks; the bits of the parsed NaN are checked
    // only by showing them back.
    for (const char* text : {"NaN", "nan", " NAN "}) {
        const TValueTextResult r = TextToRegisters(F(TValueFormat::F32, CDAB), text);
        ASSERT_TRUE(r.Ok()) << text;
        EXPECT_EQ(RegistersToText(F(TValueFormat::F32, CDAB), r.View(), "."), "NaN");
    }
}

// F32 needs two registers, U64 four and Hex one, so each span here is one short and gives nullopt.
TEST(ValueFormat, AValueAGroupBoundaryCutsIsNotAvailable) {
    EXPECT_EQ(RegistersToText(F(TValueFormat::F32), Regs{0x3F80}, "."), std::nullopt);
    EXPECT_EQ(RegistersToText(F(TValueFormat::U64), Regs{1, 2, 3}, "."), std::nullopt);
    EXPECT_EQ(RegistersToText(F(TValueFormat::Hex), Regs{}, "."), std::nullopt);
    // More registers than the width: only the first ones count.
    EXPECT_EQ(RegistersToText(F(TValueFormat::U32), Regs{0, 7, 99}, "."), "7");
}

// 0x3FC0 0x0000 is 1.5f; output uses the separator passed in, while input accepts comma or point,
// a plus sign, an exponent and blanks around the number.
TEST(ValueFormat, FloatsUseTheLocaleSeparatorAndReadBothSeparators) {
    EXPECT_EQ(RegistersToText(F(TValueFormat::F32), Regs{0x3FC0, 0}, ","), "1,5");
    for (const char* text : {"1,5", "1.5", "+1.5", "15e-1", " 1.5 "}) {
        const TValueTextResult r = TextToRegisters(F(TValueFormat::F32), text);
        ASSERT_TRUE(r.Ok()) << text;
        EXPECT_EQ(Regs(r.View().begin(), r.View().end()), (Regs{0x3FC0, 0})) << text;
    }
}

// One text that TextToRegisters must refuse, with the reason it must give.
struct RefusedCase {
    const char* Name;
    TRegisterFormat Format;
    const char* Text;
    TValueTextError Error;
};

// Makes gtest report a failing refusal by its name.
void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.Name;
}

// Hex allows four digits and Bin sixteen, with blanks between groups; "Inf" is accepted but the
// word "infinite" and hex floats are not.
const RefusedCase kRefused[] = {
    {"u32_above_max", F(TValueFormat::U32), "4294967296", TValueTextError::OutOfRange},
    {"u32_negative", F(TValueFormat::U32), "-1", TValueTextError::OutOfRange},
    {"i32_below_min", F(TValueFormat::I32), "-2147483649", TValueTextError::OutOfRange},
    {"i32_above_max", F(TValueFormat::I32), "2147483648", TValueTextError::OutOfRange},
    {"u64_above_max", F(TValueFormat::U64), "18446744073709551616", TValueTextError::OutOfRange},
    {"i64_above_max", F(TValueFormat::I64), "9223372036854775808", TValueTextError::OutOfRange},
    {"i64_below_min", F(TValueFormat::I64), "-9223372036854775809", TValueTextError::OutOfRange},
    {"u32_fraction", F(TValueFormat::U32), "1.5", TValueTextError::NotANumber},
    {"i32_letters", F(TValueFormat::I32), "12a", TValueTextError::NotANumber},
    {"i32_empty", F(TValueFormat::I32), "", TValueTextError::NotANumber},
    {"f32_above_max", F(TValueFormat::F32), "3.5e38", TValueTextError::OutOfRange},
    {"f64_above_max", F(TValueFormat::F64), "1e309", TValueTextError::OutOfRange},
    {"f32_two_points", F(TValueFormat::F32), "1.2.3", TValueTextError::NotANumber},
    {"f32_word", F(TValueFormat::F32), "infinite", TValueTextError::NotANumber},
    {"f32_hex_float", F(TValueFormat::F32), "0x1p3", TValueTextError::NotANumber},
    {"hex_five_digits", F(TValueFormat::Hex), "0x10000", TValueTextError::OutOfRange},
    {"hex_not_hex", F(TValueFormat::Hex), "0xG1", TValueTextError::NotANumber},
    {"hex_prefix_only", F(TValueFormat::Hex), "0x", TValueTextError::NotANumber},
    {"bin_seventeen_digits", F(TValueFormat::Bin), "1 0000 0000 0000 0000", TValueTextError::OutOfRange},
    {"bin_two", F(TValueFormat::Bin), "0102", TValueTextError::NotANumber},
    {"kind_above_max", F(TValueFormat::Kind), "65536", TValueTextError::OutOfRange},
    {"kind_signed_below_min", F(TValueFormat::Kind, ABCD, 4), "-32769", TValueTextError::OutOfRange},
    {"kind_word", F(TValueFormat::Kind), "abc", TValueTextError::NotANumber},
};

// Fixture for the refusal table.
class Refused : public ::testing::TestWithParam<RefusedCase> {};

// A refused text must also report a Count of zero, so no register is written.
TEST_P(Refused, TextIsRefusedWithItsReason) {
    const RefusedCase& c = GetParam();
    const TValueTextResult r = TextToRegisters(c.Format, c.Text);
    EXPECT_FALSE(r.Ok());
    EXPECT_EQ(r.Count, 0u);
    EXPECT_EQ(r.Error, c.Error);
}

INSTANTIATE_TEST_SUITE_P(ValueFormat, Refused, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.Name); });

// The bounds are in raw register units: with valType 6, 0xFFFF shows as -0.1, so "-1.5" is -15 and
// falls within -20..20, while "2.1" is 21 and goes above 20.
TEST(ValueFormat, KindValuesKeepTheRegistersRange) {
    const TRegisterFormat signed1 = F(TValueFormat::Kind, ABCD, 6);
    EXPECT_TRUE(TextToRegisters(signed1, "-1.5", static_cast<std::uint16_t>(-20), 20).Ok());
    EXPECT_EQ(TextToRegisters(signed1, "2.1", static_cast<std::uint16_t>(-20), 20).Error,
              TValueTextError::OutOfRange);
}

// Forms RegistersToText never produces but TextToRegisters accepts: hex without a prefix or with
// capital X, short or 0b-prefixed binary, a plus sign, -0 for an unsigned value, lowercase -inf,
// and -0.0, which keeps the sign bit 0x8000.
TEST(ValueFormat, TextsAcceptedBeyondTheShownForm) {
    const struct {
        TRegisterFormat Format;
        const char* Text;
        Regs Registers;
    } cases[] = {
        {F(TValueFormat::Hex), "1a2b", {0x1A2B}},
        {F(TValueFormat::Hex), "0XfF", {0x00FF}},
        {F(TValueFormat::Bin), "101", {5}},
        {F(TValueFormat::Bin), "0b1111000011110000", {0xF0F0}},
        {F(TValueFormat::I32), "+7", {0, 7}},
        {F(TValueFormat::U32), "-0", {0, 0}},
        {F(TValueFormat::F64, CDAB), "-inf", {0, 0, 0, 0xFFF0}},
        {F(TValueFormat::F32), "-0.0", {0x8000, 0}},
    };
    // ASSERT stops at the first text that fails to parse before its View is read.
    for (const auto& c : cases) {
        const TValueTextResult r = TextToRegisters(c.Format, c.Text);
        ASSERT_TRUE(r.Ok()) << c.Text;
        EXPECT_EQ(Regs(r.View().begin(), r.View().end()), c.Registers) << c.Text;
    }
}

// Each format and word-order name must map back to its enum value.
TEST(ValueFormat, NamesReadBackInAnyLetterCase) {
    for (auto format :
         {TValueFormat::Kind, TValueFormat::Hex, TValueFormat::Bin, TValueFormat::U32, TValueFormat::I32,
          TValueFormat::F32, TValueFormat::U64, TValueFormat::I64, TValueFormat::F64})
        EXPECT_EQ(FormatByName(FormatName(format)), format);
    for (auto order : {ABCD, CDAB, BADC, DCBA})
        EXPECT_EQ(WordOrderByName(WordOrderName(order)), order);
    // Name lookup ignores letter case.
    EXPECT_EQ(FormatByName("F32"), TValueFormat::F32);
    EXPECT_EQ(WordOrderByName("CdAb"), CDAB);
    // An unknown or empty name gives nullopt.
    EXPECT_EQ(FormatByName("float"), std::nullopt);
    EXPECT_EQ(WordOrderByName(""), std::nullopt);
}

} // namespace
} // namespace zq
