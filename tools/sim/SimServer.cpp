#include "SimServer.h"

#include "RtuLink.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "ModbusFrame.h"
#include "ModbusService.h"
#include "RequestLine.h"

namespace zq::sim {
namespace {

// Serial gateways pass a reply on as the bytes come off the line; a few
// milliseconds between pieces makes each one its own TCP segment.
constexpr auto kPieceGap = std::chrono::milliseconds(5);

std::string PeerText(const sockaddr_in& address) {
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
    return std::string(text) + ":" + std::to_string(ntohs(address.sin_port));
}

std::string ErrorText(int error) {
    return std::strerror(error);
}

} // namespace

SimServer::SimServer(const SimOptions& options, SimDevice device, std::uint32_t seed, std::ostream* log)
    : options_(options), device_(std::move(device)), faults_(options, seed), log_(log),
      started_(Clock::now()) {}

SimServer::~SimServer() {
    for (auto& connection : connections_) {
        if (connection->fd >= 0)
            ::close(connection->fd);
    }
    if (listenFd_ >= 0)
        ::close(listenFd_);
}

StartResult SimServer::Start() {
    const std::string where = options_.listenAddress + ":" + std::to_string(options_.listenPort);
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0)
        return {false, "cannot create a socket: " + ErrorText(errno)};
    // Lets a restarted simulator take its port back at once; on Linux it does
    // not let two servers listen on one port, so "in use" is still reported.
    const int yes = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);

    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(options_.listenPort);
    ::inet_pton(AF_INET, options_.listenAddress.c_str(), &address.sin_addr);
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        const int error = errno;
        if (error == EADDRINUSE) {
            return {false, "port " + std::to_string(options_.listenPort) + " on " + options_.listenAddress +
                               " is in use (another simulator or server is listening there); "
                               "choose another with --listen ADDR:PORT"};
        }
        return {false, "cannot listen on " + where + ": " + ErrorText(error)};
    }
    if (::listen(listenFd_, 16) != 0)
        return {false, "cannot listen on " + where + ": " + ErrorText(errno)};
    socklen_t size = sizeof address;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    return {true, {}};
}

double SimServer::Seconds() const {
    return std::chrono::duration<double>(Clock::now() - started_).count();
}

void SimServer::Log(const std::string& text) {
    if (log_ == nullptr)
        return;
    *log_ << ClockText(std::chrono::system_clock::now()) << ' ' << text << '\n';
    log_->flush();
}

std::size_t SimServer::QueuedReplyBytes() const {
    std::size_t total = 0;
    for (const auto& connection : connections_)
        total += connection->queued;
    return total;
}

bool SimServer::MayRead(const Connection& connection) {
    return connection.queued < kQueuedReplyCap && connection.input.size() < kInputCap;
}

int SimServer::WaitBudget(int timeoutMs) const {
    int budget = timeoutMs;
    const auto now = Clock::now();
    // Round up, so the wait does not end a hair early and spin.
    const auto shorten = [&](Clock::time_point until) {
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(until - now).count();
        if (budget < 0 || ms < budget)
            budget = static_cast<int>(ms);
    };
    if (acceptPausedUntil_ > now)
        shorten(acceptPausedUntil_);
    for (const auto& connection : connections_) {
        // A piece already due waits for the socket to take it (POLLOUT), not for time.
        if (!connection->outbox.empty() && connection->outbox.front().due > now)
            shorten(connection->outbox.front().due);
    }
    return budget;
}

void SimServer::Poll(int timeoutMs) {
    std::vector<pollfd> watched;
    const auto now = Clock::now();
    watched.push_back({listenFd_, static_cast<short>(now >= acceptPausedUntil_ ? POLLIN : 0), 0});
    for (const auto& connection : connections_) {
        // After the client's end of stream the socket stays readable; watching
        // it would spin until the last reply is out. A client that does not
        // take its replies is not read until they are out either.
        short events = connection->peerEnded || !MayRead(*connection) ? 0 : POLLIN;
        if (!connection->outbox.empty() && connection->outbox.front().due <= now)
            events |= POLLOUT;
        watched.push_back({connection->fd, events, 0});
    }
    if (::poll(watched.data(), watched.size(), WaitBudget(timeoutMs)) < 0)
        return; // EINTR: caller decides

    // Connections accepted below are watched from the next round on.
    const std::size_t watchedConnections = watched.size() - 1;
    for (std::size_t i = 0; i < watchedConnections; ++i) {
        if (watched[i + 1].revents != 0)
            Receive(*connections_[i], watched[i + 1].revents);
    }
    if (watched[0].revents & POLLIN)
        Accept();
    for (auto& connection : connections_) {
        if (!connection->dead)
            Flush(*connection);
        // Requests held back while the replies queued were over the cap.
        if (!connection->dead)
            ServeInput(*connection);
    }
    std::erase_if(connections_, [](const auto& connection) { return connection->dead; });
}

void SimServer::Accept() {
    for (;;) {
        sockaddr_in address{};
        socklen_t size = sizeof address;
        const int fd =
            ::accept4(listenFd_, reinterpret_cast<sockaddr*>(&address), &size, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            // Out of descriptors the pending connection stays and keeps the listening socket
            // readable: leave it unwatched for a while instead of spinning on it.
            if (errno == EMFILE || errno == ENFILE) {
                acceptPausedUntil_ = Clock::now() + kAcceptPause;
                if (!acceptStarved_)
                    Log("cannot accept a connection: " + ErrorText(errno) + "; trying again every " +
                        std::to_string(kAcceptPause.count()) + " ms");
                acceptStarved_ = true;
            }
            return; // EAGAIN: no more waiting; anything else: the client gave up already
        }
        if (acceptStarved_) {
            acceptStarved_ = false;
            Log("accepting connections again");
        }
        const int yes = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        auto connection = std::make_unique<Connection>();
        connection->fd = fd;
        connection->peer = PeerText(address);
        connection->lastDue = Clock::now();
        Log(connection->peer + " connected");
        connections_.push_back(std::move(connection));
    }
}

void SimServer::Receive(Connection& connection, short revents) {
    std::uint8_t chunk[4096];
    // An ended or failed connection is read to its end whatever is queued: that is where the
    // end shows.
    const bool ended = (revents & (POLLHUP | POLLERR)) != 0;
    // A bounded bite per round, so one client sending without pause cannot
    // starve the others; the rest waits in the socket for the next round.
    for (int bites = 0; bites < 16 && (ended || MayRead(connection)); ++bites) {
        const ssize_t got = ::recv(connection.fd, chunk, sizeof chunk, 0);
        if (got == 0) {
            // A client that shuts its sending side after its requests (as
            // netcat does) still waits for the replies.
            connection.peerEnded = true;
            break;
        }
        if (got < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                break;
            if (errno == EINTR)
                continue;
            return Close(connection, "connection error: " + ErrorText(errno));
        }
        // Whatever follows the last request before a closing is not served.
        if (!connection.closing)
            connection.input.insert(connection.input.end(), chunk, chunk + got);
    }
    ServeInput(connection);
}

void SimServer::ServeInput(Connection& connection) {
    if (options_.rtu)
        return ServeRtuInput(connection);
    // Requests are framed by the MBAP Length, as the stream has no boundaries.
    while (!connection.closing && connection.queued < kQueuedReplyCap) {
        const TFrameCutResult cut = CutFrame(connection.input);
        switch (cut.Kind) {
        case TFrameCut::NeedMore:
            return;
        case TFrameCut::Garbage:
            return CloseWhenSent(connection, "sent a frame with a bad MBAP header; closing");
        case TFrameCut::Frame: {
            // Length 0 leaves no room even for the unit id: no request can be read.
            if (cut.Size <= MbapOffset::UnitId)
                return CloseWhenSent(connection, "sent an empty frame; closing");
            const std::vector<std::uint8_t> frame(connection.input.begin(),
                                                  connection.input.begin() + cut.Size);
            connection.input.erase(connection.input.begin(), connection.input.begin() + cut.Size);
            Handle(connection, frame);
            break;
        }
        }
    }
}

void SimServer::ServeRtuInput(Connection& connection) {
    // A device on the line ignores a frame whose CRC fails; over a stream the next request can
    // only be found byte by byte.
    while (!connection.closing && connection.queued < kQueuedReplyCap) {
        const RtuCutResult cut = CutRtuRequest(connection.input);
        switch (cut.kind) {
        case RtuCut::NeedMore:
            return;
        case RtuCut::Skip:
            connection.input.erase(connection.input.begin());
            break;
        case RtuCut::Request: {
            const std::vector<std::uint8_t> frame =
                RtuToMbap(std::span(connection.input).first(cut.size));
            connection.input.erase(connection.input.begin(), connection.input.begin() + cut.size);
            Handle(connection, frame);
            break;
        }
        }
    }
}

void SimServer::CloseWhenSent(Connection& connection, std::string why) {
    connection.closing = true;
    connection.closeReason = std::move(why);
    connection.input.clear();
}

void SimServer::Handle(Connection& connection, std::span<const std::uint8_t> frame) {
    RequestRecord record;
    record.client = connection.peer;
    record.request = ParseRequest(frame);
    if (!record.request.hasFunction) {
        record.outcome = Outcome::Probe;
        Log(FormatRequestLine(record));
        return;
    }

    const FaultDecision fault = faults_.Next();
    record.delayMs = fault.delayMs;
    DescribeRange(record.request, record.result);
    const auto refuse = [&record](Outcome outcome, std::uint8_t code) {
        record.outcome = outcome;
        record.result.exception = code;
        record.result.reply = ExceptionReply(record.request, code);
    };
    if (fault.drop) {
        record.outcome = Outcome::Dropped;
    } else if (options_.unit && *options_.unit != record.request.unit) {
        // A gateway forwards to the line and hears nothing back from a missing unit; a
        // transparent converter passes that silence on.
        if (options_.rtu)
            record.outcome = Outcome::OtherUnit;
        else
            refuse(Outcome::OtherUnit, 11);
    } else if (fault.exception) {
        refuse(Outcome::InjectedException, *fault.exception);
    } else {
        record.result = Serve(record.request, device_, Seconds());
        record.outcome = record.result.exception == 0 ? Outcome::Served : Outcome::DeviceException;
    }

    if (!record.result.reply.empty() && options_.rtu) {
        record.corruptCrc = fault.corruptCrc;
        record.result.reply = MbapToRtu(record.result.reply, fault.corruptCrc);
    }
    if (!record.result.reply.empty()) {
        record.pieces = std::min<int>(fault.pieces, static_cast<int>(record.result.reply.size()));
        Schedule(connection, std::move(record.result.reply), fault.delayMs, record.pieces);
    }
    Log(FormatRequestLine(record));

    ++connection.requests;
    if (options_.closeAfter > 0 && connection.requests >= options_.closeAfter) {
        CloseWhenSent(connection,
                      "closed after " + std::to_string(connection.requests) + " requests (--close-after)");
    }
}

void SimServer::Schedule(Connection& connection, std::vector<std::uint8_t> reply, int delayMs, int pieces) {
    // Replies leave in the order of their requests, as from a serial line.
    auto due = std::max(Clock::now() + std::chrono::milliseconds(delayMs), connection.lastDue);
    const std::size_t total = reply.size();
    connection.queued += total;
    std::size_t from = 0;
    for (int i = 0; i < pieces; ++i) {
        const std::size_t to = total * (i + 1) / pieces;
        connection.outbox.push_back(
            {due, std::vector<std::uint8_t>(reply.begin() + from, reply.begin() + to)});
        from = to;
        if (i + 1 < pieces)
            due += kPieceGap;
    }
    connection.lastDue = due;
}

void SimServer::Flush(Connection& connection) {
    const auto now = Clock::now();
    while (!connection.outbox.empty() && connection.outbox.front().due <= now) {
        Piece& piece = connection.outbox.front();
        const ssize_t sent = ::send(connection.fd, piece.bytes.data() + piece.sent,
                                    piece.bytes.size() - piece.sent, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                return;
            return Close(connection, "connection error: " + ErrorText(errno));
        }
        piece.sent += static_cast<std::size_t>(sent);
        connection.queued -= static_cast<std::size_t>(sent);
        if (piece.sent < piece.bytes.size())
            return;
        connection.outbox.pop_front();
        if (options_.splitPieces > 1) {
            // Keep the pieces apart even when the caller polled late.
            if (!connection.outbox.empty()) {
                connection.outbox.front().due = std::max(connection.outbox.front().due, now + kPieceGap);
            }
            break;
        }
    }
    if (connection.closing && connection.outbox.empty()) {
        Close(connection, connection.closeReason);
    } else if (connection.peerEnded && connection.outbox.empty()) {
        Close(connection, "disconnected");
    }
}

void SimServer::Close(Connection& connection, const std::string& why) {
    if (connection.dead)
        return;
    // Unread bytes at close make the kernel send a reset instead of an orderly
    // end, and the client would see a reset rather than a closed connection.
    std::uint8_t chunk[4096];
    while (::recv(connection.fd, chunk, sizeof chunk, 0) > 0) {
    }
    ::close(connection.fd);
    connection.fd = -1;
    connection.dead = true;
    connection.outbox.clear();
    connection.queued = 0;
    Log(connection.peer + " " + why);
}

} // namespace zq::sim
