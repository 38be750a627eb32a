// TModBusClient speaking RTU over TCP to a scripted peer on loopback.
#include "ClientFixture.h"
#include "FakeModbusServer.h"
#include "ModBusClient.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <functional>
#include <string>
#include <vector>

namespace zq {
namespace {

using namespace zq::test;
using testing::ElementsAre;
using testing::ElementsAreArray;

// Runs the shared client fixture over RTU framing. BaseRegister 0 sends register numbers
// unchanged; the test that sets BaseRegister 1 shows 0x6C going out as 0x6B.
class RtuClientTest : public ModBusClientTest {
protected:
    RtuClientTest() : ModBusClientTest(TFakeFraming::Rtu) {
        Client.Protocol = TModbusProtocol::Rtu;
        // Every case that ends without a good reply waits this long: keep it short.
        Client.TimeOut = 300;
        Client.BaseRegister = 0;
    }
};

// Puts two frames back to back so the peer sends them in one piece.
TBytes Joined(TBytes first, const TBytes& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Spoils the last byte, which belongs to the CRC. XOR with a nonzero constant always changes it.
TBytes WithCrcOff(TBytes frame) {
    frame.back() ^= 0x5A;
    return frame;
}

// An RTU frame starts with the unit id, so a reply built from the rewritten request appears to
// come from that unit.
TBytes FromUnit(TBytes request, std::uint8_t unit) {
    request[0] = unit;
    return request;
}

// A good reply to a read, carrying 1, 2, 3, 4.
TBytes FourRegisters(const TBytes& request) {
    return RtuReadReply(request, {1, 2, 3, 4});
}

// Selects which client call a wire row makes.
enum class TRequest { Read4, Write6, Write16 };

// One wire row: the peer's scripted answer, whether the call should succeed, the words read, and
// the event strings the fixture records.
struct TRtuWireCase {
    std::string Name;
    TRequest Request;
    TFakeStep Answer;
    bool Ok;
    std::vector<std::uint16_t> Values; // Read4
    std::vector<std::string> Events;
    friend void PrintTo(const TRtuWireCase& c, std::ostream* os) { *os << c.Name; }
};

class RtuWireCaseTest : public RtuClientTest, public testing::WithParamInterface<TRtuWireCase> {};

// Each case is followed by a read that must be answered and judged normally: nothing of the
// case's bytes may be left over for it.
TEST_P(RtuWireCaseTest, JudgesTheReplyAndTheNextRequestGoesThrough) {
    const TRtuWireCase& c = GetParam();
    // The case's answer is scripted first, and the reply to the follow-up read comes second,
    // carrying a single 7.
    Server.Then(c.Answer);
    Server.Then([](const TBytes& r) { return Reply(RtuReadReply(r, {7})); });
    Client.Connect(1000);
    bool ok = false;
    const std::uint16_t one[] = {0x1234};
    switch (c.Request) {
    case TRequest::Read4:
        ok = Read(10, 4);
        EXPECT_THAT(Values, ElementsAreArray(c.Values));
        break;
    case TRequest::Write6:
        ok = Client.WriteRegister(10, 0x1234);
        break;
    case TRequest::Write16:
        ok = Client.WriteRegisters(10, one);
        break;
    }
    EXPECT_EQ(ok, c.Ok);
    EXPECT_THAT(Events, ElementsAreArray(c.Events));
    ExpectTheNextReadClean();
}

const std::vector<std::uint16_t> kFour = {1, 2, 3, 4};
const std::vector<std::uint16_t> kNone = {0, 0, 0, 0};

INSTANTIATE_TEST_SUITE_P(
    Wire, RtuWireCaseTest,
    testing::Values(
        TRtuWireCase{"ReadInOnePiece", TRequest::Read4, [](const TBytes& r) { return Reply(FourRegisters(r)); },
                     true, kFour, {}},
        TRtuWireCase{"ReadInTwoPieces", TRequest::Read4,
                     [](const TBytes& r) { return InPieces(FourRegisters(r), {3}, 30); }, true, kFour, {}},
        TRtuWireCase{"ReadInThreePieces", TRequest::Read4,
                     [](const TBytes& r) { return InPieces(FourRegisters(r), {1, 11}, 30); }, true, kFour, {}},
        TRtuWireCase{"WrongCrc", TRequest::Read4,
                     [](const TBytes& r) { return Reply(WithCrcOff(FourRegisters(r))); }, false, kNone,
                     {"crc"}},
        TRtuWireCase{"WrongCrcThenTheRightReply", TRequest::Read4,
                     [](const TBytes& r) {
                         // A frame with a bad CRC arrives, then the good one after 30 ms. The row
                         // expects success and no events, so the corrupt frame is passed over
                         // while the client keeps waiting.
                         return TFakeActions{Send(WithCrcOff(FourRegisters(r))), Pause(30), Send(FourRegisters(r))};
                     },
                     true, kFour, {}},
        TRtuWireCase{"StrayBytesBeforeTheReply", TRequest::Read4,
                     [](const TBytes& r) { return Reply(Joined({0x00, 0xFF, 0x01, 0x03}, FourRegisters(r))); },
                     true, kFour, {}},
        TRtuWireCase{"ReplyFromAnotherUnit", TRequest::Read4,
                     [](const TBytes& r) { return Reply(FourRegisters(FromUnit(r, 2))); }, false, kNone,
                     {"timeout"}},
        TRtuWireCase{"AnotherUnitThenOurs", TRequest::Read4,
                     [](const TBytes& r) {
                         // Unit 2's reply of 9s comes first. The row expects our 1, 2, 3, 4, so
                         // the foreign frame must be skipped.
                         return Reply(Joined(RtuReadReply(FromUnit(r, 2), {9, 9, 9, 9}), FourRegisters(r)));
                     },
                     true, kFour, {}},
        TRtuWireCase{"AnotherRequestsLengthThenOurs", TRequest::Read4,
                     [](const TBytes& r) { return Reply(Joined(RtuReadReply(r, {9}), FourRegisters(r))); }, true,
                     kFour, {}},
        TRtuWireCase{"ExceptionReply", TRequest::Read4,
                     [](const TBytes& r) { return Reply(RtuExceptionReply(r, 2)); }, false, kNone, {"error 3 2"}},
        TRtuWireCase{"ExceptionInPieces", TRequest::Write16,
                     [](const TBytes& r) { return InPieces(RtuExceptionReply(r, 11), {2}, 30); }, false, {},
                     {"error 16 11"}},
        TRtuWireCase{"Function6Reply", TRequest::Write6, [](const TBytes& r) { return Reply(RtuWriteReply(r)); },
                     true, {}, {}},
        TRtuWireCase{"Function16Reply", TRequest::Write16,
                     [](const TBytes& r) { return InPieces(RtuWriteReply(r), {4}, 30); }, true, {}, {}},
        TRtuWireCase{"AnotherRegistersEchoThenOurs", TRequest::Write6,
                     [](const TBytes& r) {
                         // Byte 3 is the low byte of the address, so register 10 becomes 11. The
                         // first echo therefore names another register and must be passed over
                         // before ours.
                         TBytes other = r;
                         other[3] ^= 1;
                         return Reply(Joined(RtuWriteReply(other), RtuWriteReply(r)));
                     },
                     true, {}, {}},
        TRtuWireCase{"ReplyFollowedByGarbage", TRequest::Read4,
                     [](const TBytes& r) { return Reply(Joined(FourRegisters(r), {0x01, 0x03, 0x02})); }, true,
                     kFour, {}}),
    [](const testing::TestParamInfo<TRtuWireCase>& info) { return info.param.Name; });

// With UnitID 0x11 and BaseRegister 1, register 0x6C goes out as address 0x6B. The frame is unit,
// function 3, address, count 2 and two CRC bytes, with no header.
TEST_F(RtuClientTest, SendsUnitPduAndCrcWithoutAHeader) {
    Server.Then([](const TBytes& r) { return Reply(RtuReadReply(r, {10, 11})); });
    Client.UnitID = 0x11;
    Client.BaseRegister = 1;
    Client.Connect(1000);
    ASSERT_TRUE(Read(0x6C, 2));
    EXPECT_THAT(Server.Requests(), ElementsAre(ElementsAreArray({0x11, 0x03, 0x00, 0x6B, 0x00, 0x02, 0xB7, 0x47})));
    EXPECT_THAT(Values, ElementsAre(10, 11));
}

// The reply of a request that timed out comes while the client is idle: it must not pass for the
// reply of the next request, which has the same shape.
TEST_F(RtuClientTest, DropsALateReplyThatArrivedBeforeTheNextRequest) {
    // The first reply comes 400 ms after its request, past the 100 ms timeout. Readable waits
    // until those late bytes reach the client, so the second read starts with them already
    // buffered and must still return 3, 4.
    Server.Then([](const TBytes& r) { return TFakeActions{Pause(400), Send(RtuReadReply(r, {1, 2}))}; });
    Server.Then([](const TBytes& r) { return Reply(RtuReadReply(r, {3, 4})); });
    Client.Connect(1000);
    Client.TimeOut = 100;
    EXPECT_FALSE(Read(1, 2));
    EXPECT_THAT(Events, ElementsAre("timeout"));
    ASSERT_TRUE(Client.Readable(3000)) << "the late reply came";
    Events.clear();
    Client.TimeOut = 2000;
    ASSERT_TRUE(Read(1, 2));
    EXPECT_THAT(Values, ElementsAre(3, 4));
    EXPECT_THAT(Events, ElementsAre());
}

// The late reply of a timed-out write arrives after the next write was sent, just before its
// reply: the echo tells them apart.
TEST_F(RtuClientTest, SkipsALateReplyArrivingBeforeTheNextRequestsReply) {
    // firstRequest is captured by reference and filled after the first write times out, before the
    // second write is sent. This lets the second step echo the unanswered write ahead of the new
    // echo.
    TBytes firstRequest;
    Server.Then(Silence());
    Server.Then([&firstRequest](const TBytes& r) { return Reply(Joined(RtuWriteReply(firstRequest), RtuWriteReply(r))); });
    Client.Connect(1000);
    Client.TimeOut = 100;
    EXPECT_FALSE(Client.WriteRegister(5, 111));
    firstRequest = Server.Requests().at(0);
    Client.TimeOut = 2000;
    EXPECT_TRUE(Client.WriteRegister(6, 222));
    // Only the first write's timeout is expected; the stale echo that comes before the second
    // reply raises no event.
    EXPECT_THAT(Events, ElementsAre("timeout"));
}

} // namespace
} // namespace zq
