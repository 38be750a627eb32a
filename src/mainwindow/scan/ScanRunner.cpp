#include "ScanRunner.h"

#include "ScanDialogParts.h"
#include "widgets/QtText.h"

#include <QTcpSocket>

#include <algorithm>

namespace zq::mainwindow {

namespace {

// Why the converter could not be reached, in the program's language where the case is common.
QString FailureText(const QTcpSocket& socket) {
    switch (socket.error()) {
    case QAbstractSocket::ConnectionRefusedError:
        return FindText("ERREFUSED");
    case QAbstractSocket::RemoteHostClosedError:
        return FindText("ERCLOSED");
    case QAbstractSocket::HostNotFoundError:
        return FindText("ERHOST");
    default:
        return socket.errorString();
    }
}

} // namespace

TScanRunner::TScanRunner(QObject* parent) : QObject(parent), FSocket(new QTcpSocket(this)) {
    FTimer.setSingleShot(true);
    // A coarse timer may run 5% late: 247 silent units would cost over a second more than their
    // time-outs.
    FTimer.setTimerType(Qt::PreciseTimer);
    connect(&FTimer, &QTimer::timeout, this, &TScanRunner::TimerExpired);
    connect(FSocket, &QTcpSocket::connected, this, &TScanRunner::SocketConnected);
    connect(FSocket, &QTcpSocket::readyRead, this, &TScanRunner::SocketReadable);
    connect(FSocket, &QTcpSocket::errorOccurred, this, &TScanRunner::SocketFailed);
}

TScanRunner::~TScanRunner() {
    // No report reaches an owner that is being destroyed.
    OnAnswered = nullptr;
    OnFinished = nullptr;
    Cancel();
}

bool TScanRunner::Connected() const {
    return FSocket->state() == QAbstractSocket::ConnectedState;
}

void TScanRunner::Start(const TScanTarget& target, TRun run) {
    Cancel();
    FTarget = target;
    FRun = std::move(run);
    FExchange.emplace(target.Protocol);
    FRequests = 0;
    FState = TState::Asking;
    AskNext();
}

void TScanRunner::Cancel() {
    FTimer.stop();
    FState = TState::Idle;
    FQuestion.reset();
    // A late reply to the last request can never pass for the next run's: that one starts on a
    // fresh connection.
    FSocket->abort();
}

void TScanRunner::AskNext() {
    FQuestion = FRun.Question();
    FResent = false;
    if (!FQuestion) {
        Finish(std::nullopt);
        return;
    }
    Send();
}

void TScanRunner::Send() {
    if (!Connected()) {
        FState = TState::Connecting;
        FSocket->abort();
        FSocket->connectToHost(ToQString(FTarget.Host), FTarget.Port);
        FTimer.start(std::max(kShortestConnectTimeOut, FTarget.TimeOut));
        return;
    }
    const std::vector<std::uint8_t> request = FExchange->Request(*FQuestion);
    ++FRequests;
    FState = TState::Waiting;
    FTimer.start(FTarget.TimeOut);
    FSocket->write(reinterpret_cast<const char*>(request.data()), static_cast<qint64>(request.size()));
}

void TScanRunner::Answer(const scan::TScanAnswer& answer) {
    FTimer.stop();
    FState = TState::Asking;
    FRun.Take(answer);
    if (OnAnswered)
        OnAnswered();
    // The handler may have cancelled the run or started another.
    if (FState == TState::Asking)
        AskNext();
}

void TScanRunner::Finish(const std::optional<QString>& unreachable) {
    Cancel();
    if (OnFinished)
        OnFinished(unreachable);
}

void TScanRunner::SocketConnected() {
    if (FState == TState::Connecting)
        Send();
}

void TScanRunner::SocketReadable() {
    const QByteArray bytes = FSocket->readAll();
    if (FState != TState::Waiting)
        return;
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    if (const auto answer = FExchange->Receive({data, static_cast<std::size_t>(bytes.size())}))
        Answer(*answer);
}

void TScanRunner::SocketFailed() {
    switch (FState) {
    case TState::Idle:
    case TState::Asking:
        return; // the next request connects again
    case TState::Connecting:
        Finish(FailureText(*FSocket));
        return;
    case TState::Waiting:
        break;
    }
    if (FResent) {
        Finish(FailureText(*FSocket));
        return;
    }
    // A converter may close the connection after a silent unit: the request once more on a
    // fresh connection, from the event loop rather than inside the socket's own signal.
    FResent = true;
    FTimer.stop();
    FState = TState::Asking;
    QTimer::singleShot(0, this, [this] {
        if (FState == TState::Asking && FQuestion)
            Send();
    });
}

void TScanRunner::TimerExpired() {
    if (FState == TState::Connecting) {
        Finish(FindText("ERCONNECTTIMEOUT"));
    } else if (FState == TState::Waiting) {
        Answer(FExchange->TimedOut());
    }
}

} // namespace zq::mainwindow
