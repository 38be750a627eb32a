/*
 * Works out reconnect pauses that double from kReconnectPauseFirst up to a cap taken from a
 * device's enabled groups. It also words a pause as seconds for display, and TReconnectWait holds
 * one replaceable timed callback.
 */
#include "session/ReconnectPause.h"

#include "session/LocaleFormat.h"

#include <algorithm>
#include <utility>

namespace zq {

std::chrono::milliseconds ReconnectPause(int spent, std::chrono::milliseconds cap) {
    std::chrono::milliseconds pause = kReconnectPauseFirst;
    // Doubling stops once the cap is reached, so a large spent cannot overflow. Spent 3 with cap
    // 5000 gives 500, 1000, 2000, 4000; spent 4 reaches 8000, which is clipped to 5000.
    for (int i = 0; i < spent && pause < cap; ++i)
        pause *= 2;
    return std::min(pause, std::max(cap, kReconnectPauseFirst));
}

std::chrono::milliseconds ReconnectPauseCap(const TVelquaSettings& settings) {
    std::chrono::milliseconds cap = kReconnectPauseMax;
    for (const TMBURHGroup& group : settings.MBURHGroups)
        if (group.En)
            cap = std::min(cap, std::chrono::milliseconds{group.UpdatePer});
    return std::max(cap, kReconnectPauseFirst);
}

std::string PauseSeconds(std::chrono::milliseconds pause, const ILocaleFormat& locale) {
    // Rounded to tenths: 1250 ms gives 13, shown as 1, separator, 3; 2000 ms gives 20, shown as
    // just 2.
    const auto tenths = (pause.count() + 50) / 100;
    std::string text = std::to_string(tenths / 10);
    if (tenths % 10 != 0)
        text += locale.DecimalSeparator() + std::to_string(tenths % 10);
    return text;
}

void TReconnectWait::Start(std::chrono::milliseconds pause, std::function<void()> then) {
    FThen = std::move(then);
    FPause = pause;
    if (!FTimer)
        FTimer = FTimers.CreateTimer();
    FTimer->Start(pause, [this] {
        FTimer->Stop();
        // The handler may start the next wait, which replaces FThen.
        const std::function<void()> then = std::exchange(FThen, nullptr);
        if (then)
            then();
    });
}

void TReconnectWait::Cancel() {
    if (FTimer)
        FTimer->Stop();
    FThen = nullptr;
}

} // namespace zq
