// RTU frames: the CRC, the request bytes and the look at the received stream.
#include "Crc16.h"
#include "ModbusFraming.h"
#include "RtuFrame.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <span>
#include <vector>

namespace zq {
namespace {

using testing::ElementsAre;
using Bytes = std::vector<std::uint8_t>;

// Each body's CRC is split into the byte sent first (crc & 0xFF) and the byte sent second (crc >>
// 8), and both are compared with the expected pair.
TEST(Crc16Test, MatchesPublishedFrames) {
    // Frames from the Modbus over serial line guide and a well-known example, CRC low byte first.
    struct TCase {
        Bytes Body;
        std::uint8_t Lo, Hi;
    };
    // The empty body leaves the register at its starting value 0xFFFF, which the bit-by-bit
    // reference below also returns for no bytes.
    const TCase cases[] = {
        {{0x01, 0x03, 0x00, 0x00, 0x00, 0x0A}, 0xC5, 0xCD},
        {{0x11, 0x03, 0x00, 0x6B, 0x00, 0x03}, 0x76, 0x87},
        {{0x01, 0x06, 0x00, 0x01, 0x00, 0x03}, 0x98, 0x0B},
        {{}, 0xFF, 0xFF},
    };
    for (const TCase& c : cases) {
        const std::uint16_t crc = ModbusCrc16(c.Body);
        EXPECT_EQ(crc & 0xFF, c.Lo);
        EXPECT_EQ(crc >> 8, c.Hi);
    }
}

// The reference lambda is the plain shift-and-xor definition, so any length where ModbusCrc16
// disagrees with it is reported by number.
TEST(Crc16Test, EveryLengthMatchesTheBitByBitDefinition) {
    // Lengths around and past the eight-byte steps, up to the longest RTU frame.
    const auto bitwise = [](std::span<const std::uint8_t> bytes) {
        // Each byte is xored into the low end, then eight right shifts follow; whenever the bit
        // shifted out is 1, the reflected Modbus polynomial 0xA001 is folded in.
        std::uint16_t crc = 0xFFFF;
        for (const std::uint8_t byte : bytes) {
            crc ^= byte;
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : static_cast<std::uint16_t>(crc >> 1);
        }
        return crc;
    };
    Bytes frame(256);
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<std::uint8_t>(i * 151 + 7);
    // The bound is inclusive, so both the empty span and the full 256 bytes are checked; ASSERT
    // stops at the first failing length.
    for (std::size_t length = 0; length <= frame.size(); ++length) {
        const std::span<const std::uint8_t> bytes(frame.data(), length);
        ASSERT_EQ(ModbusCrc16(bytes), bitwise(bytes)) << "length " << length;
    }
}

// A request is the unit id, the function code, the big-endian address and the big-endian quantity
// or value, then the CRC low byte first.
TEST(RtuFrameTest, BuildsRequestsAsUnitPduAndCrc) {
    // For a read only the span's size counts: ten zeros give the quantity 0x000A.
    const std::uint16_t ten[10] = {};
    EXPECT_THAT(BuildRtuRequest(1, TModBusFunction::ReadHoldingRegisters, 0, ten).View(),
                ElementsAre(0x01, 0x03, 0x00, 0x00, 0x00, 0x0A, 0xC5, 0xCD));
    // A single-register write puts the one value where a read puts the quantity: 3 becomes 0x00,
    // 0x03.
    const std::uint16_t three[] = {3};
    EXPECT_THAT(BuildRtuRequest(1, TModBusFunction::WriteSingleRegister, 1, three).View(),
                ElementsAre(0x01, 0x06, 0x00, 0x01, 0x00, 0x03, 0x98, 0x0B));
    // 17 and 16 are the unit and the function code; then address 0x0100, quantity 1, byte count 2,
    // value 0x0003 and two CRC bytes make 11.
    const TModBusFrame many = BuildRtuRequest(17, TModBusFunction::WriteMultipleRegisters, 0x100, three);
    ASSERT_EQ(many.Size, 11u);
    EXPECT_THAT(many.View().first(9), ElementsAre(17, 16, 0x01, 0x00, 0x00, 0x01, 0x02, 0x00, 0x03));
    EXPECT_TRUE(RtuCrcChecks(many.View()));
}

TEST(RtuFrameTest, ReplySizesComeFromTheRequest) {
    std::array<std::uint16_t, 125> values{};
    // The expected size is the whole reply with unit id and CRC: a read of 125 registers is 3
    // header bytes plus 250 data bytes plus 2 CRC bytes, 255.
    EXPECT_EQ(RtuReplySize(BuildRtuRequest(1, TModBusFunction::ReadHoldingRegisters, 0, values).View()), 255u);
    // A single write's reply echoes the eight-byte request, whatever values are passed.
    EXPECT_EQ(RtuReplySize(BuildRtuRequest(1, TModBusFunction::WriteSingleRegister, 0, values).View()), 8u);
    // A multiple write's reply echoes only address and quantity, so it is 8 bytes for three
    // registers as for any count.
    EXPECT_EQ(RtuReplySize(BuildRtuRequest(1, TModBusFunction::WriteMultipleRegisters, 0,
                                           std::span(values).first(3))
                               .View()),
              8u);
    // Bits: one byte per eight coils or inputs, begun bytes counted.
    EXPECT_EQ(RtuReplySize(BuildRtuRequest(1, TModBusFunction::ReadCoils, 0, std::span(values).first(9)).View()),
              7u);
    // Eight inputs fit one data byte, 3 + 1 + 2 = 6; the nine coils above need two, hence 7.
    EXPECT_EQ(
        RtuReplySize(BuildRtuRequest(1, TModBusFunction::ReadDiscreteInputs, 0, std::span(values).first(8)).View()),
        6u);
    EXPECT_EQ(RtuReplySize(BuildRtuRequest(1, TModBusFunction::ReadInputRegisters, 0, values).View()), 255u);
    EXPECT_EQ(RtuReplySize(BuildRtuRequest(1, TModBusFunction::WriteSingleCoil, 0, values).View()), 8u);
    EXPECT_EQ(RtuReplySize(BuildRtuRequest(1, TModBusFunction::WriteMultipleCoils, 0, values).View()), 8u);
}

// Appends the CRC low byte first, the order the frames above carry it.
Bytes WithCrc(Bytes frame) {
    const std::uint16_t crc = ModbusCrc16(frame);
    frame.push_back(crc & 0xFF);
    frame.push_back(crc >> 8);
    return frame;
}

// Coils and inputs come back as bits; a write of coils is known by its echoed address and quantity.
TEST(RtuFrameTest, TakesBitsAndKnowsACoilWriteByItsEcho) {
    std::array<std::uint16_t, 10> values{};
    const TModBusFrame read = BuildRtuRequest(1, TModBusFunction::ReadCoils, 4, values);
    // Byte count 2, bits least significant first: 0b1000'0001 sets coils 0 and 7, and 0b10 sets
    // coil 9, the second bit of the second byte.
    const Bytes reply = WithCrc({0x01, 0x01, 0x02, 0b1000'0001, 0b10});
    const TReceiveStep step = ExamineRtuReply(reply, read.View(), values);
    ASSERT_EQ(step.Judgement.Verdict, TReplyVerdict::Success);
    // RegistersTaken counts the ten coils, not the two data bytes.
    EXPECT_EQ(step.Judgement.RegistersTaken, 10u);
    EXPECT_THAT(values, ElementsAre(1, 0, 0, 0, 0, 0, 0, 1, 0, 1));

    const std::uint16_t coils[] = {1, 0, 1};
    const TModBusFrame write = BuildRtuRequest(1, TModBusFunction::WriteMultipleCoils, 4, coils);
    // A write reply carries no data, so an empty value span is passed.
    EXPECT_EQ(ExamineRtuReply(WithCrc({0x01, 0x0F, 0x00, 0x04, 0x00, 0x03}), write.View(), {}).Judgement.Verdict,
              TReplyVerdict::Success);
    // Another quantity: the late reply of another write, passed over.
    EXPECT_EQ(ExamineRtuReply(WithCrc({0x01, 0x0F, 0x00, 0x04, 0x00, 0x02}), write.View(), {}).Judgement.Verdict,
              TReplyVerdict::Dropped);
}

// A few looks at a stream, step by step, as the client takes them.
// A device identification reply tells its length object by object; the PDU handed on is the
// reply without unit id and CRC.
TEST(RtuFrameTest, AnIdentificationReplyIsWholeOnceItsLastObjectAndCrcCame) {
    // Seven bytes: unit, function 43, MEI type 14, the two bytes from 0x0100 and the two CRC
    // bytes.
    const TModBusFrame request = BuildRtuRequest(7, TModBusFunction::ReadDeviceIdentification, 0x0100, {});
    ASSERT_EQ(request.Size, 7u);
    // After unit 7, 43, 14 and four header bytes comes the object count 2, then object 0 with
    // length 2 ('V', 'Q') and object 1 with length 1 ('P').
    Bytes body{7, 43, 14, 1, 1, 0, 0, 2, 0, 2, 'V', 'Q', 1, 1, 'P'};
    const Bytes reply = [&] {
        Bytes framed = body;
        const std::uint16_t crc = ModbusCrc16(body);
        framed.push_back(static_cast<std::uint8_t>(crc & 0xFF));
        framed.push_back(static_cast<std::uint8_t>(crc >> 8));
        return framed;
    }();
    // Every proper prefix lacks bytes: the length is only known once each object's length byte has
    // come, and the CRC follows the last object.
    for (std::size_t size = 1; size < reply.size(); ++size)
        EXPECT_EQ(ClassifyRtuCandidate(std::span(reply).first(size), request.View()).Kind,
                  TRtuCandidate::Incomplete)
            << size;
    const TRtuCandidateResult whole = ClassifyRtuCandidate(reply, request.View());
    EXPECT_EQ(whole.Kind, TRtuCandidate::Good);
    EXPECT_EQ(whole.Size, reply.size());
    const IModbusFraming& framing = FramingFor(TModbusProtocol::Rtu);
    EXPECT_THAT(framing.PduOf(reply), ElementsAre(43, 14, 1, 1, 0, 0, 2, 0, 2, 'V', 'Q', 1, 1, 'P'));

    Bytes otherMei = reply;
    // Changing the MEI type also spoils the CRC, yet the verdict is NotOurs, so the match against
    // the request is judged before the CRC.
    otherMei[2] = 13;
    EXPECT_EQ(ClassifyRtuCandidate(otherMei, request.View()).Kind, TRtuCandidate::NotOurs);
    Bytes badCrc = reply;
    // Only the CRC's last byte differs here, so the frame matches the request and fails only its
    // check.
    badCrc.back() ^= 0xFF;
    EXPECT_EQ(ClassifyRtuCandidate(badCrc, request.View()).Kind, TRtuCandidate::BadCrc);
}

TEST(RtuFrameTest, ExaminesTheStreamByteByByteUntilTheReply) {
    std::array<std::uint16_t, 2> values{};
    const TModBusFrame request = BuildRtuRequest(1, TModBusFunction::ReadHoldingRegisters, 0, values);
    // Byte count 4 carries the two registers 0x000A and 0x000B.
    Bytes reply = {0x01, 0x03, 0x04, 0x00, 0x0A, 0x00, 0x0B};
    const std::uint16_t crc = ModbusCrc16(reply);
    reply.push_back(crc & 0xFF);
    reply.push_back(crc >> 8);
    Bytes bad = reply;
    bad.back() ^= 0xFF;

    Bytes stream = {0x00, 0x07};
    stream.insert(stream.end(), bad.begin(), bad.end());
    stream.insert(stream.end(), reply.begin(), reply.end());

    std::vector<TReplyVerdict> verdicts;
    std::span<const std::uint8_t> rest(stream);
    // Each step is fed what is left after the previous one's Consume; the whole stream is present,
    // so no step should need more bytes.
    for (;;) {
        const TReceiveStep step = ExamineRtuReply(rest, request.View(), values);
        ASSERT_FALSE(step.NeedMore);
        verdicts.push_back(step.Judgement.Verdict);
        if (step.Judgement.Verdict == TReplyVerdict::Success) {
            // At Success the rest must be exactly the good reply, so the stray bytes and the
            // spoiled copy were all consumed before it.
            EXPECT_EQ(rest.size(), reply.size());
            break;
        }
        rest = rest.subspan(step.Consume);
    }
    EXPECT_THAT(verdicts, ElementsAre(TReplyVerdict::Dropped, TReplyVerdict::CrcError, TReplyVerdict::Dropped,
                                      TReplyVerdict::Success));
    EXPECT_THAT(values, ElementsAre(10, 11));
    // Five of nine bytes cannot be judged yet.
    EXPECT_TRUE(ExamineRtuReply(std::span(reply).first(5), request.View(), values).NeedMore);
}

} // namespace
} // namespace zq
