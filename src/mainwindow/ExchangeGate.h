#pragma once
// Keeps user actions that open a modal dialog out of the exchange. The exchange pumps the event
// loop while it waits for a reply (and while the engine reports a request), so a click can arrive
// in the middle of it; a dialog opened there would run its own loop on top of the wait, which then
// sees neither its reply nor its deadline until the dialog closes. Such an action is held until
// the exchange is over and then runs at once, still within the exchange's round trip.
//
// The engine's timer ticks and the connect click are exchange scopes; an action asked for inside
// one runs from the event loop once the outermost scope has ended.

#include "engine/Timer.h"

#include <QObject>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zq::mainwindow {

class TExchangeGate final : public QObject {
    Q_OBJECT
public:
    explicit TExchangeGate(QObject* parent = nullptr) : QObject(parent) {}

    // While one exists an exchange may be running.
    class TScope {
    public:
        explicit TScope(TExchangeGate& gate);
        ~TScope();
        TScope(const TScope&) = delete;
        TScope& operator=(const TScope&) = delete;

    private:
        TExchangeGate& FGate;
    };

    // Runs the action now outside an exchange, else once it is over. An action of the same kind
    // already held is replaced: a second press of the same key opens one dialog, not two.
    void Run(std::string kind, std::function<void()> action);

    [[nodiscard]] bool InExchange() const { return FDepth > 0; }
    [[nodiscard]] bool Holds(std::string_view kind) const;

    // Timers whose ticks are exchange scopes (the engine's).
    [[nodiscard]] std::unique_ptr<engine::ITimerSource> Timers(engine::ITimerSource& inner);

    // Expires when the gate goes.
    [[nodiscard]] std::weak_ptr<const bool> Alive() const { return FAlive; }

private:
    void Leave();
    // Lets the event loop run what is held once no exchange is running.
    void PostIfDue();
    void RunHeld();

    int FDepth = 0;
    // Expires with the gate: an engine released by the window may tick after the window is gone.
    std::shared_ptr<const bool> FAlive = std::make_shared<const bool>(true);
    bool FRunning = false;
    bool FPosted = false;
    std::vector<std::pair<std::string, std::function<void()>>> FHeld;
};

} // namespace zq::mainwindow
