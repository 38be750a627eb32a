#pragma once
// A client connected to a loopback test server as the benchmarks use it: unit 1, registers from
// 0, a 3 s reply time-out, no automatic reconnect.

#include "ModBusClient.h"

namespace zq::test {

inline void ConnectBenchClient(TModBusClient& Client, int Port) {
    Client.Host = "127.0.0.1";
    Client.Port = Port;
    Client.AutoConnect = false;
    Client.BaseRegister = 0;
    Client.UnitID = 1;
    Client.TimeOut = 3000;
    Client.Connect(1000);
}

} // namespace zq::test
