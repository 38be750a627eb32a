#pragma once

#include "engine/Timer.h"

#include <cstddef>
#include <vector>

namespace zq::engine {

class TManualTimer;

// Timers that only tick when a test says so, so every engine cycle can be
// stepped deterministically. Each Step fires every timer that is active at
// that moment once, in creation order.
class TManualTimerSource final : public ITimerSource {
public:
    TManualTimerSource() = default;
    TManualTimerSource(const TManualTimerSource&) = delete;
    TManualTimerSource& operator=(const TManualTimerSource&) = delete;
    ~TManualTimerSource() override;

    [[nodiscard]] std::unique_ptr<ITimer> CreateTimer() override;

    void Step(std::size_t ticks = 1);
    [[nodiscard]] std::size_t LiveTimers() const { return FTimers.size(); }
    [[nodiscard]] std::size_t ActiveTimers() const;
    // Interval of the first active timer, 0 when none is active.
    [[nodiscard]] std::chrono::milliseconds ActiveInterval() const;
    [[nodiscard]] std::size_t TimersCreated() const { return FCreated; }

private:
    friend class TManualTimer;
    void Forget(TManualTimer* timer);
    [[nodiscard]] bool Alive(const TManualTimer* timer) const;

    std::vector<TManualTimer*> FTimers;
    std::size_t FCreated = 0;
};

class TManualTimer final : public ITimer {
public:
    explicit TManualTimer(TManualTimerSource& source) : FSource(&source) {}
    TManualTimer(const TManualTimer&) = delete;
    TManualTimer& operator=(const TManualTimer&) = delete;
    ~TManualTimer() override;

    void Start(std::chrono::milliseconds interval, std::function<void()> onTick) override;
    void Stop() override { FActive = false; }
    [[nodiscard]] bool Active() const override { return FActive; }
    [[nodiscard]] std::chrono::milliseconds Interval() const { return FInterval; }

private:
    friend class TManualTimerSource;
    void Fire();

    TManualTimerSource* FSource;
    std::function<void()> FOnTick;
    std::chrono::milliseconds FInterval{0};
    bool FActive = false;
};

} // namespace zq::engine
