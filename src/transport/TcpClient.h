#pragma once
// A small blocking-style TCP client on POSIX sockets: connect with a time-out, write a block,
// an input buffer filled from the socket on demand, and a readability test with a time-out.
// Failures are ETcpError. Single-threaded; the socket is non-blocking underneath so no call
// waits longer than it was told to.

#include "TcpError.h"
#include "TrafficObserver.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

struct addrinfo;

namespace zq {

// Bytes received and not yet consumed, in a fixed buffer (no allocation while waiting).
class TInputBuffer {
public:
    static constexpr std::size_t kCapacity = 4096;

    std::span<const std::uint8_t> Data() const { return {Bytes_.data() + Begin_, End_ - Begin_}; }
    std::size_t Size() const { return End_ - Begin_; }
    bool Empty() const { return Begin_ == End_; }
    void Consume(std::size_t count);
    void Clear() { Begin_ = End_ = 0; }
    // Free room at the end, after moving the unconsumed bytes to the front.
    std::span<std::uint8_t> PrepareWrite();
    void Commit(std::size_t count) { End_ += count; }
    // Appends bytes as far as they fit (for tests and for callers that receive elsewhere).
    void Append(std::span<const std::uint8_t> bytes);

private:
    std::array<std::uint8_t, kCapacity> Bytes_{};
    std::size_t Begin_ = 0;
    std::size_t End_ = 0;
};

class TTcpClient {
public:
    TTcpClient() = default;
    virtual ~TTcpClient();
    TTcpClient(const TTcpClient&) = delete;
    TTcpClient& operator=(const TTcpClient&) = delete;

    std::string Host;
    int Port = 0;

    // Opens the connection to Host:Port. timeoutMs <= 0 leaves the time limit to the system.
    // Throws ETcpError: 16 if already connected, 23 on time-out, 28 on a system error.
    // Empties the input buffer.
    virtual void Connect(int timeoutMs);
    bool Connected() const { return Socket_ >= 0; }
    // True while Connect waits for the system to complete the connection.
    bool Connecting() const { return Connecting_ >= 0; }
    // Closes the connection. Called while Connect waits (from a subclass's wait), it gives the
    // connect up: Connect then returns without a connection and without an exception.
    void Disconnect() noexcept;
    // Throws unless connected: 2 once a connection has existed, 0 if none ever did.
    void CheckForDisconnect() const;

    // Writes the whole block. Throws ETcpError 28 (and closes) on a system error.
    void Write(std::span<const std::uint8_t> bytes);
    // True when the socket has something to read (or has been closed) within timeoutMs.
    bool Readable(int timeoutMs) const;
    // Moves what the system holds into the input buffer, without waiting; returns the count.
    // Throws ETcpError 2 when the peer closed the connection, 28 on a system error; both close.
    std::size_t ReadFromStack();

    TInputBuffer& InputBuffer() { return Input_; }
    const TInputBuffer& InputBuffer() const { return Input_; }

    // The descriptor a waiter can watch: the connected socket (readable when a reply or the end
    // of the connection arrives), or, while Connect waits, the socket being connected (writable
    // once the connect has completed or failed); -1 when there is neither. Only for watching:
    // reading, writing and closing stay with the client.
    int SocketHandle() const { return Socket_ >= 0 ? Socket_ : Connecting_; }

    // Told of every piece of bytes sent and received and of the connection's life (nullptr: none).
    // It must outlive the client or be taken away first; the destructor's disconnect reaches it.
    void SetTrafficObserver(ITrafficObserver* observer) { Traffic_ = observer; }
    [[nodiscard]] ITrafficObserver* TrafficObserver() const { return Traffic_; }

protected:
    enum class TConnectWait {
        Ready,    // the socket is writable: the connect completed or failed
        TimedOut, // the time-out passed first
        Stopped,  // the connect was given up meanwhile (Disconnect, or the client was freed):
                  // Connect returns at once without touching the client
    };
    // Waits for the connect started on socket, at most timeoutMs (<= 0: no limit of our own).
    // Blocks in poll(); a subclass may do other work meanwhile.
    virtual TConnectWait AwaitConnect(int socket, int timeoutMs);
    // poll() on one descriptor that resumes after signals until timeoutMs (< 0: no limit) is spent.
    // Returns the events that came (0 after the time-out), -1 with errno on a system error.
    static int WaitForEvents(int socket, short events, int timeoutMs);

private:
    [[noreturn]] void Fail(const ETcpError& error);
    // Closes the socket (and a connect in progress) without a word to the observer.
    void CloseSockets() noexcept;
    void ConnectToAny(const addrinfo* addresses, int timeoutMs);
    // Connects one socket to one address; returns it, or -1 when the connect was given up.
    int ConnectTo(const addrinfo& address, int timeoutMs);

    int Socket_ = -1;
    int Connecting_ = -1;
    bool EverConnected_ = false;
    TInputBuffer Input_;
    ITrafficObserver* Traffic_ = nullptr;
};

} // namespace zq
