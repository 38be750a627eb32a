// The connection controller against loopback servers: connect and disconnect,
// reconnects, every kind of result in the log and the counters, the two
// indicators, the log file and the status bar.
#include "session/ConnectionController.h"
#include "BuiltInTexts.h"
#include "EngineFixture.h"
#include "LibModbusServer.h"
#include "RefusedPort.h"
#include "TempDir.h"
#include "ui/Prompt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace zq {
namespace {

using engine::TMBUConnection;
using engine::test::DeviceAnswer;
using test::TBytes;

// Records each call the controller makes on the view into public fields, so a test can check the
// latest state shown. The starting values are the opposite of what the disconnected state sets:
// colours Green, SetupEnabled false, TabsEnabled and LogButtons true. A passing check therefore
// shows the controller really made the call.
class TRecordingView final : public TPanelTextView {
public:
    // Only the latest text and colour are kept, because each call overwrites the previous one.
    void SetTcpState(const std::string& text, TStateColour colour) override {
        Tcp = text;
        TcpColour = colour;
    }
    void SetModbusState(const std::string& text, TStateColour colour) override {
        Modbus = text;
        ModbusColour = colour;
    }
    void SetModbusLabel(const std::string& text) override { ModbusLabel = text; }
    void SetConnectionCaption(const std::string& text) override { Caption = text; }
    void SetConnectionEnabled(bool enabled) override { ConnectionEnabled = enabled; }
    void SetSetupEnabled(bool enabled) override { SetupEnabled = enabled; }
    void SetLogButtonsEnabled(bool enabled) override { LogButtons = enabled; }
    // A reset counts and also leaves the tabs disabled until SetGroupTabsEnabled turns them on
    // again.
    void ResetGroupTabs() override {
        ++TabResets;
        TabsEnabled = false;
    }
    void SetGroupTabsEnabled(bool enabled) override { TabsEnabled = enabled; }
    // The string_view is copied into a std::string, so a recorded line stays valid after the
    // controller's buffer changes.
    void LogLineAdded(std::string_view line) override { Lines.emplace_back(line); }
    void LogCleared() override { Lines.clear(); }
    // Takes a snapshot of the event panel at every message pump. This shows text that a later line
    // overwrites before the test can read the panel, such as a request line replaced by its reply.
    void PumpMessages() override { PanelAtPump.push_back(PanelText(kPanelEvent)); }
    // Counts the client's waits and runs OnWait if one is set. A test can move the fake clock
    // forward inside a wait, so a connect runs past its time-out by the engine's clock.
    void ClientTimeOutWait(TModBusClient&) override {
        ++Waits;
        if (OnWait)
            OnWait();
    }
    void ShowGroup(engine::TMBUTransferWindow* window) override { ShownGroups.push_back(window); }
    void MBUConnectionWindowsChange(TMBUConnection* engine) override { WindowsChanges.push_back(engine); }
    // Records a range as "first-last": a read of registers 0 to 3 becomes "0-3".
    void UpdateReadCells(std::uint16_t first, std::uint16_t last) override {
        ReadCells.push_back(std::to_string(first) + "-" + std::to_string(last));
    }
    void ReconnectPauseShown(const std::string& text) override { Pauses.push_back(text); }

    std::string Tcp, Modbus, ModbusLabel, Caption;
    TStateColour TcpColour = TStateColour::Green;
    TStateColour ModbusColour = TStateColour::Green;
    bool ConnectionEnabled = false;
    bool SetupEnabled = false;
    bool LogButtons = true;
    bool TabsEnabled = true;
    int TabResets = 0;
    int Waits = 0;
    std::vector<std::string> Lines;
    std::vector<std::string> PanelAtPump;
    std::vector<engine::TMBUTransferWindow*> ShownGroups;
    std::vector<TMBUConnection*> WindowsChanges;
    std::vector<std::string> ReadCells;
    std::vector<std::string> Pauses;
    std::function<void()> OnWait;
};

// Records each message box as "caption|text". AskYesNo also records its question and always
// answers no.
class TRecordingPrompt final : public IPrompt {
public:
    void ShowError(const std::string& caption, const std::string& text) override { Shown(caption, text); }
    void ShowInformation(const std::string& caption, const std::string& text) override {
        Shown(caption, text);
    }
    void ShowWarning(const std::string& caption, const std::string& text) override { Shown(caption, text); }
    bool AskYesNo(const std::string& caption, const std::string& text) override {
        Shown(caption, text);
        return false;
    }
    std::vector<std::string> Boxes;

private:
    void Shown(const std::string& caption, const std::string& text) { Boxes.push_back(caption + "|" + text); }
};

// True only for a non-empty line made of dashes alone. The empty line after a footer is not
// counted as a rule.
bool AllDashes(const std::string& line) {
    return !line.empty() && std::all_of(line.begin(), line.end(), [](char c) { return c == '-'; });
}

// Counts the lines that begin with prefix. Tests pass a timestamp plus a message, so only lines
// from the current fake time match.
long CountStarting(const std::vector<std::string>& lines, const std::string& prefix) {
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::string& l) { return l.starts_with(prefix); });
}

// Fixture for a controller wired to the recording view and prompt, a manual timer source and a
// fake clock. Nothing runs on its own: timers fire only when Step drives them, and time moves only
// when the clock is advanced.
class ControllerTest : public ::testing::Test {
protected:
    // English texts are installed before anything is shown, so the checks can compare exact
    // English strings.
    ControllerTest() {
        test::UseBuiltInTexts(i18n::kLocEnglish);
        settings.MBBIP = "127.0.0.1";
        settings.MBTUpdatePer = 25;
        settings.MBTOut = 1000;
        settings.MBUID = 17;
        settings.MBUTitle = "Boiler";
        // One enabled group reads registers 0 to 3 every 25 ms, which matches the step length, so
        // each Step makes exactly one request.
        settings.MBURHGroups = {TMBURHGroup{0, 3, 25, true, "Main"}};
        // The labels the localizer puts on the window's panels.
        view.SetPanelText(kPanelRequests, "Requests: ");
        view.SetPanelText(kPanelExecuted, "Executed: ");
        view.SetPanelText(kPanelErrors, "Errors: ");
        // The speed caption and disconnected indicators are set here, giving the starting state
        // that StartsDisconnected checks.
        controller.UpdateSpeedCaption();
        controller.ShowDisconnected();
    }

    // FormClose runs before the extra timer steps, so the engines it ends get the cycles they need
    // to finish.
    ~ControllerTest() override {
        controller.FormClose();
        timers.Step(8); // engines released inside their cycles end here
    }

    // The port is set just before the click, because the controller reads MBBPort when it
    // connects. The same click disconnects when a connection is running (Tag 1).
    void Click(std::uint16_t port) {
        settings.MBBPort = port;
        controller.btConnectionClick();
    }

    // One engine cycle per step (request period 25 ms), the clocks moving on.
    void Step(int cycles = 1) {
        // The clock moves first, so each timer cycle sees 25 ms pass: one full update period.
        for (int i = 0; i < cycles; ++i) {
            clock.AdvanceMs(25);
            timers.Step();
        }
    }

    // Steps until the connection has ended for good; false if it never does.
    bool StepUntilStopped(int limit = 200) {
        // Tag 0 means the connection has ended. The default limit of 200 cycles covers 5 s of fake
        // time.
        for (int i = 0; i < limit && controller.Tag() != 0; ++i)
            Step();
        return controller.Tag() == 0;
    }

    // Log lines carry the fake clock's time. Calling Time() with no Step in between gives the
    // exact stamp of the lines just written.
    [[nodiscard]] std::string Time() const { return PlainLocaleFormat().LongTime(clock.Now()); }
    [[nodiscard]] std::string Panel(int panel) const { return view.PanelText(panel); }

    engine::TManualTimerSource timers;
    engine::test::TFakeClock clock;
    TVelquaSettings settings;
    TRecordingView view;
    TRecordingPrompt prompt;
    test::TTempDir dir;
    // Declared last on purpose: members are built in declaration order, and the controller takes
    // references to the view, prompt, timers, clock, settings and dir.
    TConnectionController controller{{view, prompt, timers, clock}, settings, dir.Path(), true};
};

// Checks the state the fixture's constructor leaves, with no click made yet.
TEST_F(ControllerTest, StartsDisconnected) {
    EXPECT_EQ(view.Caption, "Connect");
    EXPECT_EQ(view.Tcp, " no link");
    EXPECT_EQ(view.TcpColour, TStateColour::Maroon);
    EXPECT_EQ(view.Modbus, " no link");
    EXPECT_EQ(view.ModbusColour, TStateColour::Maroon);
    EXPECT_EQ(view.ModbusLabel, "Boiler");
    EXPECT_TRUE(view.SetupEnabled);
    EXPECT_FALSE(view.TabsEnabled);
    EXPECT_EQ(Panel(kPanelSpeed), "Speed: 0.00 reg/sec");
    EXPECT_EQ(Panel(kPanelRequests), "Requests: 0");
    EXPECT_EQ(Panel(kPanelExecuted), "Executed: 0");
    EXPECT_EQ(Panel(kPanelErrors), "Errors: 0");
    EXPECT_EQ(Panel(kPanelEvent), "");
    EXPECT_TRUE(view.Lines.empty());
}

// A refused port fails the very first connect, so the connection ends at once. The eight lines
// are: a header (dashes, title, dashes), the connect line, the error, the disconnection, the
// footer dashes and an empty line.
TEST_F(ControllerTest, ClosedPortLogsConnectErrorDisconnectAndFooterWithoutReconnect) {
    settings.MBBTries = 3;
    test::TRefusedPort port;
    const std::string p = std::to_string(port.Port());
    Click(port.Port());
    const std::string t = Time();

    ASSERT_EQ(view.Lines.size(), 8u);
    EXPECT_TRUE(AllDashes(view.Lines[0]));
    EXPECT_TRUE(view.Lines[1].starts_with("-")) << view.Lines[1];
    EXPECT_NE(view.Lines[1].find(" 17: Boiler -"), std::string::npos) << view.Lines[1];
    EXPECT_EQ(view.Lines[0].size(), view.Lines[1].size());
    EXPECT_EQ(view.Lines[2], view.Lines[0]);
    EXPECT_EQ(view.Lines[3], t + ": Connection to 127.0.0.1:" + p);
    EXPECT_TRUE(view.Lines[4].starts_with(t + ": Error Indy №28 \"")) << view.Lines[4];
    // No fake time passes during the failed connect, so the duration shows as " <1 ms".
    EXPECT_TRUE(view.Lines[4].ends_with("\" ( <1 ms)")) << view.Lines[4];
    EXPECT_EQ(view.Lines[5], t + ": Disconnection from 127.0.0.1:" + p);
    EXPECT_EQ(view.Lines[6], view.Lines[0]);
    EXPECT_EQ(view.Lines[7], "");

    // Even with MBBTries 3, a connect that never succeeded starts no reconnect tries: the
    // connection ends for good.
    EXPECT_EQ(controller.Tag(), 0);
    EXPECT_EQ(controller.Engine(), nullptr);
    EXPECT_EQ(view.Caption, "Connect");
    EXPECT_TRUE(view.ConnectionEnabled);
    EXPECT_TRUE(view.SetupEnabled);
    EXPECT_EQ(Panel(kPanelRequests), "Requests: 0");
    // The failed connect counts as one error, but not as a request.
    EXPECT_EQ(Panel(kPanelErrors), "Errors: 1");
    EXPECT_EQ(Panel(kPanelEvent), "");
    EXPECT_EQ(view.Tcp, " no link");
    // Ten more cycles (250 ms) add no lines, so no reconnect was scheduled.
    Step(10);
    EXPECT_EQ(view.Lines.size(), 8u) << "no reconnect";
}

// Registers 0 to 3 hold 5 to 8. With LogVal on, the reply line lists them as "0-3: 5,6,7,8".
TEST_F(ControllerTest, PollsAndDisconnectsForGood) {
    test::TLibModbusServer server(100);
    for (std::uint16_t r = 0; r < 4; ++r)
        server.SetRegister(r, static_cast<std::uint16_t>(5 + r));
    settings.LogReq = true;
    settings.LogVal = true;
    Click(server.Port());
    EXPECT_EQ(controller.Tag(), 1);
    EXPECT_EQ(view.Caption, "Disconnect");
    EXPECT_FALSE(view.SetupEnabled);
    EXPECT_TRUE(view.TabsEnabled);
    EXPECT_EQ(view.Tcp, " linked");
    EXPECT_EQ(view.TcpColour, TStateColour::Green);
    EXPECT_EQ(view.Modbus, " no link") << "no result yet";
    // The connect runs inside the click, so the client has already waited through the view before
    // the first Step.
    EXPECT_GT(view.Waits, 0) << "the client's waits reach the view";
    ASSERT_EQ(view.WindowsChanges.size(), 1u);
    EXPECT_EQ(view.WindowsChanges[0], controller.Engine());

    // Three cycles give three requests and three replies. ReadCells records one update of cells
    // 0-3 for each reply.
    Step(3);
    const std::string t = Time();
    ASSERT_GE(view.Lines.size(), 6u);
    EXPECT_EQ(view.Lines[view.Lines.size() - 2], t + ": Registers read request (0-3)");
    EXPECT_EQ(view.Lines.back(), t + ": Received register values data  ( <1 ms, 0-3: 5,6,7,8)");
    EXPECT_EQ(Panel(kPanelRequests), "Requests: 3");
    EXPECT_EQ(Panel(kPanelExecuted), "Executed: 3");
    EXPECT_EQ(Panel(kPanelErrors), "Errors: 0");
    EXPECT_EQ(view.Modbus, " linked");
    EXPECT_EQ(view.ModbusColour, TStateColour::Green);
    EXPECT_EQ(view.ReadCells, (std::vector<std::string>{"0-3", "0-3", "0-3"}));
    // Successful reads leave the full number of reconnect tries available.
    EXPECT_EQ(controller.TriesLeft(), settings.MBBTries);

    const std::size_t before = view.Lines.size();
    // A user's Disconnect adds three lines: the disconnection, footer dashes and an empty line.
    controller.btConnectionClick();
    EXPECT_EQ(controller.Tag(), 0);
    EXPECT_EQ(controller.Engine(), nullptr);
    ASSERT_EQ(view.Lines.size(), before + 3);
    EXPECT_EQ(view.Lines[before], Time() + ": Disconnection from 127.0.0.1:" + std::to_string(server.Port()));
    EXPECT_TRUE(AllDashes(view.Lines[before + 1]));
    EXPECT_EQ(view.Lines[before + 2], "");
    EXPECT_EQ(view.Caption, "Connect");
    EXPECT_TRUE(view.SetupEnabled);
    EXPECT_EQ(view.Tcp, " no link");
    // The last group shown is null, so the grid no longer points at the released engine's windows.
    EXPECT_EQ(view.ShownGroups.back(), nullptr);
    EXPECT_EQ(Panel(kPanelRequests), "Requests: 3") << "counters stay until the log is cleared";
}

// The server answers the first request and then closes every later connection. With MBBTries 3
// that gives four connects: the first plus three tries. All four appear in the log, but there is
// only one disconnection line, once the tries run out.
TEST_F(ControllerTest, LostLinkAfterASuccessfulReadReconnectsWhileTriesRemain) {
    settings.MBBTries = 3;
    test::TFakeModbusServer server;
    server.Then(DeviceAnswer);
    for (int i = 0; i < 20; ++i)
        server.Then(test::TFakeActions{test::CloseConnection()});
    Click(server.Port());
    ASSERT_TRUE(StepUntilStopped());

    const std::string connect = ": Connection to 127.0.0.1:" + std::to_string(server.Port());
    const auto& lines = view.Lines;
    long connects =
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.ends_with(connect); });
    EXPECT_EQ(connects, 4) << "the first connect and three further ones";
    EXPECT_EQ(CountStarting(lines, Time() + ": Disconnection from"), 1);
    // The header has two dash rules around the title, and the footer has one, which makes three
    // lines.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), AllDashes), 3) << "one header, one footer";
    EXPECT_EQ(lines.back(), "");
    EXPECT_EQ(server.Accepted(), 4);
    EXPECT_EQ(view.Caption, "Connect");
}

// After one good read, OnWait moves the clock 2000 ms during each wait, beyond MBTOut 1000. Every
// later connect times out by the engine's clock without raising an event, and the controller must
// still go on to the next try.
TEST_F(ControllerTest, ReconnectThatFailsWithoutAnEventGoesOnWithTheNextTry) {
    settings.MBBTries = 2;
    test::TFakeModbusServer server;
    server.Then(DeviceAnswer);
    for (int i = 0; i < 20; ++i)
        server.Then(test::TFakeActions{test::CloseConnection()});
    Click(server.Port());
    Step();
    ASSERT_EQ(controller.Requests(), 1);
    // From now on every connect takes longer than its time-out by the
    // engine's clock: the connect fails without an event.
    view.OnWait = [this] { clock.AdvanceMs(2000); };
    // The limit of 20 cycles fails the test if an engine stays connected without polling. With
    // MBBTries 2 there are three connects in all.
    ASSERT_TRUE(StepUntilStopped(20)) << "no engine is left connected but not polling";
    const std::string connect = ": Connection to 127.0.0.1:" + std::to_string(server.Port());
    EXPECT_EQ(std::count_if(view.Lines.begin(), view.Lines.end(),
                            [&](const std::string& l) { return l.ends_with(connect); }),
              3);
    EXPECT_EQ(CountStarting(view.Lines, Time() + ": Disconnection from"), 1);
    EXPECT_EQ(controller.Engine(), nullptr);
    EXPECT_EQ(view.Caption, "Connect");
}

// The pause starts at 0.5 s and doubles on each try, capped at the shortest enabled update period
// (2000 ms). The disabled group's 700 ms is ignored. Four tries give 0.5, 1, 2 and 2 s.
TEST_F(ControllerTest, EachReconnectTryWaitsAPauseThatGrowsUpToTheShortestUpdatePeriod) {
    settings.MBBTries = 4;
    // A new engine reads at once; the disabled group's shorter period does not count.
    settings.MBURHGroups = {TMBURHGroup{0, 3, 2000, true, "Main"}, TMBURHGroup{10, 10, 700, false, "Off"}};
    test::TFakeModbusServer server;
    server.Then(DeviceAnswer);
    for (int i = 0; i < 20; ++i)
        server.Then(test::TFakeActions{test::CloseConnection()});
    Click(server.Port());
    // The pauses add up to 5.5 s, which is 220 cycles of 25 ms, so the limit is raised to 400.
    ASSERT_TRUE(StepUntilStopped(400));
    EXPECT_EQ(view.Pauses, (std::vector<std::string>{"Link lost: try 1 of 4 in 0.5 s",
                                                     "Link lost: try 2 of 4 in 1 s",
                                                     "Link lost: try 3 of 4 in 2 s",
                                                     "Link lost: try 4 of 4 in 2 s"}));
    // Five connections were accepted: the first plus one for each of the four tries.
    EXPECT_EQ(server.Accepted(), 5);
    EXPECT_FALSE(controller.ReconnectWaiting());
}

// ReconnectPause(spent, cap) gives 500 ms doubled once for each try spent, then limited by the
// cap. The table also expects 500 ms whenever the cap is below it (cap 25 gives 500 for spent 0
// and 5). A large spent count such as 90 still gives the cap.
TEST(ReconnectPause, DoublesFromHalfASecondUpToItsCap) {
    using std::chrono::milliseconds;
    struct TCase {
        int Spent;
        milliseconds Cap;
        milliseconds Pause;
    };
    for (const TCase& c : {TCase{0, milliseconds(5000), milliseconds(500)},
                           TCase{1, milliseconds(5000), milliseconds(1000)},
                           TCase{2, milliseconds(5000), milliseconds(2000)},
                           TCase{3, milliseconds(5000), milliseconds(4000)},
                           TCase{4, milliseconds(5000), milliseconds(5000)},
                           TCase{90, milliseconds(5000), milliseconds(5000)},
                           TCase{3, milliseconds(1500), milliseconds(1500)},
                           TCase{0, milliseconds(25), milliseconds(500)},
                           TCase{5, milliseconds(25), milliseconds(500)}})
        EXPECT_EQ(ReconnectPause(c.Spent, c.Cap), c.Pause) << c.Spent << " spent, cap " << c.Cap.count();

    TVelquaSettings s;
    EXPECT_EQ(ReconnectPauseCap(s), kReconnectPauseMax) << "no group";
    s.MBURHGroups = {TMBURHGroup{0, 1, 60000, true, "A"}, TMBURHGroup{5, 6, 2000, true, "B"},
                     TMBURHGroup{9, 9, 700, false, "off"}};
    EXPECT_EQ(ReconnectPauseCap(s), milliseconds(2000)) << "the shortest enabled update period";
    s.MBURHGroups[1].UpdatePer = 100;
    EXPECT_EQ(ReconnectPauseCap(s), kReconnectPauseFirst);

    // Seconds are printed without trailing zeros: 500 ms is "0.5", 2000 ms is "2", 1500 ms is
    // "1.5".
    EXPECT_EQ(PauseSeconds(milliseconds(500), PlainLocaleFormat()), "0.5");
    EXPECT_EQ(PauseSeconds(milliseconds(2000), PlainLocaleFormat()), "2");
    EXPECT_EQ(PauseSeconds(milliseconds(1500), PlainLocaleFormat()), "1.5");
}

// The server answers once and then closes the connection, so the controller enters its first
// reconnect pause.
TEST_F(ControllerTest, ThePauseKeepsTheEngineAndDisconnectEndsItAtOnce) {
    settings.MBBTries = 3;
    settings.MBURHGroups = {TMBURHGroup{0, 3, 25, true, "Main"}};
    test::TFakeModbusServer server;
    server.Then(DeviceAnswer);
    server.Then(test::TFakeActions{test::CloseConnection()});
    Click(server.Port());
    // The loop steps until the pause begins, at most 40 cycles (1 s).
    for (int i = 0; i < 40 && !controller.ReconnectWaiting(); ++i)
        Step();
    ASSERT_TRUE(controller.ReconnectWaiting());
    TMBUConnection* waiting = controller.Engine();
    // During the pause the engine stays, paused, and the connection still counts as running (Tag
    // 1, caption "Disconnect", setup disabled). Only the TCP indicator shows that the link is
    // gone.
    ASSERT_NE(waiting, nullptr) << "the grid keeps its windows while the connection waits";
    EXPECT_TRUE(waiting->Paused());
    EXPECT_EQ(controller.Tag(), 1);
    EXPECT_EQ(view.Caption, "Disconnect");
    EXPECT_EQ(view.Tcp, " no link");
    EXPECT_FALSE(view.SetupEnabled);
    EXPECT_EQ(Panel(kPanelEvent), "Link lost: try 1 of 3 in 0.5 s");
    const int requests = controller.Requests();

    // A Disconnect during the pause ends everything at once: the wait is cancelled, the engine is
    // released, and one disconnection line plus a footer are written.
    controller.btConnectionClick();
    EXPECT_FALSE(controller.ReconnectWaiting());
    EXPECT_EQ(controller.Tag(), 0);
    EXPECT_EQ(controller.Engine(), nullptr);
    EXPECT_EQ(CountStarting(view.Lines, Time() + ": Disconnection from"), 1);
    EXPECT_EQ(view.Lines.back(), "") << "the footer";
    Step(5);
    EXPECT_EQ(server.Accepted(), 1) << "no try after Disconnect";
    EXPECT_EQ(controller.Requests(), requests);
}

// Every read gets a Modbus exception. These count as requests, but neither as executed nor as
// errors. An exception is still an answer, so the device indicator shows linked in green and the
// connection stays.
TEST_F(ControllerTest, ExceptionEverywhereIsNeitherExecutedNorErrorAndTheDeviceIsLinked) {
    test::TLibModbusServer server(10); // registers 100.. do not exist: exception 2
    settings.MBURHGroups = {TMBURHGroup{100, 103, 25, true, "Missing"}};
    Click(server.Port());
    Step(4);
    EXPECT_EQ(Panel(kPanelRequests), "Requests: 4");
    EXPECT_EQ(Panel(kPanelExecuted), "Executed: 0");
    EXPECT_EQ(Panel(kPanelErrors), "Errors: 0");
    EXPECT_EQ(controller.ResultCounts(rkException), 4);
    EXPECT_EQ(view.Modbus, " linked");
    EXPECT_EQ(view.ModbusColour, TStateColour::Green);
    EXPECT_EQ(view.Lines.back(), Time() + ": Exception ModBus №2 \"illegal data address\" ( <1 ms)");
    EXPECT_EQ(controller.Tag(), 1);
}

// A transparent converter: the header names the protocol, and a garbled reply is an error of its
// own that neither times out nor reconnects.
TEST_F(ControllerTest, RtuLinkNamesItsProtocolAndCountsACrcErrorWithoutReconnecting) {
    // The reply sequence is: a good RTU reply, the same reply with its last byte's lowest bit
    // flipped, then another good reply.
    test::TFakeModbusServer server(test::TFakeFraming::Rtu);
    const auto good = [](const TBytes& r) { return test::Reply(test::RtuReadReply(r, {1, 2, 3, 4})); };
    server.Then(good);
    server.Then([](const TBytes& r) {
        TBytes garbled = test::RtuReadReply(r, {1, 2, 3, 4});
        // The last byte of an RTU frame belongs to its CRC, so flipping one bit makes the check
        // fail.
        garbled.back() ^= 0x01;
        return test::Reply(garbled);
    });
    server.Then(good);
    settings.MBBProtocol = TModbusProtocol::Rtu;
    settings.MBTOut = 200; // the CRC error is known when the time-out has passed
    Click(server.Port());
    ASSERT_GE(view.Lines.size(), 4u);
    // The RTU header names the protocol in brackets after the title. The rule lines above it are
    // widened to the same length.
    EXPECT_NE(view.Lines[1].find(" 17: Boiler (Modbus RTU over TCP) "), std::string::npos) << view.Lines[1];
    EXPECT_EQ(view.Lines[0].size(), view.Lines[1].size());

    Step(2);
    EXPECT_EQ(view.Lines.back(), Time() + ": Error (link) \"CRC error\" ( <1 ms)");
    // The operation's flags separate a CRC error from a time-out and from a lost connection. Only
    // the CRC flag is set.
    const engine::TMBUOperation op = controller.Engine()->Operation();
    EXPECT_TRUE(op.CrcError);
    EXPECT_FALSE(op.TimedOut);
    EXPECT_FALSE(op.NotConnected);
    EXPECT_EQ(Panel(kPanelErrors), "Errors: 1");
    EXPECT_EQ(controller.ResultCounts(rkLink), 1);
    // An error after an earlier answer turns the device indicator olive, not maroon.
    EXPECT_EQ(view.ModbusColour, TStateColour::Olive);

    // The third reply is read normally, giving two executed out of three, still on the one
    // accepted connection.
    Step();
    EXPECT_TRUE(view.Lines.back().starts_with(Time() + ": Received register values data"));
    EXPECT_EQ(Panel(kPanelExecuted), "Executed: 2");
    EXPECT_EQ(controller.Tag(), 1);
    EXPECT_EQ(std::count_if(view.Lines.begin(), view.Lines.end(),
                            [](const std::string& l) { return l.find("Connection to") != std::string::npos; }),
              1)
        << "no reconnect";
    EXPECT_EQ(server.Accepted(), 1);
}

// For plain Modbus TCP the header keeps "17: Boiler -" and does not name the protocol.
TEST_F(ControllerTest, ModbusTcpHeaderStaysAsItWas) {
    test::TLibModbusServer server(10);
    Click(server.Port());
    ASSERT_GE(view.Lines.size(), 2u);
    EXPECT_NE(view.Lines[1].find(" 17: Boiler -"), std::string::npos) << view.Lines[1];
    EXPECT_EQ(view.Lines[1].find("Modbus"), std::string::npos);
}

// The write set lives in the engine's windows; an engine replaced by a reconnect, or ended by a
// link lost for good, hands its entries on to the next engine of the device. Only the user's
// Disconnect drops them.
class WriteSetAcrossEnginesTest : public ControllerTest {
protected:
    // Marks a register for writing: stores the value in the current engine's first window and sets
    // its state flag.
    void Mark(std::uint16_t reg, std::uint16_t value) {
        engine::TMBUTransferWindow& window = *controller.Engine()->Windows(0);
        ASSERT_TRUE(window.SetWriteValue(reg, value));
        window.SetState(reg, engine::stMarkedForWriting);
    }
    // The current engine's entry for reg, or -1 when it has none.
    int Entry(std::uint16_t reg) const {
        const engine::TMBUTransferWindow& window = *controller.Engine()->Windows(0);
        // A register counts as an entry only while its marked-for-writing flag is set. Otherwise
        // -1 is returned, even if a write value is stored.
        return (window.State(reg) & engine::stMarkedForWriting) != 0 ? window.WriteValue(reg) : -1;
    }
};

// The server answers the first read, closes the second connection's request, and then answers
// everything. Registers 2 and 3 are marked on the first engine, and the reconnect's new engine
// must hold both.
TEST_F(WriteSetAcrossEnginesTest, AReconnectKeepsTheEntriesAndTheUsersDisconnectDropsThem) {
    settings.MBBTries = 3;
    test::TFakeModbusServer server;
    server.Then(DeviceAnswer);
    server.Then(test::TFakeActions{test::CloseConnection()});
    for (int i = 0; i < 20; ++i)
        server.Then(DeviceAnswer);
    Click(server.Port());
    Step();
    Mark(2, 77);
    Mark(3, 5);
    // The old engine is idle when the reconnect comes after its pause, so the new one may
    // take its address: a new engine shows by the windows it adds.
    const std::size_t windowsChanges = view.WindowsChanges.size();
    // The loop steps until the second connection is accepted. One more Step lets the new engine
    // take over before its windows are read.
    for (int i = 0; i < 20 && server.Accepted() < 2; ++i)
        Step();
    Step();
    ASSERT_EQ(server.Accepted(), 2);
    ASSERT_GT(view.WindowsChanges.size(), windowsChanges) << "a new engine";
    EXPECT_EQ(Entry(2), 77);
    EXPECT_EQ(Entry(3), 5);
    EXPECT_EQ(controller.PendingEntries(), 2u);
    // Carried-over entries stay marked, but no write is started until the user asks for one.
    EXPECT_FALSE(controller.Engine()->WritePending()) << "nothing is written unasked";

    // The user's Disconnect empties the pending set, so a fresh connect starts with no entries.
    controller.btConnectionClick();
    EXPECT_EQ(controller.Tag(), 0);
    EXPECT_EQ(controller.PendingEntries(), 0u);
    Click(server.Port());
    EXPECT_EQ(Entry(2), -1);
}

// With MBBTries 1, the write of register 1 fails twice on closed links: once on the first engine
// and once on the reconnect. After that the connection ends for good, yet both entries and the
// write request survive for the next connect.
TEST_F(WriteSetAcrossEnginesTest, ALinkLostForGoodKeepsTheEntriesForTheNextConnect) {
    settings.MBBTries = 1;
    test::TFakeModbusServer server;
    server.Then(DeviceAnswer);
    for (int i = 0; i < 2; ++i)
        server.Then(test::TFakeActions{test::CloseConnection()});
    for (int i = 0; i < 20; ++i)
        server.Then(DeviceAnswer);
    Click(server.Port());
    Step();
    Mark(1, 9);
    Mark(2, 10);
    controller.Engine()->SetWritePending(true); // "Write RWS" pressed as the link goes
    // The write of register 1 meets the closed link twice (the try and the reconnect's).
    ASSERT_TRUE(StepUntilStopped());
    EXPECT_EQ(controller.Engine(), nullptr);
    EXPECT_EQ(controller.PendingEntries(), 2u) << "a write the link took away was not refused";

    Click(server.Port());
    ASSERT_EQ(controller.Tag(), 1);
    EXPECT_EQ(Entry(1), 9);
    EXPECT_EQ(Entry(2), 10);
    EXPECT_TRUE(controller.Engine()->WritePending()) << "the writing the user asked for goes on";
    // Trace of the server's requests: request 0 is the first read, 1 and 2 are the failed writes
    // of register 1, and on the new connection 3 and 4 write registers 1 and 2. Function 6 is
    // Modbus's write single register.
    Step(2);
    const auto requests = server.Requests();
    ASSERT_GE(requests.size(), 5u);
    EXPECT_EQ(test::FunctionOf(requests[3]), 6);
    EXPECT_EQ(test::AddressOf(requests[3]), 1);
    EXPECT_EQ(test::AddressOf(requests[4]), 2);
    EXPECT_EQ(controller.PendingEntries(), 0u);
    EXPECT_EQ(controller.Tag(), 1);
}

// A device that stalls and then answers every request it had left behind: the late replies are
// logged as mismatches, but the requests they belonged to were counted as time-outs already.
TEST_F(ControllerTest, LateRepliesAfterAStallAreLoggedButNotCountedAgain) {
    // The client's deadline is measured by the wall clock, so each silent request takes about 100
    // ms of real time before it times out.
    settings.MBTOut = 100; // by the wall clock: the client's deadline
    test::TFakeModbusServer server;
    server.Then(DeviceAnswer);
    server.Then(test::Silence());
    server.Then(test::Silence());
    // The fourth request is answered three times. The two replies built with -2 and -1 do not
    // match its transaction ID and are logged as mismatches. The third reply completes the
    // request.
    server.Then([](const TBytes& request) {
        const std::vector<std::uint16_t> values(test::QuantityOf(request), 5);
        return test::TFakeActions{test::Send(test::ReadReply(request, values, -2)),
                                  test::Send(test::ReadReply(request, values, -1)),
                                  test::Send(test::ReadReply(request, values))};
    });
    Click(server.Port());
    // The loop steps until four requests have been sent, at most 40 cycles.
    for (int i = 0; i < 40 && controller.Requests() < 4; ++i)
        Step();
    ASSERT_EQ(controller.Requests(), 4);
    ASSERT_EQ(controller.Results(), 4) << "the fourth request has ended";

    EXPECT_EQ(Panel(kPanelRequests), "Requests: 4");
    EXPECT_EQ(Panel(kPanelExecuted), "Executed: 2");
    // Executed counts the first and the fourth request. The two silent requests are the only
    // errors: the late replies only add mismatch lines to the log.
    EXPECT_EQ(Panel(kPanelErrors), "Errors: 2") << "two time-outs, the late replies not again";
    EXPECT_EQ(std::count_if(view.Lines.begin(), view.Lines.end(),
                            [](const std::string& line) {
                                return line.ends_with(": Error (link) \"request and response transaction IDs mismatch\"");
                            }),
              2);
    EXPECT_EQ(controller.Tag(), 1);
}

// One gateway scenario. PrintTo makes gtest print the case's Name instead of its bytes.
struct TGatewayCase {
    const char* Name;
    bool FirstReadAnswered;
    const char* Modbus;
    TStateColour Colour;
    friend void PrintTo(const TGatewayCase& c, std::ostream* out) { *out << c.Name; }
};

class GatewayTest : public ControllerTest, public ::testing::WithParamInterface<TGatewayCase> {};

// The server answers every read with Modbus exception 11. Unlike other exceptions, this one counts
// as an error (rkGateway). The connection stays, because a reply did arrive.
TEST_P(GatewayTest, GatewayExceptionsAreErrors) {
    test::TFakeModbusServer server;
    if (GetParam().FirstReadAnswered)
        server.Then(DeviceAnswer);
    for (int i = 0; i < 10; ++i)
        server.Then([](const TBytes& request) { return test::Reply(test::ExceptionReply(request, 11)); });
    Click(server.Port());
    // One extra cycle is needed when the first read is answered normally, so that four gateway
    // replies arrive in both cases.
    Step(GetParam().FirstReadAnswered ? 5 : 4);
    EXPECT_EQ(Panel(kPanelErrors), "Errors: 4");
    EXPECT_EQ(controller.ResultCounts(rkGateway), 4);
    EXPECT_EQ(view.Lines.back(), Time() + ": Error ModBus №11 \"gateway: no response from target\" ( <1 ms)");
    EXPECT_EQ(view.Tcp, " linked");
    // The device indicator depends on whether any real answer came: olive and linked after one,
    // maroon and no link without.
    EXPECT_EQ(view.Modbus, GetParam().Modbus);
    EXPECT_EQ(view.ModbusColour, GetParam().Colour);
    EXPECT_EQ(controller.Tag(), 1) << "no reconnect for an answer";
}

INSTANTIATE_TEST_SUITE_P(Devices, GatewayTest,
                         ::testing::Values(TGatewayCase{"AfterAnAnswerTheDeviceTurnsOlive", true, " linked",
                                                        TStateColour::Olive},
                                           TGatewayCase{"WithoutAnyAnswerTheDeviceHasNoLink", false,
                                                        " no link", TStateColour::Maroon}),
                         [](const auto& info) { return std::string(info.param.Name); });

// With request and reply logging off, the log keeps only the header and connect line (four lines).
// The event panel still shows the request at the pump and then the reply.
TEST_F(ControllerTest, PanelFourShowsLinesTheOptionsKeepOutOfTheLog) {
    test::TFakeModbusServer server;
    for (int i = 0; i < 10; ++i)
        server.Then(DeviceAnswer);
    settings.LogReq = false;
    settings.LogRep = false;
    Click(server.Port());
    const std::size_t header = view.Lines.size();
    ASSERT_EQ(header, 4u); // header and connect line
    Step();
    const std::string t = Time();
    EXPECT_EQ(view.Lines.size(), header);
    ASSERT_EQ(view.PanelAtPump.size(), 1u);
    EXPECT_EQ(view.PanelAtPump[0], t + ": Registers read request (0-3)");
    // With LogVal off, the reply line gives the range without values.
    EXPECT_EQ(Panel(kPanelEvent), t + ": Received register values data  ( <1 ms, 0-3)");
    EXPECT_EQ(Panel(kPanelRequests), "Requests: 1");
    EXPECT_EQ(Panel(kPanelExecuted), "Executed: 1");
}

// Clearing the log resets the request and result counters, the last result, and the event panel.
// It also sends the device indicator back to no link and disables the log buttons. The next
// cycle's answer brings them back.
TEST_F(ControllerTest, ClearingTheLogRestartsTheCountersAndTheDeviceIndicator) {
    test::TFakeModbusServer server;
    for (int i = 0; i < 10; ++i)
        server.Then(DeviceAnswer);
    Click(server.Port());
    Step(2);
    ASSERT_EQ(view.Modbus, " linked");
    controller.btLogClearClick();
    EXPECT_TRUE(view.Lines.empty());
    EXPECT_TRUE(controller.LogLines().Empty());
    EXPECT_FALSE(view.LogButtons);
    EXPECT_EQ(controller.Requests(), 0);
    EXPECT_EQ(controller.LastResult(), rkNone);
    EXPECT_EQ(Panel(kPanelRequests), "Requests: 0");
    EXPECT_EQ(Panel(kPanelExecuted), "Executed: 0");
    EXPECT_EQ(Panel(kPanelEvent), "");
    EXPECT_EQ(view.Modbus, " no link");
    Step();
    EXPECT_EQ(view.Modbus, " linked");
    EXPECT_EQ(Panel(kPanelRequests), "Requests: 1");
    EXPECT_TRUE(view.LogButtons);
}

// Each click on a refused port connects and ends at once, writing `first` lines. With the option
// off the second run appends, doubling the count. With it on, the third run replaces the log.
TEST_F(ControllerTest, ConnectClearsTheLogOnlyWithTheOption) {
    test::TRefusedPort port;
    Click(port.Port());
    const std::size_t first = view.Lines.size();
    settings.LogClearOnCon = false;
    Click(port.Port());
    EXPECT_EQ(view.Lines.size(), 2 * first);
    settings.LogClearOnCon = true;
    Click(port.Port());
    EXPECT_EQ(view.Lines.size(), first);
}

// LastResult stays rkNone while only errors have arrived. Once an answer (ok or exception) has
// been seen, every later result, errors included, replaces it. So {rkException, rkLink,
// rkTransport} ends on rkTransport.
TEST_F(ControllerTest, LastResultIgnoresLeadingErrors) {
    struct TCase {
        std::vector<TResultKind> Kinds;
        TResultKind LastResult;
    };
    const TCase cases[] = {
        {{}, rkNone},
        {{rkGateway, rkLink}, rkNone},
        {{rkTransport, rkOk}, rkOk},
        {{rkException}, rkException},
        {{rkOk, rkGateway}, rkGateway},
        {{rkException, rkLink, rkTransport}, rkTransport},
    };
    for (const TCase& c : cases) {
        controller.ClearLog();
        for (const TResultKind kind : c.Kinds)
            controller.ReportLine({"x", false, "", 0, 0, kind, kCountResult, clock.Now()});
        EXPECT_EQ(controller.LastResult(), c.LastResult) << c.Kinds.size() << " results";
    }
    // Of the four lines, only "connect" reaches the log. The request line is counted but not
    // shown. Neither the rkNone line nor the line with time 0 counts as a result, and none of them
    // reaches the event panel.
    controller.ClearLog();
    controller.ReportLine({"request", false, " ", 1, 2, rkOk, kCountRequest, clock.Now()});
    controller.ReportLine({"connect", true, "", 0, 0, rkOk, kCountNone, clock.Now()});
    controller.ReportLine({"none", true, "", 0, 0, rkNone, kCountResult, clock.Now()});
    controller.ReportLine({"no time", true, "", 0, 0, rkOk, kCountResult, 0});
    EXPECT_EQ(controller.Requests(), 1);
    EXPECT_EQ(controller.Results(), 0);
    EXPECT_EQ(view.Lines, (std::vector<std::string>{Time() + ": connect"}));
    EXPECT_EQ(Panel(kPanelEvent), "");
}

// A click at x below the given edge (150) toggles the panel between speed and ping. A click at 200
// changes nothing.
TEST_F(ControllerTest, SpeedPanelTogglesToPingLeftOfItsEdgeOnly) {
    controller.sbStateMouseDown(200, 150);
    EXPECT_EQ(Panel(kPanelSpeed), "Speed: 0.00 reg/sec");
    controller.sbStateMouseDown(149, 150);
    EXPECT_FALSE(controller.ShowSpeed());
    EXPECT_EQ(Panel(kPanelSpeed), "Ping: 0 ms");
    controller.sbStateMouseDown(0, 150);
    EXPECT_EQ(Panel(kPanelSpeed), "Speed: 0.00 reg/sec");
}

class LogFileControllerTest : public ControllerTest {
protected:
    // One short session: connect, two answered cycles, then the user's Disconnect, so the header,
    // reads, disconnection and footer all reach the log.
    void PollBriefly() {
        test::TFakeModbusServer server;
        for (int i = 0; i < 10; ++i)
            server.Then(DeviceAnswer);
        Click(server.Port());
        Step(2);
        controller.btConnectionClick();
    }
    // Joins the shown lines with CRLF, the line ending the log file and Save As are expected to
    // use.
    std::string Joined() const {
        std::string text;
        for (const std::string& line : view.Lines)
            text += line + "\r\n";
        return text;
    }
};

// When a Logs directory exists, the automatic log goes there, byte for byte the same as the
// screen, and no message box appears.
TEST_F(LogFileControllerTest, AutoSaveWritesWhatTheScreenShows) {
    settings.LogAuto = true;
    std::filesystem::create_directory(dir.File("Logs"));
    PollBriefly();
    ASSERT_GE(view.Lines.size(), 9u);
    EXPECT_EQ(test::ReadBytes(dir.File("Logs/Velqua.log")), Joined());
    EXPECT_TRUE(prompt.Boxes.empty());
}

// A controller told it is not the first instance writes no log file, but still shows every line.
TEST_F(LogFileControllerTest, OnlyTheFirstInstanceWrites) {
    settings.LogAuto = true;
    controller.SetFirstInstance(false);
    PollBriefly();
    EXPECT_FALSE(std::filesystem::exists(dir.File("Velqua.log")));
    EXPECT_FALSE(view.Lines.empty());
}

TEST_F(LogFileControllerTest, WriteFailureIsShownPerLineAndTheExchangeGoesOn) {
    settings.LogAuto = true;
    // A directory with the log file's name makes each write fail.
    std::filesystem::create_directory(dir.File("Velqua.log")); // a directory where the file should be
    PollBriefly();
    ASSERT_FALSE(view.Lines.empty());
    // Every failed write shows its own error box, one per line, and the session still runs on to
    // its disconnection.
    EXPECT_EQ(prompt.Boxes.size(), view.Lines.size());
    EXPECT_EQ(prompt.Boxes[0], "ERROR|File write error\n" + dir.File("Velqua.log"));
    EXPECT_EQ(CountStarting(view.Lines, Time() + ": Disconnection"), 1);
}

// Eighty cycles with request logging give more than the 100 lines the screen keeps. The oldest
// lines are dropped from the screen's store, while the file gets every line. The store's dropped
// count plus the lines it keeps equals all lines written.
TEST_F(LogFileControllerTest, TheScreenKeepsTheNewestLinesAndTheFileEveryOne) {
    settings.LogAuto = true;
    settings.LogReq = true;
    settings.LogScreenLines = 100;
    test::TFakeModbusServer server;
    for (int i = 0; i < 200; ++i)
        server.Then(DeviceAnswer);
    Click(server.Port());
    Step(80);
    controller.btConnectionClick();
    const TLogLines& lines = controller.LogLines();
    EXPECT_LE(lines.Count(), 100u);
    EXPECT_GT(lines.Dropped(), 0u);
    EXPECT_EQ(lines[lines.Count() - 1], view.Lines.back()) << "the newest line is kept";
    EXPECT_EQ(lines.Dropped() + lines.Count(), view.Lines.size());
    EXPECT_EQ(test::ReadBytes(dir.File("Velqua.log")), Joined()) << "the log file keeps every line";

    const std::string saved = dir.File("saved.log");
    // Save As works from the store, so the file starts with a note giving how many older lines are
    // missing, followed by the oldest line kept.
    ASSERT_TRUE(controller.btLogSaveAsClick(saved));
    const std::string text = test::ReadBytes(saved);
    EXPECT_TRUE(text.starts_with("--- " + std::to_string(lines.Dropped()) +
                                 " older lines are not in this file: the on-screen log keeps the newest 100 "
                                 "lines ---\r\n" +
                                 std::string(lines[0]) + "\r\n"))
        << text.substr(0, 200);
}

// Save As writes the same CRLF text as the screen. A path into a missing directory returns false
// and shows one error box naming the file.
TEST_F(LogFileControllerTest, SaveAsWritesEveryLineOrSaysItCouldNot) {
    PollBriefly();
    const std::string file = dir.File("saved.txt");
    EXPECT_TRUE(controller.btLogSaveAsClick(file));
    EXPECT_EQ(test::ReadBytes(file), Joined());
    EXPECT_FALSE(controller.btLogSaveAsClick(dir.File("no/such/dir.log")));
    ASSERT_EQ(prompt.Boxes.size(), 1u);
    EXPECT_EQ(prompt.Boxes[0], "ERROR|File write error\n" + dir.File("no/such/dir.log"));
}

} // namespace
} // namespace zq
