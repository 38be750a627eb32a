// TModBusClient against a server built on libmodbus, an independent implementation.
#include "ModBusClient.h"

#include "LibModbusServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace zq {
namespace {

// Each test gets a fresh libmodbus server and a client already connected to it. The tests show the
// server's addresses running from 0 to 199. The client's exception replies are recorded in
// ErrorFunction and ErrorCode.
class LibModbusInteropTest : public testing::Test {
protected:
    LibModbusInteropTest() : Server(200) {
        Client.Host = "127.0.0.1";
        Client.Port = Server.Port();
        Client.AutoConnect = false;
        // With base 0, the register numbers passed to the client are the wire addresses.
        Client.BaseRegister = 0;
        Client.TimeOut = 3000;
        Client.UnitID = 1;
        Client.OnResponseError = [this](std::uint8_t fc, std::uint8_t code, const TModBusResponseBuffer&) {
            ErrorFunction = fc;
            ErrorCode = code;
        };
        Client.Connect(1000);
    }

    test::TLibModbusServer Server;
    TModBusClient Client;
    // Both stay -1 until OnResponseError fires.
    int ErrorFunction = -1;
    int ErrorCode = -1;
};

TEST_F(LibModbusInteropTest, Reads125Registers) {
    // Each register holds a*257+1, so both of its bytes change with the address. 125 is the
    // largest count one function 3 read may ask for.
    for (std::uint16_t a = 0; a < 200; ++a)
        Server.SetRegister(a, static_cast<std::uint16_t>(a * 257 + 1));
    std::vector<std::uint16_t> values(125);
    ASSERT_TRUE(Client.ReadHoldingRegisters(70, 125, values));
    for (std::uint16_t i = 0; i < 125; ++i)
        EXPECT_EQ(values[i], static_cast<std::uint16_t>((70 + i) * 257 + 1)) << i;
}

TEST_F(LibModbusInteropTest, WritesWithFunction6And16) {
    ASSERT_TRUE(Client.WriteRegister(3, 0xBEEF));
    EXPECT_EQ(Server.Register(3), 0xBEEF);
    const std::uint16_t two[] = {0x0102, 0xFFFF};
    ASSERT_TRUE(Client.WriteRegisters(198, two));
    EXPECT_EQ(Server.Register(198), 0x0102);
    EXPECT_EQ(Server.Register(199), 0xFFFF);
}

TEST_F(LibModbusInteropTest, AnAddressOutsideTheMapGivesException2) {
    std::vector<std::uint16_t> values(2);
    // Addresses 199 and 200 reach past the last valid address, 199, so the server answers
    // exception 2. The callback records function 3 and code 2.
    EXPECT_FALSE(Client.ReadHoldingRegisters(199, 2, values));
    EXPECT_EQ(ErrorFunction, 3);
    EXPECT_EQ(ErrorCode, 2);
    EXPECT_FALSE(Client.WriteRegister(200, 1));
    EXPECT_EQ(ErrorFunction, 6);
    EXPECT_EQ(ErrorCode, 2);
    const std::uint16_t one[] = {1};
    EXPECT_FALSE(Client.WriteRegisters(200, one));
    EXPECT_EQ(ErrorFunction, 16);
    EXPECT_EQ(ErrorCode, 2);
}

} // namespace
} // namespace zq
