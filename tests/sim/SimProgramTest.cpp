// The zq485cl-sim program itself: its exit statuses, its start-up line, and
// the demo device served to our client.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

#include "Cp1251.h"
#include "ModBusClient.h"
#include "SimProcess.h"

namespace zq::sim {
namespace {

using test::SimProcess;
using ::testing::HasSubstr;

// A client that connects for each request, to port on loopback.
void Aim(TModBusClient& client, int port) {
    client.Host = "127.0.0.1";
    client.Port = port;
    client.BaseRegister = 0;
    client.UnitID = 1;
    client.TimeOut = 3000;
    client.AutoConnect = true;
    client.ConnectTimeOut = 1000;
}

TEST(SimProgram, BadArgumentsGiveTheUsageAndStatus1) {
    SimProcess sim({"--drop", "2"});
    EXPECT_EQ(sim.Wait(), 1);
    EXPECT_THAT(sim.Stderr(), HasSubstr("--drop"));
    EXPECT_THAT(sim.Stderr(), HasSubstr("Usage:"));
}

TEST(SimProgram, APortInUseIsNamedAndGivesStatus1) {
    const int holder = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // sin_port stays 0 from the value-initialisation, so bind takes a free port of the kernel's
    // choosing; getsockname then reads it back, so the simulator is sent to exactly the port this
    // socket holds.
    ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Listening keeps the port held while the simulator tries to bind it.
    ASSERT_EQ(::listen(holder, 1), 0);
    socklen_t size = sizeof address;
    ::getsockname(holder, reinterpret_cast<sockaddr*>(&address), &size);
    const std::string port = std::to_string(ntohs(address.sin_port));

    SimProcess sim({"--listen", "127.0.0.1:" + port});
    EXPECT_EQ(sim.Wait(), 1);
    EXPECT_THAT(sim.Stderr(), HasSubstr("port " + port + " on 127.0.0.1 is in use"));
    ::close(holder);
}

TEST(SimProgram, AnUnreadableDeviceFileGivesStatus1) {
    // Port 0 lets the listen address succeed, so the device file alone makes the run fail.
    SimProcess sim({"--listen", "127.0.0.1:0", "--device", "/nonexistent/Pump.dmu"});
    EXPECT_EQ(sim.Wait(), 1);
    EXPECT_THAT(sim.Stderr(), HasSubstr("Pump.dmu"));
}

// The demo device: its nameplate run spells the title, and every request
// gets its line on stdout; SIGTERM ends the program cleanly.
TEST(SimProgram, ServesTheDemoDeviceAndLogsEachRequest) {
    SimProcess sim({"--listen", "127.0.0.1:0", "--device", ZQ_DEMO_FILE, "--seed", "5"});
    const int port = sim.ListeningPort(", unit any, seed 5, device \"Насос-1\"");
    ASSERT_NE(port, 0);
    TModBusClient client;
    Aim(client, port);
    // The title has 7 letters, so it fills registers 16 to 22 and the eighth, register 23, holds a
    // padding space; the request log below shows that same range, 16..23.
    std::vector<std::uint16_t> letters(8);
    ASSERT_TRUE(client.ReadHoldingRegisters(16, 8, letters));
    std::string name;
    for (std::uint16_t letter : letters)
        AppendUtf8(name, Cp1251ToUnicode(static_cast<std::uint8_t>(letter)));
    EXPECT_EQ(name, "Насос-1 ");
    std::vector<std::uint16_t> outside(1);
    // Register 8 lies outside the demo device's registers; the log after Stop shows the refusal as
    // exception 2.
    EXPECT_FALSE(client.ReadHoldingRegisters(8, 1, outside));

    EXPECT_THAT(sim.ReadLine(), HasSubstr("connected"));
    EXPECT_THAT(sim.ReadLine(), HasSubstr(" unit 1 fc 3 regs 16..23 ok"));
    // Status 0 means SIGTERM ended the program normally; the refused read's line is then looked
    // for in the rest of stdout.
    EXPECT_EQ(sim.Stop(), 0);
    EXPECT_THAT(sim.RestOfStdout(), HasSubstr(" unit 1 fc 3 regs 8..8 exception 2"));
}

TEST(SimProgram, QuietKeepsOnlyTheStartLine) {
    SimProcess sim({"--listen", "127.0.0.1:0", "--quiet"});
    const int port = sim.ListeningPort();
    ASSERT_NE(port, 0);
    TModBusClient client;
    Aim(client, port);
    // The highest 16-bit register address, written with no device file given, must be served yet
    // leave no line.
    ASSERT_TRUE(client.WriteRegister(65535, 7));
    EXPECT_EQ(sim.Stop(), 0);
    // RestOfStdout holds only what follows the lines already read, so empty means no request was
    // logged.
    EXPECT_EQ(sim.RestOfStdout(), "");
}

} // namespace
} // namespace zq::sim
