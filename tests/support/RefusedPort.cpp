#include "RefusedPort.h"

#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zq::test {

TRefusedPort::TRefusedPort() {
    Socket_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (Socket_ < 0 || bind(Socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(Socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (Socket_ >= 0)
            close(Socket_);
        throw std::runtime_error("test: cannot bind a loopback port");
    }
    Port_ = ntohs(address.sin_port);
}

TRefusedPort::~TRefusedPort() {
    close(Socket_);
}

} // namespace zq::test
