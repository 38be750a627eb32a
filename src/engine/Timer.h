#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace zq::engine {

// A repeating timer that fires on the thread that owns the engine. The engine
// stops, restarts and even destroys its timer from inside the tick handler, so
// an implementation must not touch itself after the handler has returned when
// the handler destroyed it, and Start/Stop must be safe from inside the tick.
class ITimer {
public:
    virtual ~ITimer() = default;
    // (Re)starts the timer with the interval and handler; the first tick comes
    // one interval later.
    virtual void Start(std::chrono::milliseconds interval, std::function<void()> onTick) = 0;
    virtual void Stop() = 0;
    [[nodiscard]] virtual bool Active() const = 0;
};

// Makes timers on demand: the engine frees its timer when polling stops and
// creates a new one when it is needed again.
class ITimerSource {
public:
    virtual ~ITimerSource() = default;
    [[nodiscard]] virtual std::unique_ptr<ITimer> CreateTimer() = 0;
};

} // namespace zq::engine
