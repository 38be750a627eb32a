#include "engine/LoopTimer.h"

#include <algorithm>
#include <utility>

namespace zq::engine {

TLoopTimerSource::~TLoopTimerSource() {
    // Timers that outlive their source must not call back into it.
    for (TLoopTimer* timer : FTimers)
        timer->FSource = nullptr;
}

std::unique_ptr<ITimer> TLoopTimerSource::CreateTimer() {
    auto timer = std::make_unique<TLoopTimer>(*this, ++FSerials);
    FTimers.push_back(timer.get());
    return timer;
}

std::size_t TLoopTimerSource::RunDue(Clock::time_point now) {
    // A handler may create or destroy timers: walk a snapshot and check each
    // timer is still alive before firing it.
    std::vector<std::pair<TLoopTimer*, std::uint64_t>> snapshot;
    snapshot.reserve(FTimers.size());
    for (TLoopTimer* timer : FTimers)
        snapshot.emplace_back(timer, timer->FSerial);
    std::size_t fired = 0;
    for (const auto& [timer, serial] : snapshot) {
        if (Alive(timer, serial) && timer->Active() && timer->FDue <= now) {
            timer->Fire(now);
            ++fired;
        }
    }
    return fired;
}

std::optional<TLoopTimerSource::Clock::time_point> TLoopTimerSource::NextDue() const {
    std::optional<Clock::time_point> next;
    for (const TLoopTimer* timer : FTimers)
        if (timer->Active() && (!next || timer->FDue < *next))
            next = timer->FDue;
    return next;
}

void TLoopTimerSource::Forget(TLoopTimer* timer) {
    std::erase(FTimers, timer);
}

bool TLoopTimerSource::Alive(const TLoopTimer* timer, std::uint64_t serial) const {
    return std::find(FTimers.begin(), FTimers.end(), timer) != FTimers.end() && timer->FSerial == serial;
}

TLoopTimer::~TLoopTimer() {
    if (FSource != nullptr)
        FSource->Forget(this);
}

void TLoopTimer::Start(std::chrono::milliseconds interval, std::function<void()> onTick) {
    FInterval = std::max(interval, std::chrono::milliseconds{1});
    FOnTick = std::move(onTick);
    FDue = TLoopTimerSource::Clock::now() + FInterval;
    FActive = true;
}

void TLoopTimer::Fire(TLoopTimerSource::Clock::time_point now) {
    FDue += FInterval;
    if (FDue <= now)
        FDue = now + FInterval;
    // The handler may destroy this timer: call a copy and touch nothing after.
    const std::function<void()> handler = FOnTick;
    if (handler)
        handler();
}

} // namespace zq::engine
