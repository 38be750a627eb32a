/*
 * Unit tests pin down the Modbus TCP framing helpers byte for byte: word byte-order conversion,
 * building request frames and probes, cutting a received stream into frames, and judging a reply
 * against the request's transaction id and function. Each helper has its own parameterised table.
 * The second namespace block adds more rows to the same suites for the bit and input-register
 * functions. Frames are compared as plain byte vectors taken from each frame's View. Judgement
 * rows write into a zeroed four-word buffer, so the expected buffer shows exactly which words a
 * reply filled.
 */
#include "ModbusFrame.h"
#include "ModbusUtils.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace zq {
namespace {

using testing::ElementsAreArray;
using TBytes = std::vector<std::uint8_t>;

// Copies the frame's bytes out of View() so that gmock's container matchers can compare them with
// an expected list.
TBytes Bytes(const TModBusFrame& frame) {
    return TBytes(frame.View().begin(), frame.View().end());
}

// Swap exchanges the two bytes of a word. HostToBigEndian writes each word high byte first, so
// 0xA0FF becomes A0 FF. BigEndianToHost must then restore the original three words from those six
// bytes.
TEST(ModbusUtilsTest, SwapsAndCopiesBigEndianWords) {
    EXPECT_EQ(ModbusUtils::Swap(0x1234), 0x3412);
    const std::uint16_t words[] = {0x0102, 0xA0FF, 0x0000};
    std::uint8_t bytes[6] = {};
    ModbusUtils::HostToBigEndian(words, 3, bytes);
    EXPECT_THAT(bytes, ElementsAreArray({0x01, 0x02, 0xA0, 0xFF, 0x00, 0x00}));
    std::uint16_t back[3] = {};
    ModbusUtils::BigEndianToHost(bytes, 3, back);
    EXPECT_THAT(back, ElementsAreArray(words));
}

// One row of the request table holds the BuildRequest arguments and the exact frame expected.
// PrintTo prints only Name, so a failing row is reported by its name instead of a byte dump.
struct TBuildCase {
    std::string Name;
    std::uint16_t Tid;
    std::uint8_t Unit;
    TModBusFunction Function;
    std::uint16_t Address;
    std::vector<std::uint16_t> Values;
    TBytes Expected;
    friend void PrintTo(const TBuildCase& c, std::ostream* os) { *os << c.Name; }
};

class BuildRequestTest : public testing::TestWithParam<TBuildCase> {};

// The whole frame is compared, so the header, the Length and the PDU must all match the row.
TEST_P(BuildRequestTest, PutsTheFieldsBigEndian) {
    const TBuildCase& c = GetParam();
    EXPECT_THAT(Bytes(BuildRequest(c.Tid, c.Unit, c.Function, c.Address, c.Values)),
                ElementsAreArray(c.Expected));
}

// Each row's header reads as tid, protocol 0, Length, unit. For reads only the size of Values
// matters: Read10 gives Length 6 (unit, function, two address bytes, two count bytes) and a count
// of 10. A 200-word buffer is expected to go out as a count of 125. WriteMultipleTwo shows Length
// 11, which is 7 fixed bytes plus 4 data bytes, with byte count 4. For function 43 the row expects
// byte 14, then the address's high and low bytes 1 and 2, giving Length 5.
INSTANTIATE_TEST_SUITE_P(Frames, BuildRequestTest,
                         testing::Values(TBuildCase{"Read10",
                                                    1,
                                                    255,
                                                    TModBusFunction::ReadHoldingRegisters,
                                                    0,
                                                    std::vector<std::uint16_t>(10),
                                                    {0, 1, 0, 0, 0, 6, 255, 3, 0, 0, 0, 10}},
                                         TBuildCase{"Read200IsSentAs125",
                                                    2,
                                                    1,
                                                    TModBusFunction::ReadHoldingRegisters,
                                                    0x0102,
                                                    std::vector<std::uint16_t>(200),
                                                    {0, 2, 0, 0, 0, 6, 1, 3, 1, 2, 0, 125}},
                                         TBuildCase{"WriteSingle",
                                                    0x1234,
                                                    1,
                                                    TModBusFunction::WriteSingleRegister,
                                                    0xFFFF,
                                                    {0xABCD},
                                                    {0x12, 0x34, 0, 0, 0, 6, 1, 6, 0xFF, 0xFF, 0xAB, 0xCD}},
                                         TBuildCase{"WriteMultipleOne",
                                                    5,
                                                    1,
                                                    TModBusFunction::WriteMultipleRegisters,
                                                    16,
                                                    {0x1234},
                                                    {0, 5, 0, 0, 0, 9, 1, 16, 0, 16, 0, 1, 2, 0x12, 0x34}},
                                         TBuildCase{
                                             "WriteMultipleTwo",
                                             0,
                                             7,
                                             TModBusFunction::WriteMultipleRegisters,
                                             1,
                                             {1, 0xFFFE},
                                             {0, 0, 0, 0, 0, 11, 7, 16, 0, 1, 0, 2, 4, 0, 1, 0xFF, 0xFE}},
                                         TBuildCase{"ReadDeviceIdentificationBasicFromObject2",
                                                    9,
                                                    17,
                                                    TModBusFunction::ReadDeviceIdentification,
                                                    0x0102,
                                                    {},
                                                    {0, 9, 0, 0, 0, 5, 17, 43, 14, 1, 2}}),
                         [](const auto& info) { return info.param.Name; });

// Writes need at least one value, and function 16 takes at most 123. A count of 124 throws, while
// 123 builds 13 fixed bytes (7-byte header, function, address, count, byte count) plus 123 * 2 =
// 246 data bytes.
TEST(BuildRequestTest, RefusesWritesWithoutFittingValues) {
    const std::vector<std::uint16_t> none, tooMany(124);
    EXPECT_THROW(BuildRequest(1, 1, TModBusFunction::WriteSingleRegister, 0, none), std::invalid_argument);
    EXPECT_THROW(BuildRequest(1, 1, TModBusFunction::WriteMultipleRegisters, 0, none), std::invalid_argument);
    EXPECT_THROW(BuildRequest(1, 1, TModBusFunction::WriteMultipleRegisters, 0, tooMany),
                 std::invalid_argument);
    EXPECT_EQ(
        BuildRequest(1, 1, TModBusFunction::WriteMultipleRegisters, 0, std::vector<std::uint16_t>(123)).Size,
        13u + 246u);
}

// The probe keeps only the request's transaction id 0xBEEF and drops unit 17, the function and the
// address. The expected seven bytes carry Length 1 and unit 0.
TEST(BuildProbeTest, IsTheHeaderWithLengthOneAndUnitZero) {
    const auto request =
        BuildRequest(0xBEEF, 17, TModBusFunction::ReadHoldingRegisters, 3, std::vector<std::uint16_t>(2));
    EXPECT_THAT(Bytes(BuildProbe(request)), ElementsAreArray({0xBE, 0xEF, 0, 0, 0, 1, 0}));
}

// One row for CutFrame: the received bytes, the expected cut kind and, unless the kind is
// NeedMore, the expected size.
struct TCutCase {
    std::string Name;
    TBytes Received;
    TFrameCut Kind;
    std::size_t Size;
    friend void PrintTo(const TCutCase& c, std::ostream* os) { *os << c.Name; }
};

class CutFrameTest : public testing::TestWithParam<TCutCase> {};

// Size is checked only when the cut is not NeedMore, since a NeedMore result has cut nothing.
TEST_P(CutFrameTest, FramesByTheMbapLength) {
    const TCutCase& c = GetParam();
    const TFrameCutResult result = CutFrame(c.Received);
    EXPECT_EQ(result.Kind, c.Kind);
    if (c.Kind != TFrameCut::NeedMore) {
        EXPECT_EQ(result.Size, c.Size);
    }
}

// Pads a header to total bytes with 0x55 filler, so a row can state a frame's full size without
// writing out its body.
TBytes WithTail(TBytes head, std::size_t total) {
    head.resize(total, 0x55);
    return head;
}

// A frame needs six header bytes plus Length. With Length 6, eleven bytes still wait, twelve make
// a frame, and three extra bytes stay for the next cut. Length 0 cuts the bare header. Length
// 0x0107 = 263 is expected to fit (6 + 263 = 269), while 0x0108 = 264 is Garbage. In both Garbage
// rows the expected size equals every byte received.
INSTANTIATE_TEST_SUITE_P(
    Stream, CutFrameTest,
    testing::Values(TCutCase{"Nothing", {}, TFrameCut::NeedMore, 0},
                    TCutCase{"FiveBytes", {0, 1, 0, 0, 0}, TFrameCut::NeedMore, 0},
                    TCutCase{"HeaderOnly", {0, 1, 0, 0, 0, 6}, TFrameCut::NeedMore, 0},
                    TCutCase{"OneShort", WithTail({0, 1, 0, 0, 0, 6}, 11), TFrameCut::NeedMore, 0},
                    TCutCase{"Whole", WithTail({0, 1, 0, 0, 0, 6}, 12), TFrameCut::Frame, 12},
                    TCutCase{"WholeAndMore", WithTail({0, 1, 0, 0, 0, 6}, 15), TFrameCut::Frame, 12},
                    TCutCase{"LengthZero", {0, 1, 0, 0, 0, 0, 9}, TFrameCut::Frame, 6},
                    TCutCase{"LargestFits", WithTail({0, 1, 0, 0, 1, 7}, 269), TFrameCut::Frame, 269},
                    TCutCase{"TooLong", {0, 1, 0, 0, 1, 8, 1}, TFrameCut::Garbage, 7},
                    TCutCase{"ProtocolNotZero", WithTail({0, 1, 0, 1, 0, 6}, 12), TFrameCut::Garbage, 12}),
    [](const auto& info) { return info.param.Name; });

// One row for CutReply. Size and Extent are each checked only for the kinds that their comments
// name.
struct TReplyCutCase {
    std::string Name;
    TBytes Received;
    TFrameCut Kind;
    std::size_t Size;   // Frame: bytes judged; Garbage: bytes skipped
    std::size_t Extent; // Frame: bytes passed over when the reply is another transaction's
};

// This is a free function in the test's namespace, so argument-dependent lookup finds it and gtest
// prints the row's name.
void PrintTo(const TReplyCutCase& c, std::ostream* os) {
    *os << c.Name;
}

class CutReplyTest : public testing::TestWithParam<TReplyCutCase> {};

// Extent is compared only for Frame results. A Garbage result's Size is the number of bytes to
// skip.
TEST_P(CutReplyTest, CompletesByLengthOrPduAndJudgesUpToTheLarger) {
    const TReplyCutCase& c = GetParam();
    const TReplyCutResult result = CutReply(c.Received);
    EXPECT_EQ(result.Kind, c.Kind);
    if (c.Kind != TFrameCut::NeedMore) {
        EXPECT_EQ(result.Size, c.Size);
    }
    if (c.Kind == TFrameCut::Frame) {
        EXPECT_EQ(result.Extent, c.Extent);
    }
}

// Header with the given Length, then the PDU bytes (unit id 1 first).
TBytes ReplyFrame(std::uint16_t length, const TBytes& pdu) {
    // Length is taken as given rather than computed from the PDU, so rows can make it too short,
    // too long or absurd on purpose.
    TBytes frame = {0, 1, 0, 0, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length), 1};
    frame.insert(frame.end(), pdu.begin(), pdu.end());
    return frame;
}

// This PDU is function 3, byte count 4, then registers 1 and 2. The 7 header bytes plus 6 PDU
// bytes make 13, and Length 7 counts the unit byte plus those 6.
const TBytes kTwoRegisters = {3, 4, 0, 1, 0, 2}; // 13-byte reply, Length 7

// The end judged is the larger of 6 + Length and the PDU's own end, once both are there. Length 6
// with all 13 bytes gives 13, but with only 12 bytes Length's 12 is taken instead of waiting.
// Length 8 with 15 bytes judges 14 yet passes over only the PDU's 13. Length 2 with just function
// 3 yields 8, while Length 200 over the same bytes waits. An exception ends two bytes past the
// unit even when Length says one byte less, and a function 6 echo ends five bytes past it.
// Function 7 follows Length alone; with Length 0x100 it is Garbage that skips one byte.
INSTANTIATE_TEST_SUITE_P(
    Stream, CutReplyTest,
    testing::Values(
        TReplyCutCase{"Nothing", {}, TFrameCut::NeedMore, 0, 0},
        TReplyCutCase{"FiveBytes", {0, 1, 0, 0, 0}, TFrameCut::NeedMore, 0, 0},
        TReplyCutCase{"Exact", ReplyFrame(7, kTwoRegisters), TFrameCut::Frame, 13, 13},
        TReplyCutCase{"OneShortOfTheLength", ReplyFrame(7, {3, 4, 0, 1, 0}), TFrameCut::NeedMore, 0, 0},
        TReplyCutCase{"PaddedWithTwoBytes", ReplyFrame(7, {3, 4, 0, 1, 0, 2, 0xC4, 0x3B}), TFrameCut::Frame,
                      13, 13},
        TReplyCutCase{"LengthOneShortAllThere", ReplyFrame(6, kTwoRegisters), TFrameCut::Frame, 13, 13},
        TReplyCutCase{"LengthOneShortLastByteMissing", ReplyFrame(6, {3, 4, 0, 1, 0}), TFrameCut::Frame, 12,
                      12},
        TReplyCutCase{"LengthOneLong", ReplyFrame(8, kTwoRegisters), TFrameCut::Frame, 13, 13},
        TReplyCutCase{"LengthOneLongAndPadded", ReplyFrame(8, {3, 4, 0, 1, 0, 2, 0xC4, 0x3B}),
                      TFrameCut::Frame, 14, 13},
        TReplyCutCase{"ByteCountNotYetThere", ReplyFrame(200, {3}), TFrameCut::NeedMore, 0, 0},
        TReplyCutCase{"LengthFarTooLongPduTells", ReplyFrame(0x300, kTwoRegisters), TFrameCut::Frame, 13, 13},
        TReplyCutCase{"LengthFarTooLongPduSilent", ReplyFrame(0x100, {7, 2, 0, 1}), TFrameCut::Garbage, 1, 0},
        TReplyCutCase{
            "LengthFarTooLongFunctionNotYetThere", {0, 0, 0, 0, 1, 0, 0}, TFrameCut::NeedMore, 0, 0},
        TReplyCutCase{"ExceptionWithLengthTwo", ReplyFrame(2, {0x83, 2}), TFrameCut::Frame, 9, 9},
        TReplyCutCase{"ExceptionPadded", ReplyFrame(3, {0x83, 2, 0xC4, 0x3B}), TFrameCut::Frame, 9, 9},
        TReplyCutCase{"WriteEchoWithLengthFive", ReplyFrame(5, {6, 0, 1, 0, 2}), TFrameCut::Frame, 12, 12},
        TReplyCutCase{"AnotherFunctionByTheLength", ReplyFrame(4, {7, 2, 0, 1, 0xC4}), TFrameCut::Frame, 10,
                      10},
        TReplyCutCase{"AnotherFunctionWaitsForTheLength", ReplyFrame(6, {7, 2, 0, 1}), TFrameCut::NeedMore, 0,
                      0},
        TReplyCutCase{"ShortFrameOfSixBytes", {0, 1, 0, 0, 0, 0}, TFrameCut::Frame, 6, 6},
        TReplyCutCase{"ShortFrameOfSevenBytes", ReplyFrame(1, {}), TFrameCut::Frame, 7, 7},
        TReplyCutCase{"ShortFrameOfEightBytes", ReplyFrame(2, {3}), TFrameCut::Frame, 8, 8},
        TReplyCutCase{"ProtocolNotZero", {0, 1, 0, 1, 0, 3, 1, 0x83, 2}, TFrameCut::Garbage, 1, 0},
        TReplyCutCase{"LargestByteCount", WithTail(ReplyFrame(258, {3, 255}), 264), TFrameCut::Frame, 264,
                      264}),
    [](const auto& info) { return info.param.Name; });

// One row for JudgeReply: the frame, the function the request used, the expected verdict, and the
// words expected in the buffer afterwards.
struct TJudgeCase {
    std::string Name;
    TBytes Frame;
    std::uint8_t Function;
    TReplyVerdict Verdict;
    int Detail;                        // error code, response function or response tid
    std::vector<std::uint16_t> Values; // after a function 3 judgement into 4 zeroed words
    friend void PrintTo(const TJudgeCase& c, std::ostream* os) { *os << c.Name; }
};

class JudgeReplyTest : public testing::TestWithParam<TJudgeCase> {};

constexpr std::uint16_t kTid = 0x0107;

// Each verdict checks only the detail field it fills. Dropped, CrcError and Success carry nothing
// to check beyond the buffer.
TEST_P(JudgeReplyTest, DecidesAsTheClientActs) {
    const TJudgeCase& c = GetParam();
    // The buffer starts as four zero words, so untouched slots stay 0 and Values shows how many
    // words a reply filled.
    std::vector<std::uint16_t> values(4, 0);
    const TReplyJudgement result = JudgeReply(c.Frame, kTid, c.Function, values);
    EXPECT_EQ(result.Verdict, c.Verdict);
    switch (c.Verdict) {
    case TReplyVerdict::Dropped:
    case TReplyVerdict::CrcError: // RTU only
    case TReplyVerdict::Success:
        break;
    case TReplyVerdict::TransactionMismatch:
        EXPECT_EQ(result.ResponseTid, c.Detail);
        break;
    case TReplyVerdict::ResponseError:
        EXPECT_EQ(result.ErrorCode, c.Detail);
        break;
    case TReplyVerdict::ResponseMismatch:
        EXPECT_EQ(result.ResponseFunction, c.Detail);
        break;
    }
    EXPECT_THAT(values, ElementsAreArray(c.Values));
}

// A frame with the request's transaction id, the given unit and PDU.
TBytes Reply(std::uint8_t unit, TBytes pdu, std::uint16_t tid = kTid) {
    // Length is pdu.size() + 1 for the unit byte, so these frames always agree with their own
    // size. For example, an empty PDU gives Length 1 and seven bytes.
    TBytes frame{static_cast<std::uint8_t>(tid >> 8),
                 static_cast<std::uint8_t>(tid),
                 0,
                 0,
                 static_cast<std::uint8_t>((pdu.size() + 1) >> 8),
                 static_cast<std::uint8_t>(pdu.size() + 1),
                 unit};
    frame.insert(frame.end(), pdu.begin(), pdu.end());
    return frame;
}

// The buffer expected when a reply carries no register data.
const std::vector<std::uint16_t> kZero(4, 0);

// A frame under six bytes, or one with protocol 1, is Dropped. Tid 0x0106 against 0x0107 is a
// TransactionMismatch reporting 0x0106. Frames too short for an exception are ResponseError with
// code 4 when the unit is 0 or the lone function byte differs, and 5 otherwise. A real exception
// reports its own code, such as 11 from unit 0 for function 16. Function 3 data is taken two bytes
// per word from what is present, capped by the buffer. Byte count 20 fills 4 words, byte count 252
// over six data bytes fills 3, and an odd trailing byte is dropped. Write echoes succeed without
// touching the buffer.
INSTANTIATE_TEST_SUITE_P(
    Replies, JudgeReplyTest,
    testing::Values(
        TJudgeCase{"UnderSixBytes", {0x01, 0x07, 0, 0, 0}, 3, TReplyVerdict::Dropped, 0, kZero},
        TJudgeCase{
            "ProtocolOne", {0x01, 0x07, 0, 1, 0, 5, 1, 3, 2, 0, 9}, 3, TReplyVerdict::Dropped, 0, kZero},
        TJudgeCase{"StaleTid", Reply(1, {3, 2, 0, 9}, 0x0106), 3, TReplyVerdict::TransactionMismatch, 0x0106,
                   kZero},
        TJudgeCase{"SixBytes", {0x01, 0x07, 0, 0, 0, 0}, 3, TReplyVerdict::ResponseError, 5, kZero},
        TJudgeCase{"SevenBytesUnitZero", Reply(0, {}), 3, TReplyVerdict::ResponseError, 4, kZero},
        TJudgeCase{"SevenBytes", Reply(1, {}), 3, TReplyVerdict::ResponseError, 5, kZero},
        TJudgeCase{"EightBytesUnitZero", Reply(0, {3}), 3, TReplyVerdict::ResponseError, 4, kZero},
        TJudgeCase{"EightBytesSameFunction", Reply(1, {3}), 3, TReplyVerdict::ResponseError, 5, kZero},
        TJudgeCase{"EightBytesOtherFunction", Reply(1, {0x83}), 3, TReplyVerdict::ResponseError, 4, kZero},
        TJudgeCase{"Exception2", Reply(1, {0x83, 2}), 3, TReplyVerdict::ResponseError, 2, kZero},
        TJudgeCase{"GatewayException11", Reply(0, {0x90, 11}), 16, TReplyVerdict::ResponseError, 11, kZero},
        TJudgeCase{"OtherFunction", Reply(1, {4, 2, 0, 1}), 3, TReplyVerdict::ResponseMismatch, 4, kZero},
        TJudgeCase{"ReadFour",
                   Reply(1, {3, 8, 0, 1, 0, 2, 0xFF, 0xFF, 0x80, 0}),
                   3,
                   TReplyVerdict::Success,
                   0,
                   {1, 2, 0xFFFF, 0x8000}},
        TJudgeCase{"ByteCountTenForFour",
                   Reply(1, {3, 20, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0, 9, 0, 10}),
                   3,
                   TReplyVerdict::Success,
                   0,
                   {1, 2, 3, 4}},
        TJudgeCase{
            "CarriesTwoOfFour", Reply(1, {3, 4, 0, 1, 0, 2}), 3, TReplyVerdict::Success, 0, {1, 2, 0, 0}},
        TJudgeCase{"ByteCountBeyondFrame",
                   Reply(1, {3, 252, 0, 1, 0, 2, 0, 3}),
                   3,
                   TReplyVerdict::Success,
                   0,
                   {1, 2, 3, 0}},
        TJudgeCase{"OddTrailingByte", Reply(1, {3, 4, 0, 1, 0}), 3, TReplyVerdict::Success, 0, {1, 0, 0, 0}},
        TJudgeCase{"WriteEchoDiffers", Reply(1, {6, 0, 9, 0x12, 0x34}), 6, TReplyVerdict::Success, 0, kZero},
        TJudgeCase{"WriteMultipleEcho", Reply(1, {16, 0, 9, 0, 1}), 16, TReplyVerdict::Success, 0, kZero}),
    [](const auto& info) { return info.param.Name; });

} // namespace
} // namespace zq

namespace zq {
namespace {

// The other tables: requests of functions 1, 2, 4, 5 and 15, and bit replies unpacked.
INSTANTIATE_TEST_SUITE_P(
    Tables, BuildRequestTest,
    testing::Values(TBuildCase{"ReadCoils10",
                               1,
                               1,
                               TModBusFunction::ReadCoils,
                               19,
                               std::vector<std::uint16_t>(10),
                               {0, 1, 0, 0, 0, 6, 1, 1, 0, 19, 0, 10}},
                    TBuildCase{"ReadDiscreteInputs3",
                               2,
                               1,
                               TModBusFunction::ReadDiscreteInputs,
                               0,
                               std::vector<std::uint16_t>(3),
                               {0, 2, 0, 0, 0, 6, 1, 2, 0, 0, 0, 3}},
                    TBuildCase{"ReadInputRegisters125",
                               3,
                               1,
                               TModBusFunction::ReadInputRegisters,
                               0x0102,
                               std::vector<std::uint16_t>(125),
                               {0, 3, 0, 0, 0, 6, 1, 4, 1, 2, 0, 125}},
                    TBuildCase{"WriteCoilOn",
                               4,
                               1,
                               TModBusFunction::WriteSingleCoil,
                               172,
                               {1},
                               {0, 4, 0, 0, 0, 6, 1, 5, 0, 172, 0xFF, 0}},
                    TBuildCase{"WriteCoilOnFromAnyNonZero",
                               4,
                               1,
                               TModBusFunction::WriteSingleCoil,
                               172,
                               {0x8000},
                               {0, 4, 0, 0, 0, 6, 1, 5, 0, 172, 0xFF, 0}},
                    TBuildCase{"WriteCoilOff",
                               5,
                               1,
                               TModBusFunction::WriteSingleCoil,
                               172,
                               {0},
                               {0, 5, 0, 0, 0, 6, 1, 5, 0, 172, 0, 0}},
                    // 10 coils: two bytes, the low bit of the first byte is the first coil.
                    TBuildCase{"WriteCoilsTen",
                               6,
                               1,
                               TModBusFunction::WriteMultipleCoils,
                               19,
                               {1, 0, 1, 1, 0, 0, 1, 1, 1, 0},
                               {0, 6, 0, 0, 0, 9, 1, 15, 0, 19, 0, 10, 2, 0xCD, 0x01}},
                    TBuildCase{"WriteCoilsEight",
                               7,
                               1,
                               TModBusFunction::WriteMultipleCoils,
                               0,
                               {1, 1, 1, 1, 1, 1, 1, 1},
                               {0, 7, 0, 0, 0, 8, 1, 15, 0, 0, 0, 8, 1, 0xFF}}),
    [](const auto& info) { return info.param.Name; });

// Coil writes follow the register rules: empty values throw for functions 5 and 15, and one coil
// above kMaxWriteCoils throws. Coils are packed eight to a byte, as WriteCoilsTen shows by putting
// ten coils in two bytes. At the maximum they take 246 data bytes, which is the same frame size as
// 123 registers.
TEST(BuildRequestTest, RefusesCoilWritesWithoutFittingValues) {
    const std::vector<std::uint16_t> none, tooMany(kMaxWriteCoils + 1);
    EXPECT_THROW(BuildRequest(1, 1, TModBusFunction::WriteSingleCoil, 0, none), std::invalid_argument);
    EXPECT_THROW(BuildRequest(1, 1, TModBusFunction::WriteMultipleCoils, 0, none), std::invalid_argument);
    EXPECT_THROW(BuildRequest(1, 1, TModBusFunction::WriteMultipleCoils, 0, tooMany), std::invalid_argument);
    EXPECT_EQ(
        BuildRequest(1, 1, TModBusFunction::WriteMultipleCoils, 0, std::vector<std::uint16_t>(kMaxWriteCoils))
            .Size,
        13u + 246u);
}

// A bit or input-register reply ends at 7 + 2 + byte count, so byte count 2 gives 11. Thirteen
// received bytes therefore cut at 11, while 10 bytes wait. Echoes of functions 5 and 15 end five
// bytes after the unit, at 12, although Length 5 alone says 11.
INSTANTIATE_TEST_SUITE_P(
    Tables, CutReplyTest,
    testing::Values(
        TReplyCutCase{"CoilsByByteCount", WithTail(ReplyFrame(5, {1, 2, 0xCD, 1}), 13), TFrameCut::Frame, 11,
                      11},
        TReplyCutCase{"DiscreteWaitsForItsBytes", ReplyFrame(5, {2, 2, 0xCD}), TFrameCut::NeedMore, 0, 0},
        TReplyCutCase{"InputRegisters", ReplyFrame(5, {4, 2, 0, 1}), TFrameCut::Frame, 11, 11},
        TReplyCutCase{"CoilEchoWithLengthFive", ReplyFrame(5, {5, 0, 1, 0xFF, 0}), TFrameCut::Frame, 12, 12},
        TReplyCutCase{"CoilsEchoWithLengthFive", ReplyFrame(5, {15, 0, 1, 0, 10}), TFrameCut::Frame, 12, 12}),
    [](const auto& info) { return info.param.Name; });

// Bits are unpacked low bit first, one word of 0 or 1 per bit, so 0b1000'0110 yields 0, 1, 1, 0.
// An exception to function 15 arrives as 0x8F. A function 3 reply to a function 4 request is a
// ResponseMismatch reporting 3.
INSTANTIATE_TEST_SUITE_P(
    Tables, JudgeReplyTest,
    testing::Values(
        // Bits from the low bit of the first byte; only as many as asked (4), not the byte's 8.
        TJudgeCase{
            "CoilsFourOfAByte", Reply(1, {1, 1, 0b1010'0101}), 1, TReplyVerdict::Success, 0, {1, 0, 1, 0}},
        TJudgeCase{"DiscreteOverTwoBytes",
                   Reply(1, {2, 2, 0b1000'0110, 0b0000'0001}),
                   2,
                   TReplyVerdict::Success,
                   0,
                   {0, 1, 1, 0}},
        // A reply cut short carries only the bits of its bytes.
        TJudgeCase{"CoilsByteCountPastTheFrame", Reply(1, {1, 2}), 1, TReplyVerdict::Success, 0, kZero},
        TJudgeCase{"InputRegisters",
                   Reply(1, {4, 4, 0x12, 0x34, 0xFF, 0xFE}),
                   4,
                   TReplyVerdict::Success,
                   0,
                   {0x1234, 0xFFFE, 0, 0}},
        TJudgeCase{"CoilWriteEcho", Reply(1, {5, 0, 1, 0xFF, 0}), 5, TReplyVerdict::Success, 0, kZero},
        TJudgeCase{"CoilsException", Reply(1, {0x8F, 2}), 15, TReplyVerdict::ResponseError, 2, kZero},
        TJudgeCase{"InputRegistersAnsweredAsHolding", Reply(1, {3, 2, 0, 1}), 4,
                   TReplyVerdict::ResponseMismatch, 3, kZero}),
    [](const auto& info) { return info.param.Name; });

// The 11-word buffer sets how many bits are taken. 0xFF gives eight ones and the low bits of 0x07
// give three more, so RegistersTaken is 11 and every filler 9 is overwritten.
TEST(JudgeReplyTest, CountsTheBitsItTook) {
    std::vector<std::uint16_t> values(11, 9);
    const TReplyJudgement result = JudgeReply(Reply(1, {1, 2, 0xFF, 0x07}), kTid, 1, values);
    EXPECT_EQ(result.RegistersTaken, 11u);
    EXPECT_THAT(values, ElementsAreArray({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
}

} // namespace
} // namespace zq
