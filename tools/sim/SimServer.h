#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "FaultPlan.h"
#include "SimDevice.h"
#include "SimOptions.h"

namespace zq::sim {

struct [[nodiscard]] StartResult {
    bool ok = false;
    std::string error;
};

// The converter and the unit behind it: a Modbus TCP server on one thread.
// Poll() does one round of waiting and work, so a program loops on it and a
// test calls it from the client's waiting hook, all on the same thread.
class SimServer {
public:
    // log: where the line per request goes (nullptr: nowhere).
    SimServer(const SimOptions& options, SimDevice device, std::uint32_t seed, std::ostream* log);
    ~SimServer();
    SimServer(const SimServer&) = delete;
    SimServer& operator=(const SimServer&) = delete;

    // Binds and listens on the options' address and port (port 0: any free one).
    StartResult Start();
    [[nodiscard]] std::uint16_t Port() const { return port_; }

    // Waits up to timeoutMs (-1: until something happens) for clients, requests
    // and due replies, then serves what is there. Returns early when a signal
    // interrupts the wait.
    void Poll(int timeoutMs);

    [[nodiscard]] std::size_t ConnectionCount() const { return connections_.size(); }

private:
    using Clock = std::chrono::steady_clock;

    struct Piece {
        Clock::time_point due;
        std::vector<std::uint8_t> bytes;
        std::size_t sent = 0;
    };

    struct Connection {
        int fd = -1;
        std::string peer;
        std::vector<std::uint8_t> input;
        std::deque<Piece> outbox;
        Clock::time_point lastDue;
        int requests = 0;
        bool closing = false;   // close once the outbox is empty (--close-after)
        bool peerEnded = false; // the client shut its side: serve what came, then close
        bool dead = false;      // closed; removed at the end of the round
    };

    void Accept();
    void Receive(Connection& connection);
    void Handle(Connection& connection, std::span<const std::uint8_t> frame);
    void Schedule(Connection& connection, std::vector<std::uint8_t> reply, int delayMs, int pieces);
    void Flush(Connection& connection);
    void Close(Connection& connection, const std::string& why);
    [[nodiscard]] int WaitBudget(int timeoutMs) const;
    void Log(const std::string& text);
    [[nodiscard]] double Seconds() const;

    SimOptions options_;
    SimDevice device_;
    FaultPlan faults_;
    std::ostream* log_;
    Clock::time_point started_;
    int listenFd_ = -1;
    std::uint16_t port_ = 0;
    std::vector<std::unique_ptr<Connection>> connections_;
};

} // namespace zq::sim
