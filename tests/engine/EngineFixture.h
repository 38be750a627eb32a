#pragma once
// A connection engine stepped by a manual timer, with its own fake clock, in
// front of a scripted fake Modbus server on loopback. The client keeps the wall
// clock for its reply deadline, so the engine's times are fully in the test's
// hands while the client still waits for real replies.

#include "FakeModbusServer.h"
#include "engine/Connection.h"
#include "engine/ManualTimer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zq::engine::test {

using zq::test::TBytes;

class TFakeClock final : public IClock {
public:
    TDateTime Now() const override { return FNow; }
    void AdvanceMs(double ms) { FNow += MsToDateTime(ms); }

private:
    TDateTime FNow = 46000.5; // some afternoon in 2025
};

// A device that answers every request: register N reads as 1000 + N (wire
// address), writes are echoed.
inline zq::test::TFakeActions DeviceAnswer(const TBytes& request) {
    using namespace zq::test;
    if (FunctionOf(request) != 3)
        return Reply(WriteReply(request));
    std::vector<std::uint16_t> values;
    for (std::uint16_t i = 0; i < QuantityOf(request); ++i)
        values.push_back(static_cast<std::uint16_t>(1000 + AddressOf(request) + i));
    return Reply(ReadReply(request, values));
}

class EngineTest : public ::testing::Test {
protected:
    void Make(std::uint16_t offset = 0, std::uint16_t readSizeMax = 125) {
        engine = TMBUConnection::Create({timers, clock}, 17, offset, readSizeMax);
        Hook();
    }

    // Records every event as a line, so a test can compare the whole story.
    void Hook() {
        engine->OnWindowsChange = [this](TMBUConnection&) { events.push_back("windows"); };
        engine->OnReadRequest = [this](TMBUConnection&, TModBusFunction fn, std::uint16_t reg,
                                       std::uint16_t count) {
            events.push_back("read? " + std::to_string(FunctionByte(fn)) + " " + std::to_string(reg) + " " +
                             std::to_string(count));
        };
        engine->OnWriteRequest = [this](TMBUConnection&, TModBusFunction fn, std::uint16_t reg,
                                        std::uint16_t value) {
            events.push_back("write? " + std::to_string(FunctionByte(fn)) + " " + std::to_string(reg) + "=" +
                             std::to_string(value));
        };
        engine->OnRead = [this](TMBUConnection&, std::uint16_t first, std::uint16_t last,
                                std::span<const std::uint16_t> values) {
            events.push_back("read " + std::to_string(first) + ".." + std::to_string(last));
            lastValues.assign(values.begin(), values.end());
        };
        engine->OnWritten = [this](TMBUConnection&, std::uint16_t reg, std::uint16_t value) {
            events.push_back("written " + std::to_string(reg) + "=" + std::to_string(value));
        };
        engine->OnError = [this](TMBUConnection&) { events.push_back("error"); };
    }

    void ConnectEngine() { ASSERT_TRUE(engine->Connect("127.0.0.1", server.Port(), 1000)); }

    void AnswerLikeADevice(int requests = 100) {
        for (int i = 0; i < requests; ++i)
            server.Then(DeviceAnswer);
    }

    // Connects and starts polling the windows added so far; the events up to
    // here are dropped.
    void Run(int periodMs = 25, int timeOutMs = 1000) {
        ConnectEngine();
        ASSERT_TRUE(engine->SetTiming(periodMs, timeOutMs));
        engine->SetPaused(false);
        events.clear();
    }

    // One window in front of a device that answers everything.
    void StartPolling(std::uint16_t lo, std::uint32_t count, int periodMs = 100, double updateMs = 1000) {
        Make();
        AnswerLikeADevice();
        engine->AddWindow(lo, count, "Group", MsToDateTime(updateMs));
        Run(periodMs);
    }

    std::vector<std::string> TakeEvents() { return std::exchange(events, {}); }

    TManualTimerSource timers;
    TFakeClock clock;
    zq::test::TFakeModbusServer server;
    TMBUConnectionHandle engine;
    std::vector<std::string> events;
    std::vector<std::uint16_t> lastValues;
};

using Events = std::vector<std::string>;

} // namespace zq::engine::test
