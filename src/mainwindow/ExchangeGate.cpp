#include "ExchangeGate.h"

#include <QMetaObject>

#include <algorithm>

namespace zq::mainwindow {

namespace {

class TGatedTimer final : public engine::ITimer {
public:
    TGatedTimer(TExchangeGate& gate, std::unique_ptr<engine::ITimer> inner)
        : FGate(gate), FInner(std::move(inner)) {}

    void Start(std::chrono::milliseconds interval, std::function<void()> onTick) override {
        FInner->Start(interval, [gate = &FGate, alive = FGate.Alive(),
                                 onTick = std::move(onTick)] {
            // The tick may free this timer and with it this lambda: only locals after the call.
            const std::function<void()> tick = onTick;
            if (alive.expired()) {
                tick();
                return;
            }
            TExchangeGate* const held = gate;
            const TExchangeGate::TScope scope(*held);
            tick();
        });
    }
    void Stop() override { FInner->Stop(); }
    [[nodiscard]] bool Active() const override { return FInner->Active(); }

private:
    TExchangeGate& FGate;
    std::unique_ptr<engine::ITimer> FInner;
};

class TGatedTimerSource final : public engine::ITimerSource {
public:
    TGatedTimerSource(TExchangeGate& gate, engine::ITimerSource& inner) : FGate(gate), FInner(inner) {}
    [[nodiscard]] std::unique_ptr<engine::ITimer> CreateTimer() override {
        return std::make_unique<TGatedTimer>(FGate, FInner.CreateTimer());
    }

private:
    TExchangeGate& FGate;
    engine::ITimerSource& FInner;
};

} // namespace

TExchangeGate::TScope::TScope(TExchangeGate& gate) : FGate(gate) {
    ++FGate.FDepth;
}

TExchangeGate::TScope::~TScope() {
    FGate.Leave();
}

void TExchangeGate::Run(std::string kind, std::function<void()> action) {
    if (FDepth == 0 && FHeld.empty()) {
        action();
        return;
    }
    const auto same = std::find_if(FHeld.begin(), FHeld.end(), [&](const auto& held) { return held.first == kind; });
    if (same != FHeld.end())
        same->second = std::move(action);
    else
        FHeld.emplace_back(std::move(kind), std::move(action));
    PostIfDue();
}

bool TExchangeGate::Holds(std::string_view kind) const {
    return std::any_of(FHeld.begin(), FHeld.end(), [&](const auto& held) { return held.first == kind; });
}

void TExchangeGate::Leave() {
    --FDepth;
    PostIfDue();
}

void TExchangeGate::PostIfDue() {
    if (FDepth > 0 || FHeld.empty() || FPosted)
        return;
    // Not from here: a tick's scope ends inside the timer's own signal, and a timer does not fire
    // again while its signal runs, so a dialog opened here would stop the polling under it.
    FPosted = true;
    QMetaObject::invokeMethod(this, &TExchangeGate::RunHeld, Qt::QueuedConnection);
}

void TExchangeGate::RunHeld() {
    FPosted = false;
    // A dialog opened below runs its own loop, in which a second call may arrive: the first one
    // goes on with the rest when that dialog has closed.
    if (FRunning)
        return;
    FRunning = true;
    while (FDepth == 0 && !FHeld.empty()) {
        auto action = std::move(FHeld.front().second);
        FHeld.erase(FHeld.begin());
        action();
    }
    FRunning = false;
}

std::unique_ptr<engine::ITimerSource> TExchangeGate::Timers(engine::ITimerSource& inner) {
    return std::make_unique<TGatedTimerSource>(*this, inner);
}

} // namespace zq::mainwindow
