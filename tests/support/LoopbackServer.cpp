#include "LoopbackServer.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zq::test {

namespace {
constexpr int kPollSliceMs = 5;
}

TLoopbackServer::TLoopbackServer(std::uint16_t port) {
    Listener_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    socklen_t length = sizeof address;
    // The old server's connections may still linger on the port.
    const int reuse = 1;
    if (Listener_ >= 0)
        setsockopt(Listener_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    if (Listener_ < 0 || bind(Listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(Listener_, 4) != 0 ||
        getsockname(Listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        const std::string error = std::strerror(errno);
        if (Listener_ >= 0)
            close(Listener_);
        throw std::runtime_error("test server: cannot listen on 127.0.0.1: " + error);
    }
    // getsockname reports the port the system chose when port was 0.
    Port_ = ntohs(address.sin_port);
}

TLoopbackServer::~TLoopbackServer() {
    Stop();
    close(Listener_);
}

void TLoopbackServer::Start() {
    Thread_ = std::thread([this] { Loop(); });
}

void TLoopbackServer::Stop() {
    Stop_ = true;
    if (Thread_.joinable())
        Thread_.join();
}

void TLoopbackServer::SleepUnlessStopped(int ms) const {
    // Sleeping in 1 ms steps and checking Stop_ each time lets a 500 ms pause end within about a
    // millisecond of Stop.
    for (int slept = 0; slept < ms && !Stop_; slept += 1)
        usleep(1000);
}

void TLoopbackServer::Loop() {
    int client = -1;
    auto closeClient = [&] {
        if (client >= 0) {
            close(client);
            client = -1;
            OnClosed();
        }
    };
    while (!Stop_) {
        // With no client, entries[1] holds -1, but only the listener is polled because the count
        // passed is 1.
        pollfd entries[2] = {{Listener_, POLLIN, 0}, {client, POLLIN, 0}};
        // A timeout or a poll error just goes round again to recheck Stop_.
        if (poll(entries, client >= 0 ? 2 : 1, kPollSliceMs) <= 0)
            continue;
        if (RefuseWhileOpen_) {
            // The open client's end is seen before a newcomer is judged.
            if (client >= 0 && (entries[1].revents & (POLLIN | POLLHUP | POLLERR)) && !OnReadable(client))
                closeClient();
            if (entries[0].revents & POLLIN) {
                // Whatever the open client still sent, its end included, is
                // taken before a newcomer is judged.
                for (int round = 0; client >= 0 && round < 16; ++round) {
                    pollfd pending{client, POLLIN, 0};
                    if (poll(&pending, 1, 0) <= 0)
                        break;
                    if (!OnReadable(client))
                        closeClient();
                }
                const int accepted = accept4(Listener_, nullptr, nullptr, SOCK_CLOEXEC);
                if (accepted >= 0 && client >= 0) {
                    close(accepted);
                    ++Refused_;
                } else if (accepted >= 0) {
                    client = accepted;
                    OnAccepted(client);
                }
            }
            continue;
        }
        if (entries[0].revents & POLLIN) {
            const int accepted = accept4(Listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (accepted >= 0) {
                // The old client is closed and reported through OnClosed before OnAccepted starts
                // the new one, so the derived server sees the two in order.
                closeClient();
                client = accepted;
                OnAccepted(client);
                // The round ends here because entries[1] describes the client just closed, not the
                // new one.
                continue;
            }
        }
        if (client >= 0 && (entries[1].revents & (POLLIN | POLLHUP | POLLERR)) && !OnReadable(client))
            closeClient();
    }
    // On stop, an open client is closed and reported like any other close.
    closeClient();
}

} // namespace zq::test
