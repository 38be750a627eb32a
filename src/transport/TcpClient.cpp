/*
 * Implements the client: Connect resolves Host:Port and tries each address with a non-blocking
 * socket, waiting through AwaitConnect; Write and ReadFromStack then move bytes with send and
 * recv, and received bytes collect in a TInputBuffer that callers read through Data and Consume.
 * Connecting_ holds the socket while a connect is pending, so Disconnect can close it; Socket_
 * holds it once connected, and Connected tests only Socket_. After a failed send or recv, or a
 * closed peer, Fail tells the observer, closes both sockets and throws.
 */
#include "TcpClient.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zq {

// The count is clamped to the unread size, so consuming too much just empties the buffer;
// resetting both indices to 0 on empty lets the next PrepareWrite skip the move.
void TInputBuffer::Consume(std::size_t count) {
    Begin_ += std::min(count, Size());
    if (Begin_ == End_)
        Begin_ = End_ = 0;
}

// Compacts before writing: with Begin_ 100 and End_ 300, the 200 unread bytes move to 0..199 and
// 3896 bytes of room are returned.
std::span<std::uint8_t> TInputBuffer::PrepareWrite() {
    if (Begin_ > 0) {
        // memmove, not memcpy: source and destination overlap whenever fewer bytes were consumed
        // than remain.
        std::memmove(Bytes_.data(), Bytes_.data() + Begin_, End_ - Begin_);
        End_ -= Begin_;
        Begin_ = 0;
    }
    // Empty when all 4096 bytes hold unconsumed data.
    return {Bytes_.data() + End_, kCapacity - End_};
}

// Bytes beyond the free room are dropped without notice.
void TInputBuffer::Append(std::span<const std::uint8_t> bytes) {
    const auto room = PrepareWrite();
    const std::size_t count = std::min(room.size(), bytes.size());
    std::memcpy(room.data(), bytes.data(), count);
    Commit(count);
}

namespace {

// Frees the getaddrinfo list on every way out of Connect, thrown errors included.
struct TAddressList {
    addrinfo* Head = nullptr;
    ~TAddressList() {
        if (Head)
            freeaddrinfo(Head);
    }
};

} // namespace

TTcpClient::~TTcpClient() {
    Disconnect();
}

int TTcpClient::WaitForEvents(int socket, short events, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    // The deadline is fixed once, so a poll restarted after EINTR only waits for what is left.
    const auto until = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        pollfd entry{socket, events, 0};
        int wait = timeoutMs;
        if (timeoutMs >= 0) {
            // Rounded up so a remaining fraction of a millisecond still waits 1 ms instead of
            // returning at once.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
            wait = static_cast<int>(std::max<decltype(left)>(left, 0));
        }
        const int rc = poll(&entry, 1, wait);
        // revents may carry POLLERR or POLLHUP besides the events asked for.
        if (rc >= 0 || errno != EINTR)
            return rc < 0 ? rc : (rc == 0 ? 0 : entry.revents);
    }
}

TTcpClient::TConnectWait TTcpClient::AwaitConnect(int socket, int timeoutMs) {
    // A time-out of 0 or less becomes poll's -1, leaving the limit to the system's own connect
    // time-out.
    const int events = WaitForEvents(socket, POLLOUT, timeoutMs > 0 ? timeoutMs : -1);
    if (events < 0)
        throw ETcpError::FromOs(errno);
    return events == 0 ? TConnectWait::TimedOut : TConnectWait::Ready;
}

int TTcpClient::ConnectTo(const addrinfo& address, int timeoutMs) {
    const int s =
        socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address.ai_protocol);
    if (s < 0)
        throw ETcpError::FromOs(errno);
    // Published before connect, so SocketHandle and Disconnect can reach the pending socket.
    Connecting_ = s;
    try {
        // A non-blocking connect may still succeed at once; then no wait is needed.
        if (connect(s, address.ai_addr, address.ai_addrlen) != 0) {
            if (errno != EINPROGRESS)
                throw ETcpError::FromOs(errno);
            switch (AwaitConnect(s, timeoutMs)) {
            case TConnectWait::Stopped:
                // Disconnect closed the socket, or the client is gone: touch nothing.
                return -1;
            case TConnectWait::TimedOut:
                throw ETcpError(TTcpErrorNumber::ConnectTimeout, "Connect timed out");
            case TConnectWait::Ready:
                break;
            }
            int error = 0;
            socklen_t length = sizeof error;
            // Ready only means writable; SO_ERROR tells whether the connect actually succeeded.
            if (getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
                error = errno;
            if (error != 0)
                throw ETcpError::FromOs(error);
        }
    } catch (...) {
        // Closes the pending socket on any failure so no descriptor is leaked before the error
        // goes on.
        close(s);
        Connecting_ = -1;
        throw;
    }
    Connecting_ = -1;
    // Requests are small and each one waits for its reply: never hold a request back.
    const int one = 1;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return s;
}

void TTcpClient::Connect(int timeoutMs) {
    if (Connected())
        throw ETcpError(TTcpErrorNumber::AlreadyConnected, "Already connected");
    if (Traffic_)
        Traffic_->TrafficEvent(TTrafficEvent::Connecting, Host + ":" + std::to_string(Port));
    try {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        TAddressList addresses;
        const std::string service = std::to_string(Port);
        if (const int rc = getaddrinfo(Host.c_str(), service.c_str(), &hints, &addresses.Head); rc != 0) {
            // Only EAI_SYSTEM carries an errno; other resolver failures keep OsError 0 and use
            // gai_strerror's text.
            const int osError = rc == EAI_SYSTEM ? errno : 0;
            throw ETcpError(TTcpErrorNumber::SocketError, osError ? std::strerror(osError) : gai_strerror(rc),
                            osError);
        }
        // Bytes left from an earlier connection must not be read as replies on the new one.
        Input_.Clear();
        ConnectToAny(addresses.Head, timeoutMs);
    } catch (const ETcpError& error) {
        if (Traffic_)
            Traffic_->TrafficEvent(TTrafficEvent::ConnectFailed, error.what());
        throw;
    }
}

void TTcpClient::ConnectToAny(const addrinfo* addresses, int timeoutMs) {
    // Addresses are tried in order; an error on any but the last is swallowed and the next address
    // is tried, and only the last one's error propagates.
    for (const addrinfo* address = addresses; address; address = address->ai_next) {
        try {
            const int s = ConnectTo(*address, timeoutMs);
            if (s < 0)
                return;
            Socket_ = s;
            EverConnected_ = true;
            if (Traffic_)
                Traffic_->TrafficEvent(TTrafficEvent::Connected, {});
            return;
        } catch (const ETcpError&) {
            if (!address->ai_next)
                throw;
        }
    }
}

void TTcpClient::Disconnect() noexcept {
    // Only a live connection is reported; giving up a pending connect is silent.
    if (Socket_ >= 0 && Traffic_)
        Traffic_->TrafficEvent(TTrafficEvent::Disconnected, {});
    CloseSockets();
}

void TTcpClient::CloseSockets() noexcept {
    if (Socket_ >= 0) {
        close(Socket_);
        Socket_ = -1;
    }
    if (Connecting_ >= 0) {
        close(Connecting_);
        Connecting_ = -1;
    }
}

void TTcpClient::CheckForDisconnect() const {
    if (Connected())
        return;
    if (EverConnected_)
        throw ETcpError(TTcpErrorNumber::ConnClosedGracefully, "Connection closed gracefully");
    throw ETcpError(TTcpErrorNumber::Other, "Not connected");
}

void TTcpClient::Fail(const ETcpError& error) {
    // Socket_ is tested before CloseSockets resets it, so ConnectionLost goes out only for a live
    // connection.
    if (Socket_ >= 0 && Traffic_)
        Traffic_->TrafficEvent(TTrafficEvent::ConnectionLost, error.what());
    CloseSockets();
    throw error;
}

void TTcpClient::Write(std::span<const std::uint8_t> bytes) {
    CheckForDisconnect();
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of a SIGPIPE signal.
        const ssize_t sent = send(Socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent >= 0) {
            if (Traffic_ && sent > 0)
                Traffic_->TrafficBytes(TTrafficDirection::Sent, bytes.first(static_cast<std::size_t>(sent)));
            bytes = bytes.subspan(static_cast<std::size_t>(sent));
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // A full send buffer waits for writability with no time limit; EINTR simply retries
            // the send.
            if (WaitForEvents(Socket_, POLLOUT, -1) < 0)
                Fail(ETcpError::FromOs(errno));
        } else if (errno != EINTR) {
            Fail(ETcpError::FromOs(errno));
        }
    }
}

bool TTcpClient::Readable(int timeoutMs) const {
    if (!Connected())
        return false;
    // A negative time-out is clamped to 0 so this never blocks without limit; any nonzero revents
    // counts, so a hang-up or error reads as readable.
    return WaitForEvents(Socket_, POLLIN, std::max(timeoutMs, 0)) > 0;
}

std::size_t TTcpClient::ReadFromStack() {
    CheckForDisconnect();
    const auto room = Input_.PrepareWrite();
    // A full buffer reads nothing: the caller must Consume first.
    if (room.empty())
        return 0;
    for (;;) {
        const ssize_t got = recv(Socket_, room.data(), room.size(), 0);
        if (got > 0) {
            if (Traffic_)
                Traffic_->TrafficBytes(TTrafficDirection::Received, room.first(static_cast<std::size_t>(got)));
            Input_.Commit(static_cast<std::size_t>(got));
            return static_cast<std::size_t>(got);
        }
        if (got == 0)
            Fail(ETcpError(TTcpErrorNumber::ConnClosedGracefully, "Connection closed gracefully"));
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        if (errno != EINTR)
            Fail(ETcpError::FromOs(errno));
    }
}

} // namespace zq
