#pragma once
// TModBusClient against a scripted peer on loopback: the client, the peer and the events the
// client fired, as short texts in order.

#include "FakeModbusServer.h"
#include "ModBusClient.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zq::test {

// Records the client's events as short texts, in order.
class ModBusClientTest : public testing::Test {
protected:
    explicit ModBusClientTest(TFakeFraming framing = TFakeFraming::Mbap) : Server(framing) {
        Client.Host = "127.0.0.1";
        Client.Port = Server.Port();
        Client.AutoConnect = false;
        Client.TimeOut = 3000;
        Client.UnitID = 1;
        Client.OnTimeOutWait = [this](TModBusClient&) { ++Waits; };
        Client.OnTimeOutError = [this](TModBusClient&) { Events.push_back("timeout"); };
        Client.OnCrcError = [this](TModBusClient&) { Events.push_back("crc"); };
        Client.OnResponseError = [this](std::uint8_t fc, std::uint8_t code, const TModBusResponseBuffer&) {
            Events.push_back("error " + std::to_string(fc) + " " + std::to_string(code));
        };
        Client.OnResponseMismatch = [this](std::uint8_t fc, std::uint8_t got, const TModBusResponseBuffer&) {
            Events.push_back("function " + std::to_string(fc) + " " + std::to_string(got));
        };
        Client.OnTransactionMismatch = [this](std::uint16_t tid, std::uint16_t got,
                                              const TModBusResponseBuffer& buffer) {
            Events.push_back("tid " + std::to_string(tid) + " " + std::to_string(got));
            LastMismatchBuffer = buffer;
        };
    }

    bool Read(std::uint16_t reg, std::uint16_t count) {
        Values.assign(count, 0xEEEE);
        return Client.ReadHoldingRegisters(reg, count, Values);
    }

    // The read after a case, whose peer answers register 7: judged on its own, with nothing of the
    // case left over.
    void ExpectTheNextReadClean() {
        Events.clear();
        ASSERT_TRUE(Read(1, 1));
        EXPECT_THAT(Values, testing::ElementsAre(7));
        EXPECT_THAT(Events, testing::ElementsAre());
    }

    TFakeModbusServer Server;
    TModBusClient Client;
    int Waits = 0;
    std::vector<std::string> Events;
    std::vector<std::uint16_t> Values;
    TModBusResponseBuffer LastMismatchBuffer{};
};

} // namespace zq::test
