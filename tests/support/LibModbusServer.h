#pragma once
// A Modbus TCP server built on libmodbus, an implementation independent of ours, for
// interoperability tests and benchmarks. It listens on 127.0.0.1 with an ephemeral port and
// serves holding registers 0 .. registerCount-1 (an address outside gives exception 2). Its loop
// runs on a background thread (tests and benchmarks only).
//
//     zq::test::TLibModbusServer server(200);   // registers 0..199
//     server.SetRegister(5, 1234);
//     server.SetReplyDelay(std::chrono::milliseconds(500));

#include "LoopbackServer.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>

struct _modbus;
struct _modbus_mapping_t;

namespace zq::test {

class TLibModbusServer final : public TLoopbackServer {
public:
    // port 0: an ephemeral one.
    explicit TLibModbusServer(int registerCount = 1000, std::uint16_t port = 0);
    ~TLibModbusServer() override;

    // Delay before each reply (0 by default).
    void SetReplyDelay(std::chrono::milliseconds delay) { DelayMs_ = static_cast<int>(delay.count()); }
    void SetRegister(std::uint16_t address, std::uint16_t value);
    std::uint16_t Register(std::uint16_t address) const;
    int RegisterCount() const { return RegisterCount_; }

private:
    void OnAccepted(int client) override;
    bool OnReadable(int client) override;

    int RegisterCount_;
    std::atomic<int> DelayMs_{0};
    mutable std::mutex Mutex_;
    _modbus* Context_ = nullptr;
    _modbus_mapping_t* Mapping_ = nullptr;
};

} // namespace zq::test
