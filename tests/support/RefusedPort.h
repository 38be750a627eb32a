#pragma once
// A loopback port where a connect is refused at once: a socket bound to 127.0.0.1 with an
// ephemeral port that never listens. Held for the object's life, so no other test takes it.

#include <cstdint>

namespace zq::test {

// A new TCP socket bound to 127.0.0.1 with an ephemeral port, which is written to port. Throws
// std::runtime_error when the system refuses.
int BindLoopback(std::uint16_t& port);

class TRefusedPort {
public:
    TRefusedPort();
    ~TRefusedPort();
    TRefusedPort(const TRefusedPort&) = delete;
    TRefusedPort& operator=(const TRefusedPort&) = delete;

    std::uint16_t Port() const { return Port_; }

private:
    int Socket_ = -1;
    std::uint16_t Port_ = 0;
};

} // namespace zq::test
