#include "engine/qt/QtTimer.h"

namespace zq::engine {

TQtTimer::TQtTimer() : FTimer(new QTimer) {
    // A coarse timer may drift by 5%, which would lose cycles at a 25 ms period.
    FTimer->setTimerType(Qt::PreciseTimer);
    QObject::connect(FTimer.data(), &QTimer::timeout, FTimer.data(), [this] {
        // The handler may destroy this object: call a copy and touch nothing after.
        const std::function<void()> handler = FOnTick;
        if (handler)
            handler();
    });
}

TQtTimer::~TQtTimer() {
    if (FTimer.isNull())
        return;
    FTimer->stop();
    // Drop the connection that captures this object, then let the event loop
    // free the QTimer once its timeout emission (if any) has unwound.
    QObject::disconnect(FTimer.data(), nullptr, nullptr, nullptr);
    FTimer->deleteLater();
}

void TQtTimer::Start(std::chrono::milliseconds interval, std::function<void()> onTick) {
    FOnTick = std::move(onTick);
    FTimer->start(interval);
}

void TQtTimer::Stop() {
    FTimer->stop();
}

bool TQtTimer::Active() const {
    return FTimer->isActive();
}

std::unique_ptr<ITimer> TQtTimerSource::CreateTimer() {
    return std::make_unique<TQtTimer>();
}

} // namespace zq::engine
