#pragma once

#include "engine/Timer.h"

#include <QPointer>
#include <QTimer>

namespace zq::engine {

// ITimer over a QTimer on the calling thread's event loop. The QTimer is
// released with deleteLater, so the engine may destroy this object from inside
// the QTimer's own timeout signal.
class TQtTimer final : public ITimer {
public:
    TQtTimer();
    TQtTimer(const TQtTimer&) = delete;
    TQtTimer& operator=(const TQtTimer&) = delete;
    ~TQtTimer() override;

    void Start(std::chrono::milliseconds interval, std::function<void()> onTick) override;
    void Stop() override;
    [[nodiscard]] bool Active() const override;

private:
    QPointer<QTimer> FTimer;
    std::function<void()> FOnTick;
};

class TQtTimerSource final : public ITimerSource {
public:
    [[nodiscard]] std::unique_ptr<ITimer> CreateTimer() override;
};

} // namespace zq::engine
