// TModBusClient against a scripted peer on loopback.
#include "ModBusClient.h"

#include "ClientFixture.h"
#include "FakeModbusServer.h"
#include "RefusedPort.h"
#include "StalledPort.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace zq {
namespace {

using namespace zq::test;
using testing::ElementsAre;
using testing::ElementsAreArray;
using Clock = std::chrono::steady_clock;

// Builds a step that answers a read request with the given values. tidOffset shifts the reply's
// transaction id, so -1 makes a stale reply to the previous request.
TFakeStep Answer(std::vector<std::uint16_t> values, int tidOffset = 0) {
    return [=](const TBytes& request) { return Reply(ReadReply(request, values, tidOffset)); };
}

TEST_F(ModBusClientTest, ReadsRegistersWithTheWireAddressAndFirstTransactionId) {
    Server.Then(Answer({10, 20, 0xFFFF}));
    Client.BaseRegister = 1;
    Client.Connect(1000);
    ASSERT_TRUE(Read(101, 3));
    EXPECT_THAT(Values, ElementsAre(10, 20, 0xFFFF));
    // The bytes are transaction id 1, protocol 0 and length 6, then unit 1 and function 3. Then
    // come address 100 (register 101 minus BaseRegister 1) and count 3.
    EXPECT_THAT(Server.Requests(), ElementsAre(ElementsAreArray({0, 1, 0, 0, 0, 6, 1, 3, 0, 100, 0, 3})));
    EXPECT_TRUE(Events.empty());
    EXPECT_GE(Waits, 3); // around the connect and at least one pass of the wait
}

TEST_F(ModBusClientTest, SubtractsTheBaseRegisterModulo65536) {
    struct TCase {
        std::uint16_t Register, Base, Address;
    };
    // The subtraction is done in 16 bits: register 0 with base 1 wraps to 65535, and 40001 with
    // base 40001 gives 0.
    const TCase cases[] = {{1, 1, 0}, {0, 1, 65535}, {40001, 40001, 0}, {5, 0, 5}};
    Client.Connect(1000);
    for (const TCase& c : cases) {
        // Each write needs its own scripted answer, so one is queued just before each call.
        Server.Then([](const TBytes& request) { return Reply(WriteReply(request)); });
        Client.BaseRegister = c.Base;
        EXPECT_TRUE(Client.WriteRegister(c.Register, 7));
        EXPECT_EQ(AddressOf(Server.Requests().back()), c.Address) << c.Register << " base " << c.Base;
    }
}

TEST_F(ModBusClientTest, WritesWithFunctions6And16) {
    Server.Then([](const TBytes& request) { return Reply(WriteReply(request)); });
    Server.Then([](const TBytes& request) { return Reply(WriteReply(request)); });
    Client.BaseRegister = 0;
    Client.Connect(1000);
    EXPECT_TRUE(Client.WriteRegister(9, 0xABCD));
    const std::uint16_t values[] = {0x1234};
    EXPECT_TRUE(Client.WriteRegisters(10, values));
    // Function 6 carries the address and the value. Function 16 adds count 1 and byte count 2
    // before the value, which makes the MBAP length 9. The transaction ids run 1, then 2.
    EXPECT_THAT(Server.Requests(),
                ElementsAre(ElementsAreArray({0, 1, 0, 0, 0, 6, 1, 6, 0, 9, 0xAB, 0xCD}),
                            ElementsAreArray({0, 2, 0, 0, 0, 9, 1, 16, 0, 10, 0, 1, 2, 0x12, 0x34})));
}

// A gateway forwards serial bytes as they come: the reply must be joined by its MBAP Length.
class PiecesTest : public ModBusClientTest, public testing::WithParamInterface<std::vector<std::size_t>> {};

TEST_P(PiecesTest, JoinsAReplyThatArrivesInPieces) {
    Server.Then([](const TBytes& request) {
        // GetParam gives the byte offsets where the reply is cut, with 30 ms between the pieces. 3
        // falls inside the MBAP header, 6 just before the unit id, and 10 inside the data.
        return InPieces(ReadReply(request, {1, 2, 3, 4}), GetParam(), 30);
    });
    Client.Connect(1000);
    ASSERT_TRUE(Read(1, 4));
    EXPECT_THAT(Values, ElementsAre(1, 2, 3, 4));
    EXPECT_TRUE(Events.empty());
}

INSTANTIATE_TEST_SUITE_P(Cuts, PiecesTest,
                         testing::Values(std::vector<std::size_t>{3}, std::vector<std::size_t>{6},
                                         std::vector<std::size_t>{10}, std::vector<std::size_t>{2, 9},
                                         std::vector<std::size_t>{6, 7}));

// Converters that are slightly off: each reply below is judged as the table says, and the
// request after it is answered and judged normally, with nothing left over from the first.
TBytes Joined(TBytes first, const TBytes& second) {
    // Appends extra bytes, such as padding or a second frame, after a reply.
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

TBytes WithLengthOff(TBytes frame, int delta) {
    // Bytes 4 and 5 hold the big-endian MBAP Length. A four-register reply has length 11 (unit,
    // function, byte count and 8 data bytes), so delta -1 writes 10.
    const int length = (frame[4] << 8 | frame[5]) + delta;
    frame[4] = static_cast<std::uint8_t>(length >> 8);
    frame[5] = static_cast<std::uint8_t>(length);
    return frame;
}

TBytes FourRegisters(const TBytes& request, int tidOffset = 0) {
    return ReadReply(request, {1, 2, 3, 4}, tidOffset);
}

// One sloppy-converter scenario: the bytes sent, whether Read succeeds, the values left in the
// buffer and the events recorded for the first request.
struct TWireCase {
    std::string Name;
    TBytes Greeting; // sent by the converter right after the connect
    TFakeStep Answer;
    bool Ok;
    std::vector<std::uint16_t> Values;
    std::vector<std::string> Events;
};

// Lets gtest name a case in its output by Name rather than by dumping its members.
void PrintTo(const TWireCase& c, std::ostream* os) {
    *os << c.Name;
}

class WireCaseTest : public ModBusClientTest, public testing::WithParamInterface<TWireCase> {};

TEST_P(WireCaseTest, JudgesTheReplyAndTheNextRequestGoesThrough) {
    const TWireCase& c = GetParam();
    Server.GreetWith(c.Greeting);
    Server.Then(c.Answer);
    // This one-register answer is queued after the case's answer. It serves the follow-up request
    // that ExpectTheNextReadClean makes.
    Server.Then(Answer({7}));
    Client.Connect(1000);
    // Set after Connect, so it bounds only the reads and gives the cases that wait for more bytes
    // a one-second limit.
    Client.TimeOut = 1000;
    EXPECT_EQ(Read(1, 4), c.Ok);
    EXPECT_THAT(Values, ElementsAreArray(c.Values));
    EXPECT_THAT(Events, ElementsAreArray(c.Events));
    ExpectTheNextReadClean();
}

const std::vector<std::uint16_t> kFour = {1, 2, 3, 4};

INSTANTIATE_TEST_SUITE_P(
    Sloppy, WireCaseTest,
    testing::Values(
        TWireCase{"PaddedByOneByte",
                  {},
                  [](const TBytes& r) { return Reply(Joined(FourRegisters(r), {0x55})); },
                  true,
                  kFour,
                  {}},
        TWireCase{"PaddedWithTheSerialCrc",
                  {},
                  [](const TBytes& r) {
                      // Two extra bytes follow a complete frame. The case expects the frame's
                      // Length to decide the reply and all four values to come back.
                      return Reply(Joined(FourRegisters(r), {0xC4, 0x3B}));
                  },
                  true,
                  kFour,
                  {}},
        TWireCase{"PaddedInALaterSegment",
                  {},
                  [](const TBytes& r) {
                      // The same two bytes arrive 30 ms later in their own segment. They must not
                      // count as the start of the next reply.
                      return TFakeActions{Send(FourRegisters(r)), Pause(30), Send({0xC4, 0x3B})};
                  },
                  true,
                  kFour,
                  {}},
        TWireCase{"LengthOneShort",
                  {},
                  [](const TBytes& r) { return Reply(WithLengthOff(FourRegisters(r), -1)); },
                  true,
                  kFour,
                  {}},
        TWireCase{"LengthOneShortWithTheLastByteLate",
                  {},
                  [](const TBytes& r) { return InPieces(WithLengthOff(FourRegisters(r), -1), {16}, 30); },
                  true,
                  {1, 2, 3, 0},
                  {}},
        TWireCase{"LengthOneLong",
                  {},
                  [](const TBytes& r) { return Reply(WithLengthOff(FourRegisters(r), 1)); },
                  true,
                  kFour,
                  {}},
        TWireCase{"LengthFarTooLong",
                  {},
                  [](const TBytes& r) { return Reply(WithLengthOff(FourRegisters(r), 0x300)); },
                  true,
                  kFour,
                  {}},
        TWireCase{"ExceptionWithLengthTwo",
                  {},
                  [](const TBytes& r) { return Reply(WithLengthOff(ExceptionReply(r, 2), -1)); },
                  false,
                  {0, 0, 0, 0},
                  {"error 3 2"}},
        TWireCase{"ExceptionPadded",
                  {},
                  [](const TBytes& r) {
                      // An exception reply with two extra bytes after it is still reported as
                      // exception 2 of function 3.
                      return Reply(Joined(ExceptionReply(r, 2), {0xC4, 0x3B}));
                  },
                  false,
                  {0, 0, 0, 0},
                  {"error 3 2"}},
        TWireCase{"AnotherFunctionPadded",
                  {},
                  [](const TBytes& r) {
                      // The reply carries function 4 with one register instead of the requested 3,
                      // so the read fails with a "function 3 4" event.
                      return Reply(Joined(ReplyTo(r, {4, 2, 0, 1}), {0xC4, 0x3B}));
                  },
                  false,
                  {0, 0, 0, 0},
                  {"function 3 4"}},
        TWireCase{"ShortFrameOfEightBytes",
                  {},
                  [](const TBytes& r) { return Reply(ReplyTo(r, {3})); },
                  false,
                  {0, 0, 0, 0},
                  {"error 3 5"}},
        TWireCase{"ShortFrameFromTheGateway",
                  {},
                  [](const TBytes& r) {
                      // ReplyTo with no data gives only the header and the function byte. Setting
                      // byte 6, the unit id, to 0 gives the frame this case expects to be reported
                      // as "error 3 4".
                      TBytes frame = ReplyTo(r, {});
                      frame[6] = 0;
                      return Reply(frame);
                  },
                  false,
                  {0, 0, 0, 0},
                  {"error 3 4"}},
        TWireCase{"StrayZerosAtConnect",
                  {0, 0, 0},
                  [](const TBytes& r) { return Reply(FourRegisters(r)); },
                  true,
                  kFour,
                  {}},
        TWireCase{"StrayBytesAtConnect",
                  {0x12, 0x34, 0},
                  [](const TBytes& r) { return Reply(FourRegisters(r)); },
                  true,
                  kFour,
                  {}},
        TWireCase{"OneStrayByteAtConnect",
                  {0xFF},
                  [](const TBytes& r) { return Reply(FourRegisters(r)); },
                  true,
                  kFour,
                  {}},
        TWireCase{"SplitInTwo",
                  {},
                  [](const TBytes& r) { return InPieces(FourRegisters(r), {5}, 30); },
                  true,
                  kFour,
                  {}},
        TWireCase{"SplitInThree",
                  {},
                  [](const TBytes& r) {
                      // The cuts at 3 and 9 split first the header and then the frame after it.
                      return InPieces(FourRegisters(r), {3, 9}, 30);
                  },
                  true,
                  kFour,
                  {}},
        TWireCase{"StaleThenRightInOneSegment",
                  {},
                  [](const TBytes& r) { return Reply(Joined(ReadReply(r, {9}, -1), FourRegisters(r))); },
                  true,
                  kFour,
                  {"tid 1 0"}},
        TWireCase{"StaleWithLengthOneLongThenRight",
                  {},
                  [](const TBytes& r) {
                      // Taken by its Length alone, the stale frame would swallow the first byte of
                      // the right frame. The case still expects the right values and a single "tid
                      // 1 0" event.
                      return Reply(Joined(WithLengthOff(ReadReply(r, {9}, -1), 1), FourRegisters(r)));
                  },
                  true,
                  kFour,
                  {"tid 1 0"}},
        TWireCase{"StalePaddedThenRightInPieces",
                  {},
                  [](const TBytes& r) {
                      // The stale frame is 11 bytes and the padding 2, so the cut at 13 falls just
                      // after the padding. The cut at 20 falls right after the right frame's MBAP
                      // header.
                      return InPieces(Joined(Joined(ReadReply(r, {9}, -1), {0xC4, 0x3B}), FourRegisters(r)),
                                      {13, 20}, 30);
                  },
                  true,
                  kFour,
                  {"tid 1 0"}},
        TWireCase{"ProtocolOneThenRight",
                  {},
                  [](const TBytes& r) {
                      TBytes bad = FourRegisters(r);
                      // Byte 3 is the low byte of the protocol id. A 1 there makes the frame
                      // non-Modbus, so it is skipped with no event and the good frame that arrives
                      // 30 ms later is taken.
                      bad[3] = 1;
                      return TFakeActions{Send(bad), Pause(30), Send(FourRegisters(r))};
                  },
                  true,
                  kFour,
                  {}}),
    [](const auto& info) { return info.param.Name; });

TEST_F(ModBusClientTest, SkipsAStaleReplyInTheSameSegmentAsTheRightOne) {
    Server.Then([](const TBytes& request) {
        // Transaction id 0 is a stale reply, and it arrives in the same write as the right reply
        // with id 1.
        TBytes both = ReadReply(request, {99}, -1);
        const TBytes right = ReadReply(request, {5});
        both.insert(both.end(), right.begin(), right.end());
        return Reply(both);
    });
    Client.Connect(1000);
    ASSERT_TRUE(Read(1, 1));
    EXPECT_THAT(Values, ElementsAre(5));
    EXPECT_THAT(Events, ElementsAre("tid 1 0"));
    // Offset 7 of the stale frame is its function code and offset 10 the low byte of its single
    // register.
    EXPECT_EQ(LastMismatchBuffer[7], 3);
    EXPECT_EQ(LastMismatchBuffer[10], 99);
}

TEST_F(ModBusClientTest, SkipsAStaleReplyThenAcceptsTheRightOneInALaterSegment) {
    Server.Then([](const TBytes& request) {
        // tidOffset 5 gives id 6, an id ahead of the expected one, and the event reports it as it
        // came.
        return TFakeActions{Send(ReadReply(request, {99}, 5)), Pause(30), Send(ReadReply(request, {6}))};
    });
    Client.Connect(1000);
    ASSERT_TRUE(Read(1, 1));
    EXPECT_THAT(Values, ElementsAre(6));
    EXPECT_THAT(Events, ElementsAre("tid 1 6"));
}

TEST_F(ModBusClientTest, JudgesAReplyThatCameAfterItsTimeOutAsStaleAtTheNextRequest) {
    Server.Then([](const TBytes& request) {
        // This reply comes 400 ms after the request, well past the 150 ms time-out. It is still
        // waiting in the socket when request 2 goes out, so it must be skipped as a stale id 1.
        return TFakeActions{Pause(400), Send(ReadReply(request, {1}))};
    });
    Server.Then(Answer({2}));
    Client.Connect(1000);
    Client.TimeOut = 150;
    EXPECT_FALSE(Read(1, 1));
    EXPECT_THAT(Events, ElementsAre("timeout"));
    Client.TimeOut = 3000;
    ASSERT_TRUE(Read(1, 1));
    EXPECT_THAT(Values, ElementsAre(2));
    // The second request carries id 2, so the late id 1 reply is reported as a mismatch before the
    // right answer is taken.
    EXPECT_THAT(Events, ElementsAre("timeout", "tid 2 1"));
}

TEST_F(ModBusClientTest, SkipsAFrameWithProtocolOneAndTakesTheRightOneAfterIt) {
    // Protocol id 1 with the right transaction id, then (later) the right reply.
    Server.Then([](const TBytes& request) {
        TBytes bad = ReadReply(request, {7});
        bad[3] = 1;
        return TFakeActions{Send(bad), Pause(30), Send(ReadReply(request, {8}))};
    });
    Client.Connect(1000);
    ASSERT_TRUE(Read(1, 1));
    EXPECT_THAT(Values, ElementsAre(8));
    EXPECT_TRUE(Events.empty());
}

// No good frame follows the protocol-1 frame, so the wait runs out its 200 ms.
TEST_F(ModBusClientTest, IgnoresAReplyWithProtocolOneAndTimesOut) {
    Server.Then([](const TBytes& request) {
        TBytes bad = ReadReply(request, {7});
        bad[3] = 1;
        return Reply(bad);
    });
    Client.Connect(1000);
    Client.TimeOut = 200;
    EXPECT_FALSE(Read(1, 1));
    EXPECT_THAT(Events, ElementsAre("timeout"));
}

TEST_F(ModBusClientTest, ReportsAnExceptionReply) {
    Server.Then([](const TBytes& request) { return Reply(ExceptionReply(request, 2)); });
    Client.Connect(1000);
    EXPECT_FALSE(Read(1, 2));
    EXPECT_THAT(Events, ElementsAre("error 3 2"));
    EXPECT_THAT(Values, ElementsAre(0, 0)) << "the scratch array is copied back also on failure";
}

TEST_F(ModBusClientTest, ReportsAnotherFunctionCode) {
    Server.Then([](const TBytes& request) { return Reply(ReplyTo(request, {4, 2, 0, 1})); });
    Client.Connect(1000);
    EXPECT_FALSE(Read(1, 1));
    EXPECT_THAT(Events, ElementsAre("function 3 4"));
}

// Nothing is scripted, so the peer stays silent. At least ten hook calls in 300 ms show that the
// wait is cut into short passes.
TEST_F(ModBusClientTest, TimesOutOnASilentDeviceWhileFiringOnTimeOutWait) {
    Client.Connect(1000);
    Client.TimeOut = 300;
    // Reset so the calls made during Connect are not counted.
    Waits = 0;
    const auto start = Clock::now();
    EXPECT_FALSE(Read(1, 1));
    const auto elapsed = Clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(300));
    EXPECT_LT(elapsed, std::chrono::milliseconds(2000));
    EXPECT_THAT(Events, ElementsAre("timeout"));
    EXPECT_GE(Waits, 10);
}

TEST_F(ModBusClientTest, PeerClosingDuringAReadRaisesNumber2) {
    // The peer closes on the first request. The read raises TCP error 2, leaves the client
    // disconnected and fires no Modbus event.
    Server.Then(TFakeActions{CloseConnection()});
    Client.Connect(1000);
    try {
        Read(1, 1);
        FAIL() << "no exception";
    } catch (const ETcpError& error) {
        EXPECT_EQ(error.Number(), 2);
    }
    EXPECT_FALSE(Client.Connected());
    EXPECT_TRUE(Events.empty());
}

TEST_F(ModBusClientTest, ConnectRefusedRaisesNumber28WithTheSystemMessage) {
    // Nothing accepts on this port, so the connect fails at once, and the message is the system
    // text for the refusal.
    const TRefusedPort refused;
    Client.Port = refused.Port();
    try {
        Client.Connect(1000);
        FAIL() << "no exception";
    } catch (const ETcpError& error) {
        EXPECT_EQ(error.Number(), 28);
        EXPECT_STREQ(error.what(), "Connection refused");
    }
    EXPECT_FALSE(Client.Connected());
}

// With AutoConnect the read connects first and uses ConnectTimeOut (200), not TimeOut. A connect
// that never completes raises 23 after about that long.
TEST_F(ModBusClientTest, AutoConnectHandsConnectTimeOutToTheConnectAndRaisesNumber23) {
    const TStalledPort stalled;
    Client.Port = stalled.Port();
    Client.AutoConnect = true;
    Client.ConnectTimeOut = 200;
    const auto start = Clock::now();
    try {
        Read(1, 1);
        FAIL() << "no exception";
    } catch (const ETcpError& error) {
        EXPECT_EQ(error.Number(), 23);
    }
    const auto elapsed = Clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(190));
    EXPECT_LT(elapsed, std::chrono::milliseconds(900));
    EXPECT_FALSE(Client.Connected());
    EXPECT_TRUE(Events.empty());
}

// A second Connect while connected raises 16 and leaves the first connection up.
TEST_F(ModBusClientTest, ConnectingTwiceRaisesNumber16) {
    Client.Connect(1000);
    try {
        Client.Connect(1000);
        FAIL() << "no exception";
    } catch (const ETcpError& error) {
        EXPECT_EQ(error.Number(), 16);
    }
    EXPECT_TRUE(Client.Connected());
}

// The connect, the read and the disconnect all happen inside one call. The server sees one accept
// and then sees the connection close.
TEST_F(ModBusClientTest, AutoConnectConnectsReadsAndDisconnects) {
    Server.Then(Answer({42}));
    Client.AutoConnect = true;
    Client.ConnectTimeOut = 1000;
    ASSERT_TRUE(Read(1, 1));
    EXPECT_THAT(Values, ElementsAre(42));
    EXPECT_FALSE(Client.Connected());
    EXPECT_EQ(Server.Accepted(), 1);
    EXPECT_TRUE(Server.WaitForNoConnection());
}

// No Connect was made, so the read raises before anything reaches the server.
TEST_F(ModBusClientTest, WithoutAutoConnectARequestOnNoConnectionRaises) {
    EXPECT_THROW(Read(1, 1), ETcpError);
    EXPECT_TRUE(Server.Requests().empty());
    EXPECT_EQ(Server.Accepted(), 0);
}

TEST_F(ModBusClientTest, TransactionIdsStartAt1AfterEachConnectAndWrapTo0) {
    // TimeOut 0: each request is sent and given up at once, so the ids run fast.
    Client.Connect(1000);
    Client.TimeOut = 0;
    // Cleared so that no handler runs for each of the 65537 time-outs.
    Client.OnTimeOutError = nullptr;
    // 65537 requests take the 16-bit id from 1 through 65535, then to 0, then back to 1.
    constexpr std::size_t count = 65537;
    for (std::size_t i = 0; i < count; ++i)
        Client.WriteRegister(1, 0);
    // The long limit leaves room for the server to take in all 65537 requests.
    ASSERT_TRUE(Server.WaitForRequests(count, std::chrono::seconds(60)));
    const auto requests = Server.Requests();
    EXPECT_EQ(TransactionIdOf(requests[0]), 1);
    EXPECT_EQ(TransactionIdOf(requests[65534]), 65535);
    EXPECT_EQ(TransactionIdOf(requests[65535]), 0);
    EXPECT_EQ(TransactionIdOf(requests[65536]), 1);

    Client.Disconnect();
    ASSERT_TRUE(Server.WaitForNoConnection());
    // After a reconnect the counter starts again at 1.
    Client.Connect(1000);
    Client.WriteRegister(1, 0);
    ASSERT_TRUE(Server.WaitForRequests(count + 1));
    EXPECT_EQ(TransactionIdOf(Server.Requests().back()), 1);
}

TEST_F(ModBusClientTest, BytesLeftFromTheLastConnectionAreNotJudgedAfterAReconnect) {
    // The reply comes with a copy carrying the same transaction id, which stays buffered.
    Server.Then([](const TBytes& request) {
        TBytes both = ReadReply(request, {1});
        // The copy has the same id 1. It is still unread in the client when the first frame is
        // taken.
        const TBytes copy = ReadReply(request, {99});
        both.insert(both.end(), copy.begin(), copy.end());
        return Reply(both);
    });
    Client.Connect(1000);
    ASSERT_TRUE(Read(1, 1));
    EXPECT_THAT(Values, ElementsAre(1));
    // If those bytes were kept, the copy with id 1 would be taken as the reply to the next
    // request, which also carries id 1.
    Client.Disconnect();
    ASSERT_TRUE(Server.WaitForNoConnection());

    // The first request after the reconnect carries transaction id 1 again.
    Server.Then(Answer({2}));
    Client.Connect(1000);
    ASSERT_TRUE(Read(1, 1));
    EXPECT_THAT(Values, ElementsAre(2));
    EXPECT_TRUE(Events.empty());
}

TEST(ModBusClientDefaultsTest, StartsWithTheDeclaredDefaults) {
    const TModBusClient client;
    // Built without a clock argument; the checks cover each public setting's starting value.
    EXPECT_TRUE(client.AutoConnect);
    EXPECT_EQ(client.BaseRegister, 1);
    EXPECT_EQ(client.ConnectTimeOut, -1);
    EXPECT_EQ(client.ReadTimeout, 0);
    EXPECT_EQ(client.Port, 502);
    EXPECT_EQ(client.TimeOut, 15000u);
    EXPECT_EQ(client.UnitID, 255);
    EXPECT_FALSE(client.OnTimeOutError || client.OnTimeOutWait || client.OnResponseError ||
                 client.OnResponseMismatch || client.OnTransactionMismatch);
    EXPECT_FALSE(client.Connected());
}

TEST_F(ModBusClientTest, ConnectFiresOnTimeOutWaitBeforeAndAfterConnecting) {
    std::vector<bool> connectedAtWait;
    // The hook records whether the client was already connected at each call.
    Client.OnTimeOutWait = [&](TModBusClient& sender) { connectedAtWait.push_back(sender.Connected()); };
    Client.Connect(1000);
    // One call before the socket exists and one once the connection is up.
    EXPECT_THAT(connectedAtWait, ElementsAre(false, true));
}

// What a hook saw of the wait it was called from.
struct TWaitView {
    // Connecting, Socket and Remaining hold what the client's accessors returned during the hook
    // call.
    bool Connecting = false;
    int Socket = -1;
    std::chrono::milliseconds Remaining{0};
};

TWaitView ViewOf(const TModBusClient& client) {
    return {client.Connecting(), client.SocketHandle(), client.RemainingWait()};
}

// A hook that waits the way a window's event loop does: until the client's socket is ready or
// the client's wait is over.
void BlockOnTheSocket(TModBusClient& client) {
    // While connecting, the socket turns writable when the handshake ends, so the hook polls for
    // POLLOUT; once connected it polls for a readable reply. The poll's limit is the client's
    // remaining wait, so the hook never outlasts the client's deadline.
    pollfd entry{client.SocketHandle(), static_cast<short>(client.Connecting() ? POLLOUT : POLLIN), 0};
    poll(&entry, 1, static_cast<int>(client.RemainingWait().count()));
}

std::uint16_t PeerPort(int socket) {
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    // Returns 0 when the socket has no peer.
    if (getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &length) != 0)
        return 0;
    return ntohs(peer.sin_port);
}

std::vector<std::chrono::milliseconds> RemainingOf(const std::vector<TWaitView>& views) {
    std::vector<std::chrono::milliseconds> result;
    for (const TWaitView& view : views)
        result.push_back(view.Remaining);
    return result;
}

// Connects; the TCP layer's number of the failure, -1 when Connect returned without one.
int ConnectNumber(TModBusClient& client, int timeoutMs) {
    try {
        client.Connect(timeoutMs);
    } catch (const ETcpError& error) {
        return error.Number();
    }
    return -1;
}

// Connect waiting on a port that never answers: the hook is offered the socket being connected
// and the time left, over and over, until the connect's time-out.
class ConnectWaitTest : public ModBusClientTest {
protected:
    // Every test here connects to a port whose connect never completes.
    ConnectWaitTest() { Client.Port = Stalled.Port(); }

    // Connects with a 300 ms time-out; returns the TCP layer's number (-1: no exception).
    int ConnectStalled() {
        const auto start = Clock::now();
        const int number = ConnectNumber(Client, 300);
        Elapsed = Clock::now() - start;
        return number;
    }

    TStalledPort Stalled;
    std::vector<TWaitView> Views;
    Clock::duration Elapsed{};
};

TEST_F(ConnectWaitTest, OffersOnTimeOutWaitWithTheConnectingSocketAndTheTimeLeft) {
    Client.OnTimeOutWait = [this](TModBusClient& sender) { Views.push_back(ViewOf(sender)); };
    EXPECT_EQ(ConnectStalled(), 23);
    EXPECT_GE(Elapsed, std::chrono::milliseconds(290));
    EXPECT_LT(Elapsed, std::chrono::milliseconds(1000));
    // Once before the connect starts, then every pass of its wait (a few ms each).
    ASSERT_GE(Views.size(), 10u);
    EXPECT_FALSE(Views.front().Connecting);
    EXPECT_EQ(Views.front().Socket, -1);
    EXPECT_EQ(Views.front().Remaining.count(), 0);
    // The first view is the call made before the connect starts. The rest are taken during its
    // wait.
    const std::vector<TWaitView> during(Views.begin() + 1, Views.end());
    for (const TWaitView& view : during) {
        EXPECT_TRUE(view.Connecting);
        EXPECT_GE(view.Socket, 0);
        EXPECT_EQ(view.Socket, during.front().Socket);
    }
    const auto remaining = RemainingOf(during);
    EXPECT_LE(remaining.front().count(), 300);
    // The first pass comes while nearly all of the 300 ms is left.
    EXPECT_GE(remaining.front().count(), 250);
    EXPECT_LE(remaining.back().count(), 20);
    // A list sorted when read backwards is one that never increases.
    EXPECT_TRUE(std::is_sorted(remaining.rbegin(), remaining.rend())) << "never grows";
    EXPECT_FALSE(Client.Connecting());
    EXPECT_EQ(Client.SocketHandle(), -1);
    EXPECT_EQ(Client.RemainingWait().count(), 0);
}

// The hook blocks on the socket for the whole time left, so the client has no reason to call it
// again in slices.
TEST_F(ConnectWaitTest, AHookThatWaitsOnTheSocketIsNotCalledInSlices) {
    int calls = 0;
    Client.OnTimeOutWait = [&](TModBusClient& sender) {
        ++calls;
        BlockOnTheSocket(sender);
    };
    EXPECT_EQ(ConnectStalled(), 23);
    EXPECT_GE(Elapsed, std::chrono::milliseconds(290));
    EXPECT_LT(Elapsed, std::chrono::milliseconds(1000));
    EXPECT_LE(calls, 4) << "before, one long wait (perhaps a second for the last ms), no after";
}

TEST_F(ConnectWaitTest, TheHookMayGiveTheConnectUp) {
    struct TCase {
        const char* Name;
        std::function<void(TModBusClient&)> Act;
        int Number; // -1: Connect returns without an exception
    };
    // Disconnect from the hook ends the connect quietly, while Destroying ends it with the connect
    // time-out number 23. Either way the client is left with no socket.
    const TCase cases[] = {
        {"Disconnect", [](TModBusClient& client) { client.Disconnect(); }, -1},
        {"Destroying", [](TModBusClient& client) { client.Destroying(); }, 23},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TModBusClient client;
        client.Host = "127.0.0.1";
        client.Port = Stalled.Port();
        int calls = 0;
        client.OnTimeOutWait = [&](TModBusClient& sender) {
            // The third call falls past the one made before the connect, inside the connect's
            // wait.
            if (++calls == 3)
                c.Act(sender);
        };
        const auto start = Clock::now();
        EXPECT_EQ(ConnectNumber(client, 5000), c.Number);
        EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1000));
        EXPECT_FALSE(client.Connected());
        EXPECT_FALSE(client.Connecting());
        EXPECT_EQ(client.SocketHandle(), -1);
    }
}

TEST_F(ConnectWaitTest, AnOwnerMayFreeTheClientWhileItConnects) {
    auto client = std::make_unique<TModBusClient>();
    client->Host = "127.0.0.1";
    client->Port = Stalled.Port();
    client->AutoConnect = true;
    client->ConnectTimeOut = 5000;
    int calls = 0;
    // Frees the client from inside its own hook during the connect. The test expects the read to
    // return false promptly, with the pointer already null.
    client->OnTimeOutWait = [&](TModBusClient&) {
        if (++calls == 3)
            client.reset();
    };
    std::vector<std::uint16_t> values(1);
    const auto start = Clock::now();
    EXPECT_FALSE(client->ReadHoldingRegisters(1, 1, values));
    EXPECT_EQ(client, nullptr);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1000));
}

TEST_F(ModBusClientTest, ShowsTheConnectedSocketAndTheTimeLeftOfTheReplyWait) {
    EXPECT_EQ(Client.SocketHandle(), -1);
    Client.Connect(1000);
    const int socket = Client.SocketHandle();
    ASSERT_GE(socket, 0);
    // The handle is the connected socket, as its peer port shows.
    EXPECT_EQ(PeerPort(socket), Server.Port());
    EXPECT_FALSE(Client.Connecting());
    // Outside a wait, RemainingWait reads 0.
    EXPECT_EQ(Client.RemainingWait().count(), 0) << "no wait in progress";

    std::vector<TWaitView> views;
    Client.OnTimeOutWait = [&](TModBusClient& sender) { views.push_back(ViewOf(sender)); };
    Client.TimeOut = 300;
    EXPECT_FALSE(Read(1, 1));
    // Every call comes on the connected socket and never while connecting. The time left starts
    // near 300 ms and only shrinks.
    ASSERT_GE(views.size(), 10u);
    for (const TWaitView& view : views) {
        EXPECT_FALSE(view.Connecting);
        EXPECT_EQ(view.Socket, socket);
    }
    const auto remaining = RemainingOf(views);
    EXPECT_LE(remaining.front().count(), 300);
    EXPECT_GE(remaining.front().count(), 250);
    EXPECT_LE(remaining.back().count(), 20);
    EXPECT_TRUE(std::is_sorted(remaining.rbegin(), remaining.rend())) << "never grows";
    EXPECT_EQ(Client.RemainingWait().count(), 0) << "the wait is over";

    Client.Disconnect();
    EXPECT_EQ(Client.SocketHandle(), -1);
}

// However the caller waits (a hook that returns at once, one that blocks on the socket until the
// reply or the deadline, no hook at all), a reply is judged as soon as it arrives and a silent
// device ends the request at its deadline.
enum class TWaitStyle { HookReturnsAtOnce, HookBlocksOnTheSocket, NoHook };

class WaitStyleTest : public ModBusClientTest, public testing::WithParamInterface<TWaitStyle> {
protected:
    WaitStyleTest() {
        // HookReturnsAtOnce keeps the hook the test class set up. The other two styles replace it
        // with a blocking hook or remove it.
        switch (GetParam()) {
        case TWaitStyle::HookReturnsAtOnce:
            break;
        case TWaitStyle::HookBlocksOnTheSocket:
            Client.OnTimeOutWait = BlockOnTheSocket;
            break;
        case TWaitStyle::NoHook:
            Client.OnTimeOutWait = nullptr;
            break;
        }
    }
};

TEST_P(WaitStyleTest, JudgesADelayedReplyAtOnceAndASilentDeviceAtTheDeadline) {
    Server.Then([](const TBytes& request) {
        // The reply comes 150 ms late. Each wait style must take it then, not hold on until the
        // 2000 ms deadline.
        return TFakeActions{Pause(150), Send(ReadReply(request, {9}))};
    });
    Client.Connect(1000);
    Client.TimeOut = 2000;
    auto start = Clock::now();
    ASSERT_TRUE(Read(1, 1));
    auto elapsed = Clock::now() - start;
    EXPECT_THAT(Values, ElementsAre(9));
    EXPECT_GE(elapsed, std::chrono::milliseconds(140));
    EXPECT_LT(elapsed, std::chrono::milliseconds(400)) << "not held until the deadline";

    // Nothing more is queued, so this second request meets a silent device.
    Client.TimeOut = 250;
    start = Clock::now();
    EXPECT_FALSE(Read(1, 1));
    elapsed = Clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(250));
    EXPECT_LT(elapsed, std::chrono::milliseconds(1000));
    EXPECT_THAT(Events, ElementsAre("timeout"));
}

std::string WaitStyleText(TWaitStyle style) {
    switch (style) {
    case TWaitStyle::HookReturnsAtOnce:
        return "HookReturnsAtOnce";
    case TWaitStyle::HookBlocksOnTheSocket:
        return "HookBlocksOnTheSocket";
    case TWaitStyle::NoHook:
        return "NoHook";
    }
    // Reached only for a value outside the three enumerators.
    return "";
}

void PrintTo(TWaitStyle style, std::ostream* os) {
    *os << WaitStyleText(style);
}

// Names each instance of the test by its style.
std::string WaitStyleName(const testing::TestParamInfo<TWaitStyle>& info) {
    return WaitStyleText(info.param);
}

INSTANTIATE_TEST_SUITE_P(Waits, WaitStyleTest,
                         testing::Values(TWaitStyle::HookReturnsAtOnce, TWaitStyle::HookBlocksOnTheSocket,
                                         TWaitStyle::NoHook),
                         WaitStyleName);

TEST_F(ModBusClientTest, AHookThatWaitsOnTheSocketIsCalledOncePerQuietWait) {
    Client.Connect(1000);
    Client.TimeOut = 300;
    Waits = 0;
    // Counts each call while blocking on the socket for the full time left.
    Client.OnTimeOutWait = [this](TModBusClient& sender) {
        ++Waits;
        BlockOnTheSocket(sender);
    };
    EXPECT_FALSE(Read(1, 1));
    EXPECT_LE(Waits, 3) << "one long wait, perhaps another for the last ms";
    EXPECT_THAT(Events, ElementsAre("timeout"));
}

TEST_F(ModBusClientTest, AddsNoWaitOfItsOwnAfterAHookThatWaitedASlice) {
    // A hook that takes longer than the slice (as a window's busy event loop may): the client
    // calls it again straight after its look at the socket.
    Client.Connect(1000);
    Client.TimeOut = 300;
    std::vector<double> gapsMs;
    Clock::time_point left{};
    Client.OnTimeOutWait = [&](TModBusClient&) {
        // The first call has no earlier return to measure from.
        if (left != Clock::time_point{})
            gapsMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - left).count());
        // Each call outlasts a short slice, and the test checks that the client calls again with
        // no sleep of its own in between.
        std::this_thread::sleep_for(std::chrono::milliseconds(12));
        left = Clock::now();
    };
    EXPECT_FALSE(Read(1, 1));
    ASSERT_GE(gapsMs.size(), 5u);
    std::sort(gapsMs.begin(), gapsMs.end());
    // The median is used so one slow pass from the scheduler does not fail the test.
    EXPECT_LT(gapsMs[gapsMs.size() / 2], 3.0) << "median time the client spent between two calls";
}

TEST_F(ModBusClientTest, BeingDestroyedEndsTheWaitAsATimeOut) {
    Client.Connect(1000);
    // Destroying from inside the wait ends the request at once, and it is reported as a time-out.
    Client.OnTimeOutWait = [](TModBusClient& sender) { sender.Destroying(); };
    const auto start = Clock::now();
    EXPECT_FALSE(Read(1, 1));
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1000));
    EXPECT_THAT(Events, ElementsAre("timeout"));
}

TEST(ModBusClientLifetimeTest, AnOwnerMayFreeTheClientFromOnTimeOutWait) {
    TFakeModbusServer server;
    auto client = std::make_unique<TModBusClient>();
    client->Host = "127.0.0.1";
    client->Port = server.Port();
    client->AutoConnect = true;
    int timeOuts = 0;
    client->OnTimeOutError = [&](TModBusClient&) { ++timeOuts; };
    int waits = 0;
    client->OnTimeOutWait = [&](TModBusClient&) {
        if (++waits == 3) // past the connect, inside the wait for the reply
            client.reset();
    };
    std::vector<std::uint16_t> values(1);
    EXPECT_FALSE(client->ReadHoldingRegisters(1, 1, values));
    EXPECT_EQ(client, nullptr);
    // Freeing the client while it waits fires no time-out callback, and the server sees the
    // connection close.
    EXPECT_EQ(timeOuts, 0);
    EXPECT_TRUE(server.WaitForNoConnection());
}

// A clock that can be moved forward, for the probe sent after 2^20 ms of waiting.
class TSteppedClock final : public IClock {
public:
    // Adds Offset, in days, to the real time so a test can jump ahead without waiting.
    TDateTime Now() const override { return zq::Now() + Offset; }
    TDateTime Offset = 0;
};

TEST(ModBusClientProbeTest, SendsTheHeaderOnlyProbeAfterALongWait) {
    TFakeModbusServer server;
    TSteppedClock clock;
    TModBusClient client(clock);
    client.Host = "127.0.0.1";
    client.Port = server.Port();
    client.AutoConnect = false;
    // The largest 32-bit value, so the wait for the reply never runs out on its own.
    client.TimeOut = 0xFFFFFFFF;
    // The first request gets no answer.
    server.Then(Silence());
    // The reply to the request comes in answer to the probe.
    server.Then([&server](const TBytes&) { return Reply(ReadReply(server.Requests().front(), {77})); });
    client.Connect(1000);
    // From the first pass of the wait on, the clock is 2^20 ms and a second later.
    client.OnTimeOutWait = [&](TModBusClient&) { clock.Offset = MsToDateTime(1048576.0 + 1000.0); };
    std::vector<std::uint16_t> values(1);
    // The reply is taken before the offset is read again, so the wait ends here.
    ASSERT_TRUE(client.ReadHoldingRegisters(1, 1, values));
    EXPECT_THAT(values, ElementsAre(77));
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // The probe is a bare MBAP header: transaction id 1, protocol 0, length 1 and unit 0, with no
    // function or data after it.
    EXPECT_THAT(requests[1], ElementsAreArray({0, 1, 0, 0, 0, 1, 0}));
}

} // namespace
} // namespace zq
