/*
 * Checks two functions. ParseRequest splits a Modbus TCP frame into transaction, unit, function
 * and data. Serve runs a parsed request against a SimDevice at a time in seconds and returns the
 * reply frame, the exception code (0 when served) and the register range touched. ServeTest keeps
 * a device with holding registers 10..19 and 100, builds frames with Frame and checks stored
 * values through Values. The parameterized cases check that every refusal answers with a 9-byte
 * exception frame and writes nothing.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ModbusService.h"

namespace zq::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// A request frame: transaction 0x0102, protocol 0, Length from the PDU, unit 9.
Bytes Frame(const Bytes& pdu, std::uint16_t protocol = 0) {
    // Length counts the unit byte plus the PDU, hence size + 1; for example, a 5-byte PDU gives
    // 0x00 0x06.
    Bytes frame = {0x01,
                   0x02,
                   static_cast<std::uint8_t>(protocol >> 8),
                   static_cast<std::uint8_t>(protocol),
                   static_cast<std::uint8_t>((pdu.size() + 1) >> 8),
                   static_cast<std::uint8_t>(pdu.size() + 1),
                   9};
    frame.insert(frame.end(), pdu.begin(), pdu.end());
    return frame;
}

TEST(ParseRequest, SplitsHeaderFunctionAndData) {
    const Bytes frame = Frame({6, 0, 7, 0x12, 0x34});
    const SimRequest request = ParseRequest(frame);
    EXPECT_EQ(request.transaction, 0x0102);
    EXPECT_EQ(request.unit, 9);
    EXPECT_TRUE(request.hasFunction);
    EXPECT_EQ(request.function, 6);
    EXPECT_THAT(request.data, ElementsAre(0, 7, 0x12, 0x34));

    // Length 1 covers only the unit byte, so this frame carries no function code.
    const Bytes probe = {0, 5, 0, 0, 0, 1, 0};
    EXPECT_FALSE(ParseRequest(probe).hasFunction);
}

// The device: registers 10..19 and 100..100 only.
class ServeTest : public ::testing::Test {
protected:
    ServiceResult Run(const Bytes& pdu) {
        frame_ = Frame(pdu);
        return Serve(ParseRequest(frame_), device_, 0.0);
    }
    std::vector<std::uint16_t> Values(std::uint16_t first, std::size_t count) {
        std::vector<std::uint16_t> values(count);
        device_.Read(first, values, 0.0);
        return values;
    }

    SimDevice device_ = SimDevice::Described({{10, 19}, {100, 100}}, {});
    Bytes frame_;
};

TEST_F(ServeTest, WritesAreStoredAndReadBack) {
    const auto single = Run({6, 0, 12, 0xBE, 0xEF});
    EXPECT_EQ(single.exception, 0);
    // A single write is answered by echoing its PDU; Length 6 covers unit, function and four
    // bytes.
    EXPECT_THAT(single.reply, ElementsAre(1, 2, 0, 0, 0, 6, 9, 6, 0, 12, 0xBE, 0xEF));

    const auto multiple = Run({16, 0, 13, 0, 2, 4, 0x00, 0x01, 0xFF, 0xFE});
    EXPECT_EQ(multiple.exception, 0);
    EXPECT_THAT(multiple.reply, ElementsAre(1, 2, 0, 0, 0, 6, 9, 16, 0, 13, 0, 2));

    const auto read = Run({3, 0, 12, 0, 3});
    EXPECT_EQ(read.exception, 0);
    // Three registers give byte count 6 and Length 9 (unit, function, count byte and six data
    // bytes); the values are those written at 12 and at 13..14.
    EXPECT_THAT(read.reply, ElementsAre(1, 2, 0, 0, 0, 9, 9, 3, 6, 0xBE, 0xEF, 0x00, 0x01, 0xFF, 0xFE));
    EXPECT_TRUE(read.hasRange);
    EXPECT_EQ(read.first, 12);
    EXPECT_EQ(read.count, 3);
}

TEST_F(ServeTest, ReadsOfTheWholeLimitAnswerEveryRegister) {
    SimDevice all = SimDevice::AllRegisters();
    frame_ = Frame({3, 0xFF, 0x83, 0, 125}); // 65411..65535, the last register included
    const auto result = Serve(ParseRequest(frame_), all, 0.0);
    EXPECT_EQ(result.exception, 0);
    // Nine bytes of header, function and byte count, then 125 registers of two bytes each.
    EXPECT_EQ(result.reply.size(), 9u + 250u);
    EXPECT_EQ(result.reply[8], 250);
}

struct RefusedCase {
    std::string name;
    Bytes pdu;
    std::uint8_t exception;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class ServeRefusedTest : public ServeTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(ServeRefusedTest, WithTheExceptionAndNothingWritten) {
    const auto before = Values(10, 10);
    const auto result = Run(GetParam().pdu);
    EXPECT_EQ(result.exception, GetParam().exception);
    ASSERT_EQ(result.reply.size(), 9u);
    // Exception replies keep transaction, protocol and unit, with Length 3 for unit, function and
    // code.
    EXPECT_THAT(Bytes(result.reply.begin(), result.reply.begin() + 7), ElementsAre(1, 2, 0, 0, 0, 3, 9));
    // The function code comes back with its top bit set, so 3 becomes 0x83.
    EXPECT_EQ(result.reply[7], GetParam().pdu[0] | 0x80);
    EXPECT_EQ(result.reply[8], GetParam().exception);
    // Registers 10..19 are compared before and after, so a refused write that still stored values
    // fails.
    EXPECT_EQ(Values(10, 10), before);
}

// Code 1 is for an unknown function. Code 3 is for malformed counts or values: 2001 coils, 0 or
// 126 registers to read, 124 to write, or byte counts that disagree with the quantity. Code 2 is
// for addresses outside the described registers, such as 19..100 crossing the gap between groups.
INSTANTIATE_TEST_SUITE_P(
    Cases, ServeRefusedTest,
    ::testing::Values(RefusedCase{"ReadInputRegistersOfADeviceWithoutThem", {4, 0, 10, 0, 1}, 2},
                      RefusedCase{"MaskWriteRegister", {22, 0, 10, 0xFF, 0, 0, 0}, 1},
                      RefusedCase{"WriteCoilNeitherOnNorOff", {5, 0, 10, 0x12, 0x34}, 3},
                      RefusedCase{"WriteCoilsByteCountWrong", {15, 0, 10, 0, 9, 1, 0xFF}, 3},
                      RefusedCase{"ReadCoils2001", {1, 0, 0, 0x07, 0xD1}, 3},
                      RefusedCase{"ReadZeroRegisters", {3, 0, 10, 0, 0}, 3},
                      RefusedCase{"Read126Registers", {3, 0, 10, 0, 126}, 3},
                      RefusedCase{"ReadWithoutQuantity", {3, 0, 10}, 3},
                      RefusedCase{"Write124Registers", {16, 0, 10, 0, 124, 248}, 3},
                      RefusedCase{"WriteByteCountWrong", {16, 0, 10, 0, 1, 4, 0, 1, 0, 2}, 3},
                      RefusedCase{"WriteValuesMissing", {16, 0, 10, 0, 2, 4, 0, 1}, 3},
                      RefusedCase{"WriteSingleShort", {6, 0, 10, 0}, 3},
                      RefusedCase{"ReadBeforeTheGroup", {3, 0, 9, 0, 1}, 2},
                      RefusedCase{"ReadAcrossTheGroupEnd", {3, 0, 18, 0, 3}, 2},
                      RefusedCase{"ReadBetweenGroups", {3, 0, 19, 0, 82}, 2},
                      RefusedCase{"WriteSingleOutside", {6, 0, 20, 0, 1}, 2},
                      RefusedCase{"WriteMultipleAcrossTheEnd", {16, 0, 19, 0, 2, 4, 0, 1, 0, 2}, 2},
                      RefusedCase{"ReadPast65535", {3, 0xFF, 0xFF, 0, 2}, 2}),
    [](const auto& info) { return info.param.name; });

// Input registers 0..3 and coils 5..14 described; discrete inputs from the pattern.
TEST(ServeTables, ReadsEachTableAndWritesCoilsPackedLowBitFirst) {
    SimDevice device =
        SimDevice::Described({{0, 3, TModBusTable::InputRegisters}, {5, 14, TModBusTable::Coils}}, {});
    // Set directly through the table argument, since Modbus has no function that writes input
    // registers.
    const std::uint16_t inputs[] = {0x4120, 0};
    device.Write(0, inputs, 0.0, TModBusTable::InputRegisters);
    const auto serve = [&](const Bytes& pdu) {
        const Bytes frame = Frame(pdu);
        return Serve(ParseRequest(frame), device, 0.0);
    };
    // Drops the 7-byte header so that only the function and data are compared.
    const auto tail = [](const ServiceResult& r) { return Bytes(r.reply.begin() + 7, r.reply.end()); };

    EXPECT_THAT(tail(serve({4, 0, 0, 0, 2})), ElementsAre(4, 4, 0x41, 0x20, 0, 0));
    EXPECT_EQ(serve({3, 0, 0, 0, 1}).exception, 2); // no holding registers described
    // Coils 5..14 are packed low bit first: the first byte turns on 5, 7 and 12, and bit 1 of the
    // second byte turns on 14 (bit 0 would be 13).
    EXPECT_THAT(tail(serve({15, 0, 5, 0, 10, 2, 0b1000'0101, 0b10})), ElementsAre(15, 0, 5, 0, 10));
    // FF00 turns coil 6 on, and the reply echoes the request.
    EXPECT_THAT(tail(serve({5, 0, 6, 0xFF, 0})), ElementsAre(5, 0, 6, 0xFF, 0));
    // 5, 6, 7 and 12 on, 14 on; read as 10 coils in two bytes.
    EXPECT_THAT(tail(serve({1, 0, 5, 0, 10})), ElementsAre(1, 2, 0b1000'0111, 0b10));
    // Coils 14..15 run past 14, the last described coil.
    EXPECT_EQ(serve({1, 0, 14, 0, 2}).exception, 2);
    // Discrete inputs: every third one on.
    EXPECT_THAT(tail(serve({2, 0, 0, 0, 10})), ElementsAre(2, 2, 0b0100'1001, 0b10));
}

TEST(ServeAllRegisters, RefusesOnlyWhatRunsPastTheLastRegister) {
    SimDevice all = SimDevice::AllRegisters();
    Bytes frame = Frame({16, 0xFF, 0xFF, 0, 2, 4, 0, 1, 0, 2});
    // Two registers from 65535 would need address 65536, so that write is refused with 2; a single
    // write at 65535 is served.
    EXPECT_EQ(Serve(ParseRequest(frame), all, 0.0).exception, 2);
    frame = Frame({6, 0xFF, 0xFF, 0, 1});
    EXPECT_EQ(Serve(ParseRequest(frame), all, 0.0).exception, 0);
}

} // namespace
} // namespace zq::sim
