#pragma once
// Timers for a program without a window: its own loop asks NextDue how long
// it may sleep (in poll or ppoll) and then lets RunDue fire the timers whose
// time has come. Like a window's timer, a tick that comes late is not made up
// for: the next one is one interval after the late one.

#include "engine/Timer.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace zq::engine {

class TLoopTimer;

class TLoopTimerSource final : public ITimerSource {
public:
    using Clock = std::chrono::steady_clock;

    TLoopTimerSource() = default;
    TLoopTimerSource(const TLoopTimerSource&) = delete;
    TLoopTimerSource& operator=(const TLoopTimerSource&) = delete;
    ~TLoopTimerSource() override;

    [[nodiscard]] std::unique_ptr<ITimer> CreateTimer() override;

    // Fires once every timer that is active and due at now, in creation
    // order; a handler may start, stop, create or destroy timers. Returns how
    // many fired.
    std::size_t RunDue(Clock::time_point now = Clock::now());
    // When the earliest active timer is due; nullopt when none is active.
    [[nodiscard]] std::optional<Clock::time_point> NextDue() const;

private:
    friend class TLoopTimer;
    void Forget(TLoopTimer* timer);
    // Still there and not a newer timer at the same address.
    [[nodiscard]] bool Alive(const TLoopTimer* timer, std::uint64_t serial) const;

    std::vector<TLoopTimer*> FTimers;
    std::uint64_t FSerials = 0;
};

class TLoopTimer final : public ITimer {
public:
    TLoopTimer(TLoopTimerSource& source, std::uint64_t serial) : FSource(&source), FSerial(serial) {}
    TLoopTimer(const TLoopTimer&) = delete;
    TLoopTimer& operator=(const TLoopTimer&) = delete;
    ~TLoopTimer() override;

    void Start(std::chrono::milliseconds interval, std::function<void()> onTick) override;
    void Stop() override { FActive = false; }
    [[nodiscard]] bool Active() const override { return FActive; }

private:
    friend class TLoopTimerSource;
    void Fire(TLoopTimerSource::Clock::time_point now);

    TLoopTimerSource* FSource;
    std::uint64_t FSerial;
    std::function<void()> FOnTick;
    std::chrono::milliseconds FInterval{0};
    TLoopTimerSource::Clock::time_point FDue{};
    bool FActive = false;
};

} // namespace zq::engine
