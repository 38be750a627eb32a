#pragma once
// A loopback port where a connect neither completes nor is refused, for connect time-outs: a
// listener with the smallest backlog that never accepts, its queue already filled by one
// connection of its own, so the system drops further connection requests unanswered.

#include <cstdint>

namespace zq::test {

class TStalledPort {
public:
    TStalledPort();
    ~TStalledPort();
    TStalledPort(const TStalledPort&) = delete;
    TStalledPort& operator=(const TStalledPort&) = delete;

    std::uint16_t Port() const { return Port_; }

private:
    int Listener_ = -1;
    int Filler_ = -1;
    std::uint16_t Port_ = 0;
};

} // namespace zq::test
