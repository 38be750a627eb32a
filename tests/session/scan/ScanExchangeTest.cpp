// One scan question on the wire without waiting: the request bytes and the reply judged as its
// bytes come, in both framings.
#include "ScanExchange.h"

#include "FakeModbusServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zq::scan {
namespace {

using namespace zq::test;
using TKind = TReadOutcome::TKind;

struct TFramingCase {
    const char* Name;
    TModbusProtocol Protocol;
};

class ScanExchangeTest : public testing::TestWithParam<TFramingCase> {
protected:
    bool Rtu() const { return GetParam().Protocol == TModbusProtocol::Rtu; }
    // The reply to request carrying pdu, framed as the request was.
    TBytes ReplyWith(const TBytes& request, const TBytes& pdu) const {
        if (!Rtu())
            return ReplyTo(request, pdu);
        TBytes body{request.at(0)};
        body.insert(body.end(), pdu.begin(), pdu.end());
        return RtuFrame(body);
    }
    // Feeds bytes one at a time: no answer before the last.
    std::optional<TScanAnswer> ByteByByte(TScanExchange& exchange, const TBytes& bytes) const {
        for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
            if (exchange.Receive(std::span(bytes).subspan(i, 1)))
                ADD_FAILURE() << "answered after byte " << i;
        }
        return exchange.Receive(std::span(bytes).last(1));
    }
};

TEST_P(ScanExchangeTest, JudgesReadsAsTheyCome) {
    TScanExchange exchange(GetParam().Protocol);
    const TBytes request = exchange.Request({TScanQuestion::TKind::Read, 9, 40, 2, 0});
    EXPECT_EQ(request.size(), Rtu() ? 8u : 12u);
    const auto data = ByteByByte(exchange, ReplyWith(request, {3, 4, 0, 1, 0, 2}));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->Outcome.Kind, TKind::Data);
    EXPECT_TRUE(exchange.Idle());

    // Fewer registers than asked count as silence (over RTU such a frame is no reply at all:
    // the time-out ends the wait); an exception keeps its code.
    const TBytes second = exchange.Request({TScanQuestion::TKind::Read, 9, 40, 2, 0});
    auto shortReply = exchange.Receive(ReplyWith(second, {3, 2, 0, 1}));
    if (Rtu()) {
        EXPECT_FALSE(shortReply);
        shortReply = exchange.TimedOut();
    }
    ASSERT_TRUE(shortReply);
    EXPECT_EQ(shortReply->Outcome.Kind, TKind::Silent);
    const TBytes third = exchange.Request({TScanQuestion::TKind::Read, 9, 40, 1, 0});
    const auto refused = exchange.Receive(ReplyWith(third, {0x83, 11}));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->Outcome.Kind, TKind::Exception);
    EXPECT_EQ(refused->Outcome.ExceptionCode, 11);
}

TEST_P(ScanExchangeTest, HandsOnTheIdentificationPdu) {
    TScanExchange exchange(GetParam().Protocol);
    const TBytes request = exchange.Request({TScanQuestion::TKind::Identify, 3, 0, 0, 2});
    const TBytes pdu{43, 14, 1, 1, 0, 0, 1, 2, 3, '1', '.', '2'};
    const auto answer = ByteByByte(exchange, ReplyWith(request, pdu));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->Outcome.Kind, TKind::Data);
    EXPECT_EQ(answer->Pdu, pdu);
}

// A reply that comes too late for its request is not taken for the next one's.
TEST_P(ScanExchangeTest, ALateReplyIsPassedOver) {
    TScanExchange exchange(GetParam().Protocol);
    const TBytes first = exchange.Request({TScanQuestion::TKind::Read, 4, 0, 1, 0});
    EXPECT_EQ(exchange.TimedOut().Outcome.Kind, TKind::Silent);
    const TBytes late = ReplyWith(first, {3, 2, 0, 7});
    const TBytes second = exchange.Request({TScanQuestion::TKind::Read, 5, 0, 1, 0});
    EXPECT_FALSE(exchange.Receive(late));
    const auto answer = exchange.Receive(ReplyWith(second, {0x83, 2}));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->Outcome.Kind, TKind::Exception);
    EXPECT_EQ(answer->Outcome.ExceptionCode, 2);
}

INSTANTIATE_TEST_SUITE_P(Framing, ScanExchangeTest,
                         testing::Values(TFramingCase{"ModbusTcp", TModbusProtocol::Tcp},
                                         TFramingCase{"RtuOverTcp", TModbusProtocol::Rtu}),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace zq::scan
