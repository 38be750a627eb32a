#pragma once
// Asks a scan's or a probe's questions of the converter from the event loop: the connect, each
// request and its reply or time-out are socket and timer events, so the window never waits
// inside a handler. One request at a time on a connection of its own; Cancel closes it at once.

#include "ScanExchange.h"
#include "ScanQuestion.h"

#include "ModbusProtocol.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QTcpSocket;

namespace zq::mainwindow {

// Where the converter is and how long a unit may take to answer.
struct TScanTarget {
    std::string Host;
    std::uint16_t Port = 502;
    TModbusProtocol Protocol = TModbusProtocol::Tcp;
    std::chrono::milliseconds TimeOut{200};
};

class TScanRunner final : public QObject {
    Q_OBJECT
public:
    // The questions of one run: the next one (nullopt: the run is over) and the answer to it.
    struct TRun {
        std::function<std::optional<scan::TScanQuestion>()> Question;
        std::function<void(const scan::TScanAnswer&)> Take;
    };

    // A converter that is there accepts the connection well within this, whatever the time-out.
    static constexpr std::chrono::milliseconds kShortestConnectTimeOut{1000};

    explicit TScanRunner(QObject* parent = nullptr);
    ~TScanRunner() override;

    // Starts asking run's questions; a run in progress is cancelled first.
    void Start(const TScanTarget& target, TRun run);
    // Stops at once: the connection is closed and nothing more is asked or reported.
    void Cancel();
    [[nodiscard]] bool Running() const { return FState != TState::Idle; }
    // Requests sent by the current (or last) run.
    [[nodiscard]] std::size_t Requests() const { return FRequests; }
    // Whether a connection to the converter is open.
    [[nodiscard]] bool Connected() const;

    // After each answer is taken.
    std::function<void()> OnAnswered;
    // The run is over: unreachable holds why the converter could not be reached (or was lost).
    std::function<void(const std::optional<QString>& unreachable)> OnFinished;

private:
    enum class TState { Idle, Asking, Connecting, Waiting };

    void AskNext();
    void Send();
    void Answer(const scan::TScanAnswer& answer);
    void Finish(const std::optional<QString>& unreachable);
    void SocketConnected();
    void SocketReadable();
    void SocketFailed();
    void TimerExpired();

    QTcpSocket* FSocket;
    QTimer FTimer;
    TScanTarget FTarget;
    TRun FRun;
    std::optional<scan::TScanExchange> FExchange;
    std::optional<scan::TScanQuestion> FQuestion;
    TState FState = TState::Idle;
    // The question was sent again on a fresh connection after the converter closed the last one.
    bool FResent = false;
    std::size_t FRequests = 0;
};

} // namespace zq::mainwindow
