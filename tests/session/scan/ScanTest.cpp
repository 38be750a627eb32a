// The unit scan, device identification and the register probe against a scripted line on loopback.
#include "RegisterProbe.h"
#include "UnitScan.h"

#include "RefusedPort.h"
#include "ScriptedBus.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace zq::scan {
namespace {

using namespace zq::test;
using TKind = TReadOutcome::TKind;

// Starts a fake server on loopback that plays the scripted bus for up to the given number of
// requests, and points a client at it. Link is declared after Client and takes it in the
// initialiser list, so reordering these fields would hand Link a client that is not yet built.
struct TLinkFixture {
    explicit TLinkFixture(const TScriptedBus& bus, std::uint32_t timeOutMs = 100, std::size_t requests = 600)
        : Link(Client, timeOutMs) {
        bus.Serve(Server, requests);
        Client.Host = "127.0.0.1";
        Client.Port = Server.Port();
        Client.ConnectTimeOut = 1000;
    }
    TFakeModbusServer Server;
    TModBusClient Client;
    TScanLink Link;
};

struct TAbsentCase {
    const char* Name;
    // Absent is the exception code that a missing unit's request gets; nullopt means a missing
    // unit stays silent.
    std::optional<std::uint8_t> Absent;
    int LastUnit;
    // Gives each parameter a readable name in gtest output.
    friend void PrintTo(const TAbsentCase& c, std::ostream* os) { *os << c.Name; }
};

class UnitScanTest : public testing::TestWithParam<TAbsentCase> {};

TEST_P(UnitScanTest, FindsThePresentUnitsAndIdentifiesThem) {
    // A 50 ms time-out keeps the silent variant's per-unit waits short.
    TLinkFixture fixture(ThreeUnitLine(GetParam().Absent), 50);
    TUnitScanOptions options;
    options.LastUnit = GetParam().LastUnit;
    options.Identify = true;
    std::vector<int> reported;
    // The callback fires for each found unit, in the same order as result.Found.
    const auto result = ScanUnits(fixture.Link, options, {}, [&](const TFoundUnit& unit) {
        reported.push_back(unit.Unit);
    });
    ASSERT_FALSE(result.Unreachable);
    EXPECT_EQ(result.Tried, GetParam().LastUnit);
    std::vector<int> units;
    for (const auto& unit : result.Found)
        units.push_back(unit.Unit);
    const std::vector<int> expected =
        GetParam().LastUnit >= 200 ? std::vector<int>{3, 17, 200} : std::vector<int>{3, 17};
    EXPECT_EQ(units, expected);
    EXPECT_EQ(reported, expected);

    ASSERT_GE(result.Found.size(), 2u);
    const auto& three = result.Found[0];
    // Unit 3 answers with data. Unit 17 answers with exception 2 and still counts as present, and
    // each has an identification.
    EXPECT_EQ(three.Reply.Kind, TKind::Data);
    ASSERT_TRUE(three.Identification && three.Identification->Identification);
    EXPECT_EQ(three.Identification->Identification->Vendor, "Velqua");
    EXPECT_EQ(three.Identification->Identification->ProductCode, "ZQ-3");
    EXPECT_EQ(three.Identification->Identification->Revision, "1.2");

    const auto& seventeen = result.Found[1];
    EXPECT_EQ(seventeen.Reply.Kind, TKind::Exception);
    EXPECT_EQ(seventeen.Reply.ExceptionCode, 2);
    ASSERT_TRUE(seventeen.Identification && seventeen.Identification->Identification);
    EXPECT_EQ(seventeen.Identification->Identification->ProductCode, "P17");

    // Unit 200 is reached only in the exception variants; its identification is refused with
    // exception 1, so there is an outcome but no identification.
    if (result.Found.size() == 3) {
        const auto& last = result.Found[2];
        ASSERT_TRUE(last.Identification);
        EXPECT_FALSE(last.Identification->Identification);
        EXPECT_EQ(last.Identification->Refusal.Kind, TKind::Exception);
        EXPECT_EQ(last.Identification->Refusal.ExceptionCode, 1);
    }
}

// Silence costs a time-out per unit: the silent variant stops short of unit 200.
INSTANTIATE_TEST_SUITE_P(Absent, UnitScanTest,
                         testing::Values(TAbsentCase{"GatewayException11", 11, 247},
                                         TAbsentCase{"GatewayException10", 10, 247},
                                         TAbsentCase{"Silent", std::nullopt, 20}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Only gateway codes 10 and 11 and silence mean absent; any other exception, like data, shows that
// a unit is there.
TEST(UnitScanTest, OnlyTheGatewayCodesMeanAbsent) {
    EXPECT_FALSE(IsPresent({TKind::Exception, 10}));
    EXPECT_FALSE(IsPresent({TKind::Exception, 11}));
    EXPECT_FALSE(IsPresent({TKind::Silent, 0}));
    EXPECT_TRUE(IsPresent({TKind::Exception, 4}));
    EXPECT_TRUE(IsPresent({TKind::Exception, 1}));
    EXPECT_TRUE(IsPresent({TKind::Data, 0}));
}

TEST(UnitScanTest, SendsOneRequestPerUnitWithoutIdentification) {
    TLinkFixture fixture(ThreeUnitLine(11));
    TUnitScanOptions options;
    options.FirstUnit = 1;
    options.LastUnit = 30;
    options.Address = 40;
    const auto result = ScanUnits(fixture.Link, options);
    EXPECT_EQ(result.Found.size(), 2u);
    const auto requests = fixture.Server.Requests();
    // One request per unit from 1 to 30. Byte 6 of each request is the unit, and a single accepted
    // connection shows that the scan reuses it.
    ASSERT_EQ(requests.size(), 30u);
    for (std::size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i][6], i + 1);
        EXPECT_EQ(FunctionOf(requests[i]), 3);
        EXPECT_EQ(AddressOf(requests[i]), 40);
        EXPECT_EQ(QuantityOf(requests[i]), 1);
    }
    EXPECT_EQ(fixture.Server.Accepted(), 1);
}

TEST(UnitScanTest, CancelStopsBeforeTheNextUnit) {
    TLinkFixture fixture(ThreeUnitLine(11));
    // The callback gets the count done and stops the scan once it returns false at 5: five units
    // tried, and only unit 3 found among them.
    const auto result = ScanUnits(fixture.Link, {}, [](int done, int) { return done < 5; });
    EXPECT_TRUE(result.Cancelled);
    EXPECT_EQ(result.Tried, 5);
    EXPECT_EQ(fixture.Server.Requests().size(), 5u);
    ASSERT_EQ(result.Found.size(), 1u);
    EXPECT_EQ(result.Found[0].Unit, 3);
}

// A refused connection ends the scan before any unit is tried.
TEST(UnitScanTest, AConverterThatRefusesTheConnectionIsUnreachable) {
    TRefusedPort port;
    TModBusClient client;
    client.Host = "127.0.0.1";
    client.Port = port.Port();
    TScanLink link(client, 100);
    const auto result = ScanUnits(link, {});
    EXPECT_TRUE(result.Unreachable);
    EXPECT_TRUE(result.Found.empty());
    EXPECT_EQ(result.Tried, 0);
}

TEST(DeviceIdentificationTest, TakesApartAReplyAndRefusesBrokenOnes) {
    // Function 43, MEI type 14, read code 1, conformity 1, more-follows 0xFF, next object 2, then
    // two objects: id 0 with "AB" and id 1 with "P".
    const std::vector<std::uint8_t> good{43, 14, 1, 1, 0xFF, 2, 2, 0, 2, 'A', 'B', 1, 1, 'P'};
    const auto part = ParseIdentificationReply(good);
    ASSERT_TRUE(part);
    EXPECT_TRUE(part->MoreFollows);
    EXPECT_EQ(part->NextObjectId, 2);
    ASSERT_EQ(part->Objects.size(), 2u);
    EXPECT_EQ(part->Objects[0].Value, "AB");
    EXPECT_EQ(part->Objects[1].Value, "P");

    auto overrun = good;
    // Byte 12 is the last object's length; byte 6 is the object count; byte 1 is the MEI type.
    overrun[12] = 5; // the last object claims more bytes than came
    EXPECT_FALSE(ParseIdentificationReply(overrun));
    auto tooMany = good;
    tooMany[6] = 3;
    EXPECT_FALSE(ParseIdentificationReply(tooMany));
    auto otherMei = good;
    otherMei[1] = 13;
    EXPECT_FALSE(ParseIdentificationReply(otherMei));
    EXPECT_FALSE(ParseIdentificationReply(std::vector<std::uint8_t>{43, 14, 1}));
}

TEST(DeviceIdentificationTest, AUnitThatSaysMoreForeverIsAskedABoundedNumberOfTimes) {
    TFakeModbusServer server;
    for (int i = 0; i < 20; ++i)
        server.Then([](const TBytes& request) {
            return Reply(ReplyTo(request, {43, 14, 1, 1, 0xFF, 1, 1, 0, 1, 'V'}));
        });
    TModBusClient client;
    client.Host = "127.0.0.1";
    client.Port = server.Port();
    TScanLink link(client, 200);
    const auto outcome = link.Identify(5);
    ASSERT_TRUE(outcome.Identification);
    EXPECT_EQ(outcome.Identification->Vendor, "V");
    EXPECT_LE(server.Requests().size(), 8u);
}

// Only unit 1 answers, and only over the given inclusive register ranges.
TScriptedBus DeviceWith(std::vector<std::pair<std::uint16_t, std::uint16_t>> answering) {
    TScriptedBus bus;
    bus.Units[1].Answering = std::move(answering);
    return bus;
}

TEST(RegisterProbeTest, FindsEveryAnsweringRegisterAtTheFinestStep) {
    // The probe covers 5 to 700 at the finest step. Every request stays inside that span and asks
    // for 1 to 125 registers, the Modbus read limit.
    TLinkFixture fixture(DeviceWith({{10, 19}, {300, 300}, {302, 303}, {600, 690}}), 100, 3000);
    const auto result = ProbeRegisters(fixture.Link, 1, 5, 700);
    ASSERT_FALSE(result.Unreachable);
    const std::vector<TRegisterRange> expected{{10, 19}, {300, 300}, {302, 303}, {600, 690}};
    EXPECT_EQ(result.Answering, expected);
    const auto requests = fixture.Server.Requests();
    // Requests counts exactly what the server received.
    EXPECT_EQ(result.Requests, requests.size());
    for (const auto& request : requests) {
        EXPECT_GE(AddressOf(request), 5);
        EXPECT_GE(QuantityOf(request), 1);
        EXPECT_LE(QuantityOf(request), 125);
        EXPECT_LE(AddressOf(request) + QuantityOf(request) - 1, 700);
    }
}

// A coarse step reads the whole span in a few hundred requests and still finds the exact edges of
// the ranges that cover a whole piece (any range of twice the step).
TEST(RegisterProbeTest, ACoarseStepFindsExactEdgesInAFewHundredRequests) {
    // A step of 125 over 65536 registers is about 525 pieces. Each range here spans at least 250
    // registers, twice the step.
    TLinkFixture fixture(DeviceWith({{1000, 1249}, {2003, 2300}, {65400, 65535}}), 100, 2000);
    const auto result = ProbeRegisters(fixture.Link, 1, 0, 65535, 125);
    const std::vector<TRegisterRange> expected{{1000, 1249}, {2003, 2300}, {65400, 65535}};
    EXPECT_EQ(result.Answering, expected);
    EXPECT_LE(result.Requests, 600u);
}

TEST(RegisterProbeTest, CancelStopsTheProbe) {
    TLinkFixture fixture(DeviceWith({{0, 10}}), 100, 100);
    int calls = 0;
    // The progress callback returns false on its fourth call, after three requests.
    const auto result = ProbeRegisters(fixture.Link, 1, 0, 1000, 1, [&](std::size_t, std::size_t) {
        return ++calls <= 3;
    });
    EXPECT_TRUE(result.Cancelled);
    EXPECT_EQ(result.Requests, 3u);
}

TEST(RegisterProbeTest, SplitRangesCutsAtTheReadLimit) {
    // Only the 250-register range is longer than 125, so it alone splits, into 1000-1124 and
    // 1125-1249.
    const std::vector<TRegisterRange> pieces = SplitRanges({{10, 19}, {1000, 1249}, {65500, 65535}}, 125);
    const std::vector<TRegisterRange> expected{{10, 19}, {1000, 1124}, {1125, 1249}, {65500, 65535}};
    EXPECT_EQ(pieces, expected);
}

} // namespace
} // namespace zq::scan
