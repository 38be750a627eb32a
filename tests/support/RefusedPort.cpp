#include "RefusedPort.h"

#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zq::test {

int BindLoopback(std::uint16_t& port) {
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The zeroed address has port 0, so bind picks a free port and getsockname reads it back.
    if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (s >= 0)
            close(s);
        throw std::runtime_error("test: cannot bind a loopback port");
    }
    port = ntohs(address.sin_port);
    return s;
}

TRefusedPort::TRefusedPort() {
    Socket_ = BindLoopback(Port_);
}

TRefusedPort::~TRefusedPort() {
    // Closing the socket gives the port back to the system.
    close(Socket_);
}

} // namespace zq::test
