// Modbus RTU over TCP against an independent implementation, pymodbus, on loopback: its server
// read and written by zq485cl-cli --rtu, and its client reading and writing zq485cl-sim --rtu.
#include "CliRun.h"
#include "SimProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace zq {
namespace {

using namespace std::chrono_literals;
using test::TChildProcess;

// pymodbus comes with the Debian package python3-pymodbus (scripts/deps.sh); without it there is
// nothing independent to talk to.
bool PymodbusAvailable() {
    TChildProcess check(ZQ_PYTHON, {ZQ_PYMODBUS_PEER, "check"});
    return check.Wait(20s) == 0;
}

class PymodbusRtuTest : public testing::Test {
protected:
    void SetUp() override {
        if (!PymodbusAvailable())
            GTEST_SKIP() << "pymodbus is not installed (Debian: python3-pymodbus): the RTU interoperability "
                            "tests are skipped";
    }
};

TEST_F(PymodbusRtuTest, OurClientReadsAndWritesAPymodbusServer) {
    TChildProcess server(ZQ_PYTHON, {ZQ_PYMODBUS_PEER, "serve", "7"});
    const std::string line = server.ReadLine(20s);
    ASSERT_TRUE(line.starts_with("PORT ")) << line << server.Stderr();
    const std::string at = "127.0.0.1:" + line.substr(5);
    const auto run = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin() + 1, at);
        arguments.insert(arguments.end(), {"--rtu", "--unit", "7", "--timeout", "3000", "--offset", "0"});
        return test::RunCommand(arguments);
    };
    auto result = run({"write", "10", "4660"});
    ASSERT_EQ(result.Code, 0) << result.Err;
    result = run({"write", "11", "65535", "--fc16"});
    ASSERT_EQ(result.Code, 0) << result.Err;
    result = run({"read", "9", "4"});
    ASSERT_EQ(result.Code, 0) << result.Err;
    EXPECT_EQ(result.Out, "9: 0\n10: 4660\n11: 65535\n12: 0\n");
    result = run({"read", "9", "125"});
    EXPECT_EQ(result.Code, 0) << result.Err;
    server.Stop();
}

TEST_F(PymodbusRtuTest, APymodbusClientReadsAndWritesOurSimulator) {
    sim::test::SimProcess simulator({"--listen", "127.0.0.1:0", "--rtu", "--unit", "7", "--quiet"});
    const int port = simulator.ListeningPort("Modbus RTU over TCP");
    ASSERT_NE(port, 0);
    TChildProcess client(ZQ_PYTHON, {ZQ_PYMODBUS_PEER, "client", std::to_string(port), "7"});
    EXPECT_EQ(client.ReadLine(20s), "REGISTERS 4660,1,2") << client.Stderr();
    EXPECT_EQ(client.Wait(20s), 0) << client.Stderr();
}

} // namespace
} // namespace zq
