/*
 * Reserves a loopback port with BindLoopback, listens on it with backlog 0, and connects a socket
 * of its own that is never accepted. That connection fills the queue, so later connects to the
 * port hang. Both sockets stay open until destruction.
 */
#include "StalledPort.h"

#include "RefusedPort.h"

#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zq::test {

TStalledPort::TStalledPort() {
    Listener_ = BindLoopback(Port_);
    Filler_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(Port_);
    // Backlog 0 still queues one connection: the filler takes that place.
    if (Filler_ < 0 || listen(Listener_, 0) != 0 ||
        connect(Filler_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (Filler_ >= 0)
            close(Filler_);
        // The listener is already bound by this point, so it is closed on every failure path.
        close(Listener_);
        throw std::runtime_error("test: cannot set up a stalled loopback port");
    }
}

TStalledPort::~TStalledPort() {
    // Closing the filler first and then the listener releases the queued connection and the
    // reserved port.
    close(Filler_);
    close(Listener_);
}

} // namespace zq::test
