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

// The converter and the unit behind it: a Modbus TCP server on one thread (or, with the rtu
// option, a transparent converter passing RTU frames over TCP).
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
    // Bytes of replies waiting to be sent, over all connections.
    [[nodiscard]] std::size_t QueuedReplyBytes() const;

    // A connection stops being read while this many bytes of its replies wait to be sent (a
    // client that sends and never reads must not make the simulator grow without end).
    static constexpr std::size_t kQueuedReplyCap = 64 * 1024;
    // Requests received and not yet served, per connection, beyond which reading pauses too.
    static constexpr std::size_t kInputCap = 64 * 1024;
    // How long the listening socket goes unwatched after an accept failed for want of file
    // descriptors (the pending connection would keep it readable and the loop spinning).
    static constexpr std::chrono::milliseconds kAcceptPause{250};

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
        std::size_t queued = 0; // bytes in the outbox not yet sent
        Clock::time_point lastDue;
        int requests = 0;
        bool closing = false;    // close once the outbox is empty (--close-after, a bad frame)
        std::string closeReason; // logged when the closing connection is closed
        bool peerEnded = false;  // the client shut its side: serve what came, then close
        bool dead = false;       // closed; removed at the end of the round
    };

    void Accept();
    void Receive(Connection& connection, short revents);
    // Serves the complete requests received, while the replies queued stay under the cap.
    void ServeInput(Connection& connection);
    // The same for RTU over TCP: requests cut by their function and checked by their CRC.
    void ServeRtuInput(Connection& connection);
    // Takes no more requests; closes once the replies already scheduled are sent.
    void CloseWhenSent(Connection& connection, std::string why);
    [[nodiscard]] static bool MayRead(const Connection& connection);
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
    Clock::time_point acceptPausedUntil_{};
    bool acceptStarved_ = false; // the last accept failed for want of file descriptors
    std::uint16_t port_ = 0;
    std::vector<std::unique_ptr<Connection>> connections_;
};

} // namespace zq::sim
