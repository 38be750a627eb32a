// The set written by the engine: to a scripted device that shows each request,
// and to the simulator, read back by the engine's own polling.
#include "BuiltInTexts.h"
#include "EngineFixture.h"
#include "SimServer.h"
#include "WriteSetFakes.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace zq::test {
namespace {

using ::testing::ElementsAre;

// The engine of the engine tests in front of a scripted device, with the
// write set around it.
class WriteSetOnEngine : public engine::test::EngineTest {
protected:
    // Builds the engine against the scripted device with one group over registers 10..14, runs it,
    // and lets the first read reach the server. The events of that read are then dropped, so each
    // test sees only the events its own writes cause.
    void SetUp() override {
        UseBuiltInTexts(i18n::kLocEnglish);
        Make();
        AnswerLikeADevice();
        engine->AddWindow(10, 5, "Group", MsToDateTime(60000));
        Run(25);
        // The fake view records cells only for the window it shows, so it must point at the
        // engine's window before any entry is made.
        view.Shown = engine->Windows(0);
        timers.Step(); // the first read of 10..14
        // The read must reach the server within two seconds, or set-up fails instead of the test
        // hanging.
        ASSERT_TRUE(server.WaitForRequests(1, std::chrono::seconds(2)));
        TakeEvents();
    }

    // Stages the typed text and the pressed button, then lets the write set open the fake dialog
    // on reg of the only window.
    void Enter(std::uint16_t reg, const std::string& entry, int result) {
        dialog.Answer(entry, result);
        set.EditRegisterValue(*engine->Windows(0), reg, dialog);
    }

    TFakeWriteSetView view;
    TFakePrompt prompt;
    TFakeValueEntry dialog;
    // The set reaches the engine through this lambda on each use, so it always sees the handle the
    // fixture holds.
    TRegisterWriteSet set{[this] { return engine.get(); }, view, prompt};
};

TEST_F(WriteSetOnEngine, WriteInSingleModeWritesJustTheEnteredValue) {
    struct Case {
        bool Multiple;
        std::uint8_t Function;
    };
    // Both write modes are tried. With multiple writes off the single value goes out as function
    // 6, and with them on as function 16, still carrying only register 12.
    for (const Case c : {Case{false, 6}, Case{true, 16}}) {
        SCOPED_TRACE(c.Function);
        engine->SetWriteMultiple(c.Multiple);
        // The count before the write lets the wait below look for exactly one new request.
        const std::size_t before = server.Requests().size();
        Enter(12, "77", vrWriteAll);
        // Pressing the write-all button in the dialog must still open it in single mode for one
        // register.
        ASSERT_EQ(dialog.Requests.back().SingleMode, true);
        timers.Step();
        ASSERT_TRUE(server.WaitForRequests(before + 1, std::chrono::seconds(2)));
        const auto request = server.Requests().back();
        EXPECT_EQ(FunctionOf(request), c.Function);
        EXPECT_EQ(AddressOf(request), 12);
        const std::string write = "write? " + std::to_string(c.Function) + " 12=77";
        EXPECT_THAT(TakeEvents(), ElementsAre(write, "written 12=77"));
        // Once "written" has been reported, the set holds no pending entries.
        EXPECT_EQ(set.UpdateWriteSetState().PendingCount, 0u);
        // The set is empty: the next cycle reads again.
        timers.Step();
        // After one more cycle with an empty set the engine has no write left, so the second pass
        // starts the same way as the first.
        EXPECT_FALSE(engine->WritePending());
        TakeEvents();
    }
}

// Entries are added for 14 and then 11 and written together. The events show 11 before 14, so the
// writes go in register order, not entry order. Two timer steps carry both writes, each as its own
// function 6 request.
TEST_F(WriteSetOnEngine, WritesEveryEntryInOrderBeforeAnyRead) {
    Enter(14, "3", vrAdd);
    Enter(11, "2", vrAdd);
    set.WriteAll();
    for (int i = 0; i < 2; ++i)
        timers.Step();
    EXPECT_THAT(TakeEvents(), ElementsAre("write? 6 11=2", "written 11=2", "write? 6 14=3", "written 14=3"));
    EXPECT_EQ(PendingCount(engine.get()), 0u);
}

// The simulator in this process, served whenever the client waits.
class WriteSetOnSimulator : public ::testing::Test {
protected:
    // Runs a simulator in the same process on a port the system picks (listenPort 0). Registers
    // 0..28 and 30..99 are served and 29 is left out.
    void SetUp() override {
        UseBuiltInTexts(i18n::kLocEnglish);
        sim::SimOptions options;
        options.listenPort = 0;
        options.quiet = true;
        // Registers 0..99 exist; 29 does not, so its write is refused.
        server = std::make_unique<sim::SimServer>(options, sim::SimDevice::Described({{0, 28}, {30, 99}}, {}),
                                                  1, nullptr);
        ASSERT_TRUE(server->Start().ok);
        engine = engine::TMBUConnection::Create({timers}, 1, 0, 125);
        // The test has one thread, so the server is served only while the client waits for an
        // answer; without this poll no request would ever be answered.
        engine->Client().OnTimeOutWait = [this](TModBusClient&) { server->Poll(0); };
        engine->OnWritten = [this](engine::TMBUConnection&, std::uint16_t reg, std::uint16_t value) {
            events.push_back("written " + std::to_string(reg) + "=" + std::to_string(value));
        };
        // Errors are recorded as "error <function> <register> code <Modbus error>", which is the
        // form the test matches, e.g. "error 6 29 code 2".
        engine->OnError = [this](engine::TMBUConnection& e) {
            events.push_back("error " + std::to_string(FunctionByte(e.Operation().FunctionCode)) + " " +
                             std::to_string(e.Operation().Register) + " code " +
                             std::to_string(e.Operation().ModbusError));
        };
        // Only the values of the last read are kept, so readBack holds the group read last.
        engine->OnRead = [this](engine::TMBUConnection&, std::uint16_t first, std::uint16_t last,
                                std::span<const std::uint16_t> values) {
            events.push_back("read " + std::to_string(first) + ".." + std::to_string(last));
            readBack.assign(values.begin(), values.end());
        };
        // "First" covers 20..28 and "Missing" covers register 29 alone, which the device does not
        // serve.
        engine->AddWindow(20, 9, "First", MsToDateTime(1));
        engine->AddWindow(29, 1, "Missing", MsToDateTime(60000));
        ASSERT_TRUE(engine->Connect("127.0.0.1", server->Port(), 1000));
        ASSERT_TRUE(engine->SetTiming(25, 1000));
        engine->SetPaused(false);
    }

    // Runs cycles until the set is written and one read of the first group followed.
    void RunUntilReadBack() {
        // Tries at most 50 cycles. The cycle that ends in the read of 20..28 with no write pending
        // returns before its events are copied, so allEvents holds only the cycles before it.
        for (int cycle = 0; cycle < 50; ++cycle) {
            events.clear();
            timers.Step();
            if (!engine->WritePending() && !events.empty() && events.back() == "read 20..28")
                return;
            allEvents.insert(allEvents.end(), events.begin(), events.end());
        }
        FAIL() << "no read after the writes";
    }

    std::unique_ptr<sim::SimServer> server;
    engine::TManualTimerSource timers;
    engine::TMBUConnectionHandle engine;
    TFakeWriteSetView view;
    TFakePrompt prompt;
    TRegisterWriteSet set{[this] { return engine.get(); }, view, prompt};
    std::vector<std::string> events;
    std::vector<std::string> allEvents;
    std::vector<std::uint16_t> readBack;
};

// The four lines apply to registers 21, 25, 29 and 28, all inside some group, so Applied is 4 even
// though the device refuses the write to 29. That refusal is reported exactly once, so the refused
// entry is not tried again. The read-back offsets come from the group start 20: 21 is index 1, 25
// is index 5 and 28 is index 8.
TEST_F(WriteSetOnSimulator, SetLoadedAndWrittenIsReadBackAndARefusedWriteIsNotRepeated) {
    const TWriteSetLoad load = TRegisterWriteSet::ApplyWriteSetText(
        *engine, "21;1234\r\n25;65535\r\n29;5\r\n28;7\r\n", "set.rws", nullptr, ",");
    ASSERT_EQ(load.Applied, 4u);
    set.WriteAll();
    RunUntilReadBack();
    EXPECT_THAT(allEvents, ::testing::IsSupersetOf(
                               {"written 21=1234", "written 25=65535", "written 28=7", "error 6 29 code 2"}));
    EXPECT_EQ(std::count(allEvents.begin(), allEvents.end(), "error 6 29 code 2"), 1);
    ASSERT_EQ(readBack.size(), 9u);
    EXPECT_EQ(readBack[1], 1234);
    EXPECT_EQ(readBack[5], 65535);
    EXPECT_EQ(readBack[8], 7);
    EXPECT_EQ(PendingCount(engine.get()), 0u);
}

} // namespace
} // namespace zq::test
