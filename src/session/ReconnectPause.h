#pragma once
// The pause before a reconnect try. A converter that restarts, or a device that drops its
// connection, needs a moment before it accepts again: tries spent one after the other are
// refused within a millisecond. The pause doubles from 0.5 s with every try spent (0.5, 1, 2,
// 4 s), up to a cap; the connection controller caps it further by the groups' update periods,
// since a pause longer than the shortest of them would cost readings once the device is back.

#include "VelquaSettings.h"
#include "engine/Timer.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace zq {

class ILocaleFormat;

inline constexpr std::chrono::milliseconds kReconnectPauseFirst{500};
inline constexpr std::chrono::milliseconds kReconnectPauseMax{5000};

// The pause before the try that follows `spent` tries (0: the first try after a loss).
[[nodiscard]] std::chrono::milliseconds ReconnectPause(int spent,
                                                       std::chrono::milliseconds cap = kReconnectPauseMax);
// The cap for a device: 5 s, or the shortest update period of its enabled groups when that is
// shorter, but never below the first pause.
[[nodiscard]] std::chrono::milliseconds ReconnectPauseCap(const TVelquaSettings& settings);
// Seconds as the event line shows them: "0.5", "1", "2.5" (with the locale's separator).
[[nodiscard]] std::string PauseSeconds(std::chrono::milliseconds pause, const ILocaleFormat& locale);

// One pending wait on the program's timers; a new Start replaces the wait, Cancel ends it at once.
class TReconnectWait {
public:
    explicit TReconnectWait(engine::ITimerSource& timers) : FTimers(timers) {}
    TReconnectWait(const TReconnectWait&) = delete;
    TReconnectWait& operator=(const TReconnectWait&) = delete;

    // After pause, then runs once (it may Start again).
    void Start(std::chrono::milliseconds pause, std::function<void()> then);
    void Cancel();
    [[nodiscard]] bool Waiting() const { return FTimer && FTimer->Active(); }
    // The pause of the current (or last) wait.
    [[nodiscard]] std::chrono::milliseconds Pause() const { return FPause; }

private:
    engine::ITimerSource& FTimers;
    std::unique_ptr<engine::ITimer> FTimer;
    std::function<void()> FThen;
    std::chrono::milliseconds FPause{0};
};

} // namespace zq
