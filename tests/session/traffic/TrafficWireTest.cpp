// What the client records of the wire against a scripted peer: the pieces as they came, and the
// verdict on each frame.
#include "session/traffic/TrafficRecorder.h"
#include "session/traffic/TrafficText.h"

#include "FakeModbusServer.h"
#include "ModBusClient.h"
#include "RefusedPort.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zq {
namespace {

using namespace zq::test;
using testing::ElementsAreArray;

// An entry in short: the bytes of a piece, or the event or verdict with its telling fields.
std::string Described(const TTrafficRecord& record) {
    // Sent entries show only "TX", since the test checks the request's bytes apart from this text
    // against what the server got; received pieces and the dropped and resync verdicts show their
    // bytes in hex, and a time-out shows its record's bytes read as characters, which the TimeOut
    // case expects as "timeout 1".
    const TTrafficEntry& e = *record.Entry;
    switch (e.Kind) {
    case TTrafficEntryKind::Sent:
        return "TX";
    case TTrafficEntryKind::Received:
        return "RX " + HexText(record.Bytes);
    case TTrafficEntryKind::Event:
        switch (e.Event()) {
        case TTrafficEvent::Connecting:
            return "connecting";
        case TTrafficEvent::Connected:
            return "connected";
        case TTrafficEvent::ConnectFailed:
            return "connect failed";
        case TTrafficEvent::Disconnected:
            return "disconnected";
        case TTrafficEvent::ConnectionLost:
            return "lost";
        case TTrafficEvent::ReconnectTry:
            return "reconnect";
        case TTrafficEvent::TimedOut:
            return "timeout " + std::string(reinterpret_cast<const char*>(record.Bytes.data()), record.Bytes.size());
        }
        // An event or verdict not listed falls through to "?", so it fails the comparison with a
        // readable mismatch.
        break;
    case TTrafficEntryKind::Verdict:
        switch (e.Verdict()) {
        case TTrafficVerdictKind::Reply:
            return "reply " + std::to_string(e.RequestTid) + " regs " + std::to_string(e.Registers);
        case TTrafficVerdictKind::ShortRead:
            return "short " + std::to_string(e.Registers) + "/" + std::to_string(e.Count);
        case TTrafficVerdictKind::Exception:
            return "exception " + std::to_string(e.Code);
        case TTrafficVerdictKind::TooShort:
            return "too short " + std::to_string(e.Code);
        case TTrafficVerdictKind::StaleTransaction:
            return "stale " + std::to_string(e.ResponseTid);
        case TTrafficVerdictKind::FunctionMismatch:
            return "function " + std::to_string(e.Code);
        case TTrafficVerdictKind::DroppedAfterReply:
            return "dropped " + HexText(record.Bytes);
        case TTrafficVerdictKind::Resync:
            return "resync " + HexText(record.Bytes);
        case TTrafficVerdictKind::CrcError:
            return "crc";
        }
        break;
    }
    return "?";
}

// Takes the first range by value so it can append the second and return the result without
// touching the caller's copy.
TBytes Joined(TBytes first, const TBytes& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The read reply carries 0x0102 and 0x0304; a tidOffset of -1 gives the reply transaction id 0
// against the request's 1, as the StaleReply case expects ("RX 00 00 ...").
TBytes TwoRegisters(const TBytes& request, int tidOffset = 0) {
    return ReadReply(request, {0x0102, 0x0304}, tidOffset);
}

// Greeting is what the server sends as soon as the client connects, before any request; Answer is
// what it does once the request comes in.
struct TTrafficCase {
    std::string Name;
    TBytes Greeting;
    TFakeStep Answer;
    // What is recorded after the request went out. Pieces that come at once may reach the client
    // as one: those cases name no RX entries here and compare the bytes received instead.
    std::vector<std::string> Recorded;
    TBytes Received;
};

void PrintTo(const TTrafficCase& c, std::ostream* os) {
    *os << c.Name;
}

class TrafficWireTest : public testing::TestWithParam<TTrafficCase> {
protected:
    // AutoConnect is off so the test's own Connect is the only one made, and the observer is set
    // before it so the connecting and connected events are recorded.
    TrafficWireTest() {
        Client.Host = "127.0.0.1";
        Client.Port = Server.Port();
        Client.AutoConnect = false;
        Client.TimeOut = 300;
        Client.UnitID = 1;
        Client.BaseRegister = 0;
        Client.SetTrafficObserver(&Recorder);
    }

    // Members are destroyed in reverse order, so the client, which holds a pointer to the
    // recorder, goes before the recorder and the server.
    TFakeModbusServer Server;
    TTrafficRecorder Recorder{1000};
    TModBusClient Client;
};

TEST_P(TrafficWireTest, RecordsThePiecesAndTheVerdicts) {
    const TTrafficCase& c = GetParam();
    Server.GreetWith(c.Greeting);
    Server.Then(c.Answer);
    Client.Connect(1000);
    std::vector<std::uint16_t> values(2);
    (void)Client.ReadHoldingRegisters(0, 2, values);
    // Disconnecting adds the "disconnected" entry that every expected list ends with.
    Client.Disconnect();

    const TTrafficRing& ring = Recorder.Ring();
    std::vector<std::string> recorded;
    TBytes received;
    // Received pieces always go into the byte total, and are also listed as text only when the
    // case compares the pieces one by one.
    for (std::size_t i = 0; i < ring.Size(); ++i) {
        const TTrafficRecord record = ring[i];
        if (record.Entry->Kind == TTrafficEntryKind::Received) {
            received.insert(received.end(), record.Bytes.begin(), record.Bytes.end());
            if (c.Received.empty())
                recorded.push_back(Described(record));
        } else {
            recorded.push_back(Described(record));
        }
    }
    // Every case starts with the same three entries, so the third record in the ring is the one
    // the request went out in.
    std::vector<std::string> expected = {"connecting", "connected", "TX"};
    expected.insert(expected.end(), c.Recorded.begin(), c.Recorded.end());
    expected.push_back("disconnected");
    EXPECT_THAT(recorded, ElementsAreArray(expected));
    if (!c.Received.empty()) {
        EXPECT_THAT(received, ElementsAreArray(c.Received));
    }
    // The request went out whole, as built.
    ASSERT_EQ(Server.Requests().size(), 1u);
    EXPECT_THAT(ring[2].Bytes, ElementsAreArray(Server.Requests()[0]));
}

// A Modbus TCP reply to the two-register read: transaction 1, protocol 0, length 7 (unit,
// function, byte count and four data bytes), unit 1, function 3, then 0x0102 and 0x0304.
const TBytes kReply = {0, 1, 0, 0, 0, 7, 1, 3, 4, 1, 2, 3, 4};

// Each case names its scripted answer and the entries it expects after "TX": a reply cut into
// pieces of 5, 9 and the rest; an extra C4 3B after a whole frame, recorded as dropped after the
// reply; three stray bytes sent at connect, reported as a resync before the reply; one register of
// the two asked ("short 1/2"); an exception, a reply for another function, a frame too short, and
// silence until the time-out.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrafficWireTest,
    testing::Values(
        TTrafficCase{"Plain", {}, [](const TBytes& r) { return Reply(TwoRegisters(r)); },
                     {"RX 00 01 00 00 00 07 01 03 04 01 02 03 04", "reply 1 regs 2"}, {}},
        TTrafficCase{"SplitReply", {}, [](const TBytes& r) { return InPieces(TwoRegisters(r), {5, 9}, 40); },
                     {"RX 00 01 00 00 00", "RX 07 01 03 04", "RX 01 02 03 04", "reply 1 regs 2"}, {}},
        TTrafficCase{"StaleReply", {},
                     [](const TBytes& r) {
                         // The first reply answers transaction 0, so it is judged stale and the
                         // client keeps waiting for the second, which answers transaction 1.
                         return TFakeActions{Send(ReadReply(r, {9, 9}, -1)), Pause(40), Send(TwoRegisters(r))};
                     },
                     {"RX 00 00 00 00 00 07 01 03 04 00 09 00 09", "stale 0",
                      "RX 00 01 00 00 00 07 01 03 04 01 02 03 04", "reply 1 regs 2"},
                     {}},
        TTrafficCase{"PaddedReply", {},
                     [](const TBytes& r) { return Reply(Joined(TwoRegisters(r), {0xC4, 0x3B})); },
                     {"RX 00 01 00 00 00 07 01 03 04 01 02 03 04 C4 3B", "reply 1 regs 2", "dropped C4 3B"}, {}},
        TTrafficCase{"StrayBytesAtConnect", {0x12, 0x34, 0}, [](const TBytes& r) { return Reply(TwoRegisters(r)); },
                     {"resync 12 34 00", "reply 1 regs 2"}, Joined({0x12, 0x34, 0}, kReply)},
        TTrafficCase{"Exception", {}, [](const TBytes& r) { return Reply(ExceptionReply(r, 2)); },
                     {"RX 00 01 00 00 00 03 01 83 02", "exception 2"}, {}},
        TTrafficCase{"ShortRead", {}, [](const TBytes& r) { return Reply(ReadReply(r, {5})); },
                     {"RX 00 01 00 00 00 05 01 03 02 00 05", "short 1/2"}, {}},
        TTrafficCase{"AnotherFunction", {}, [](const TBytes& r) { return Reply(ReplyTo(r, {4, 2, 0, 1})); },
                     {"RX 00 01 00 00 00 05 01 04 02 00 01", "function 4"}, {}},
        TTrafficCase{"TooShort", {}, [](const TBytes& r) { return Reply(ReplyTo(r, {3})); },
                     {"RX 00 01 00 00 00 02 01 03", "too short 5"}, {}},
        TTrafficCase{"TimeOut", {}, [](const TBytes&) { return Silence(); }, {"timeout 1"}, {}}),
    [](const auto& info) { return info.param.Name; });

// The server closes the connection on the first request, and the longer time-out lets the client
// see the close before it would time out.
TEST(TrafficWireLinkTest, RecordsALostConnectionAndAFailedConnect) {
    TTrafficRecorder recorder(100);
    TFakeModbusServer server;
    server.Then([](const TBytes&) { return TFakeActions{CloseConnection()}; });
    TModBusClient client;
    client.Host = "127.0.0.1";
    client.Port = server.Port();
    client.AutoConnect = false;
    client.TimeOut = 2000;
    client.SetTrafficObserver(&recorder);
    client.Connect(1000);
    std::vector<std::uint16_t> values(1);
    // The lost connection surfaces as ETcpError and is recorded as "lost".
    EXPECT_THROW((void)client.ReadHoldingRegisters(1, 1, values), ETcpError);

    // The refused port lives until the end of the test, so the second Connect fails and records
    // "connect failed" after a new "connecting".
    const TRefusedPort refusing;
    client.Port = refusing.Port();
    EXPECT_THROW(client.Connect(1000), ETcpError);

    std::vector<std::string> recorded;
    for (std::size_t i = 0; i < recorder.Ring().Size(); ++i)
        recorded.push_back(Described(recorder.Ring()[i]));
    EXPECT_THAT(recorded, ElementsAreArray({"connecting", "connected", "TX", "lost", "connecting", "connect failed"}));
    // The entry at index 3 is "lost", and a lost link is expected to count as an error.
    EXPECT_EQ(TrafficSeverity(*recorder.Ring()[3].Entry), TTrafficSeverity::Error);
}

} // namespace
} // namespace zq
