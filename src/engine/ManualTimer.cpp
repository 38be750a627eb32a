#include "engine/ManualTimer.h"

#include <algorithm>

namespace zq::engine {

TManualTimerSource::~TManualTimerSource() {
    // Timers that outlive their source must not call back into it.
    for (TManualTimer* timer : FTimers)
        timer->FSource = nullptr;
}

std::unique_ptr<ITimer> TManualTimerSource::CreateTimer() {
    auto timer = std::make_unique<TManualTimer>(*this);
    FTimers.push_back(timer.get());
    ++FCreated;
    return timer;
}

void TManualTimerSource::Step(std::size_t ticks) {
    for (std::size_t tick = 0; tick < ticks; ++tick) {
        // A handler may create or destroy timers, so walk a snapshot and check
        // each timer is still alive before firing it.
        const std::vector<TManualTimer*> snapshot = FTimers;
        for (TManualTimer* timer : snapshot) {
            if (Alive(timer) && timer->Active())
                timer->Fire();
        }
    }
}

std::size_t TManualTimerSource::ActiveTimers() const {
    return static_cast<std::size_t>(std::count_if(FTimers.begin(), FTimers.end(),
                                                  [](const TManualTimer* timer) { return timer->Active(); }));
}

std::chrono::milliseconds TManualTimerSource::ActiveInterval() const {
    for (const TManualTimer* timer : FTimers)
        if (timer->Active())
            return timer->Interval();
    return std::chrono::milliseconds{0};
}

void TManualTimerSource::Forget(TManualTimer* timer) {
    std::erase(FTimers, timer);
}

bool TManualTimerSource::Alive(const TManualTimer* timer) const {
    return std::find(FTimers.begin(), FTimers.end(), timer) != FTimers.end();
}

TManualTimer::~TManualTimer() {
    if (FSource != nullptr)
        FSource->Forget(this);
}

void TManualTimer::Start(std::chrono::milliseconds interval, std::function<void()> onTick) {
    FInterval = interval;
    FOnTick = std::move(onTick);
    FActive = true;
}

void TManualTimer::Fire() {
    // The handler may destroy this timer: call a copy and touch nothing after.
    const std::function<void()> handler = FOnTick;
    if (handler)
        handler();
}

} // namespace zq::engine
