#include "engine/Connection.h"

#include "TcpError.h"
#include "engine/ReadSelection.h"

#include <algorithm>
#include <array>

namespace zq::engine {
namespace {

// The client sends at most this many registers per read and zero-fills the
// rest, which would be stored as if read.
constexpr std::uint16_t kMaxReadCount = 125;
// The most registers one function-16 request carries.
constexpr std::uint16_t kMaxWriteCount = 123;

// Ends Idle on every way out of a cycle or a connect, exceptions from event
// handlers included.
class TIdleScope {
public:
    explicit TIdleScope(bool& idle) : FIdle(idle) { FIdle = false; }
    TIdleScope(const TIdleScope&) = delete;
    TIdleScope& operator=(const TIdleScope&) = delete;
    ~TIdleScope() { FIdle = true; }

private:
    bool& FIdle;
};

} // namespace

// ---- Handle ----------------------------------------------------------------

TMBUConnectionHandle& TMBUConnectionHandle::operator=(TMBUConnectionHandle&& other) noexcept {
    if (this != &other) {
        Release();
        FEngine = std::exchange(other.FEngine, nullptr);
    }
    return *this;
}

void TMBUConnectionHandle::Release() {
    // Cleared first: the engine may be freed inside its own Release.
    if (TMBUConnection* engine = std::exchange(FEngine, nullptr))
        engine->Release();
}

// ---- Life ------------------------------------------------------------------

TMBUConnectionHandle TMBUConnection::Create(TMBUServices services, std::uint16_t unitId,
                                            std::uint16_t registerOffset, std::uint16_t readSizeMax) {
    return TMBUConnectionHandle(new TMBUConnection(services, unitId, registerOffset, readSizeMax));
}

TMBUConnection::TMBUConnection(TMBUServices services, std::uint16_t unitId, std::uint16_t registerOffset,
                               std::uint16_t readSizeMax)
    : FTimers(&services.Timers), FClock(&services.Clock) {
    F.UnitID = unitId;
    F.RegisterOffset = registerOffset;
    F.ReadSizeMax = std::clamp<std::uint16_t>(readSizeMax, 1, kMaxReadCount);
    F.Client = std::make_unique<TModBusClient>(services.ClientClock);
}

TMBUConnection::~TMBUConnection() {
    // Only ever reached while idle (Release or the deferred tick), so no cycle
    // is running that would have to be waited for.
    F.Closing = true;
    F.Windows.clear();
    if (F.Timer)
        F.Timer->Stop();
    F.Timer.reset();
    UnhookClient();
    F.Client->Destroying();
    F.Client.reset();
}

void TMBUConnection::Release() {
    if (F.Closing)
        return;
    if (F.Idle) {
        delete this;
        return;
    }
    F.Closing = true;
    // The link goes at once, not when the cycle has unwound: a converter that
    // takes one client at a time would refuse the next connect meanwhile. A
    // request still waiting ends as a time-out, which is not announced.
    F.Client->Destroying();
    F.Client->Disconnect();
    if (!F.Timer) {
        F.Timer = FTimers->CreateTimer();
        FTimerTag = 0;
    }
    F.Timer->Start(kTick, [this] { Tick(); });
}

// ---- Set-up ----------------------------------------------------------------

void TMBUConnection::HookClient() {
    TModBusClient& client = *F.Client;
    client.OnResponseError = [this](std::uint8_t functionCode, std::uint8_t errorCode,
                                    const TModBusResponseBuffer&) { ResponseError(functionCode, errorCode); };
    client.OnResponseMismatch = [this](std::uint8_t requestFunctionCode, std::uint8_t,
                                       const TModBusResponseBuffer&) {
        ResponseMismatch(requestFunctionCode);
    };
    client.OnTransactionMismatch = [this](std::uint16_t, std::uint16_t, const TModBusResponseBuffer&) {
        TransactionMismatch();
    };
    client.OnTimeOutError = [this](TModBusClient&) { TimeOutError(); };
    client.OnCrcError = [this](TModBusClient&) { CrcError(); };
}

void TMBUConnection::UnhookClient() {
    TModBusClient& client = *F.Client;
    client.OnResponseError = nullptr;
    client.OnResponseMismatch = nullptr;
    client.OnTransactionMismatch = nullptr;
    client.OnTimeOutError = nullptr;
    client.OnCrcError = nullptr;
}

void TMBUConnection::ResetOperation(TModBusFunction functionCode, std::uint16_t reg,
                                    std::uint16_t countOrValue) {
    // Every flag is cleared, OtherError and the transport error details too, so
    // that nothing of an earlier failure is read as part of this one.
    F.Operation = TMBUOperation{};
    F.Operation.FunctionCode = functionCode;
    F.Operation.Register = reg;
    F.Operation.CountOrValue = countOrValue;
}

bool TMBUConnection::Connect(const std::string& host, int port, int connectTimeOutMs) {
    if (!F.Idle || F.Closing)
        return Connected();
    if (Connected())
        F.Client->Disconnect();
    TIdleScope busy(F.Idle);

    HookClient();
    TModBusClient& client = *F.Client;
    client.TimeOut = static_cast<std::uint32_t>(std::max(connectTimeOutMs, 0));
    client.AutoConnect = false;
    client.Host = host;
    client.Port = port;

    ResetOperation(TModBusFunction::ReadHoldingRegisters, 0, 0);
    F.Operation.StartTime = Now();
    bool result = false;
    try {
        client.Connect(connectTimeOutMs);
        result = Connected();
    } catch (const ETcpError& error) {
        TransportFailure(error.Number(), error.what());
    } catch (...) {
        F.Operation.TransportError = false;
        ConnectFailure();
    }
    // Released while the connect waited: the link it may have opened is not kept.
    if (F.Closing) {
        client.Disconnect();
        return false;
    }

    if (!F.Closing && (result || F.Operation.EndTime == 0)) {
        TMBUOperation& op = F.Operation;
        op.EndTime = Now();
        // A time-out of 0 or below leaves the limit to the system, and no
        // duration exceeds it.
        op.TimedOut = connectTimeOutMs > 0 && op.EndTime - op.StartTime > MsToDateTime(connectTimeOutMs);
        // A connect that returned without a link is no success either.
        op.Success = result && !op.TimedOut;
        result = op.Success;
        if (op.Success) {
            op.FuncMismatch = false;
            op.TIDMismatch = false;
            op.TransportError = false;
        }
    }
    return result;
}

void TMBUConnection::SetRegisterProperties(std::uint16_t address, const std::string& title, bool readOnly,
                                           bool isSigned, bool decimal1, bool decimal2, bool isChar,
                                           std::uint16_t valMin, std::uint16_t valMax) {
    F.Properties.Set(address, title, readOnly, isSigned, decimal1, decimal2, isChar, valMin, valMax);
}

void TMBUConnection::AddWindow(std::uint16_t lo, std::uint32_t count, const std::string& name,
                               TDateTime updatePeriod) {
    const std::uint32_t first = std::uint32_t{F.RegisterOffset} + lo;
    if (first >= kRegisterNumbers || count > kRegisterNumbers - first)
        throw std::out_of_range("register group runs past register 65535");
    for (const auto& window : F.Windows) {
        if (count == 0 || window->Count() == 0)
            continue;
        if (first <= window->Last() && window->First() <= first + count - 1)
            throw EMBUWindowsOverlap();
    }
    auto window = std::make_unique<TMBUTransferWindow>(F.RegisterOffset, static_cast<std::uint16_t>(first),
                                                       count, F.Properties);
    window->SetUpdatePeriod(updatePeriod);
    window->SetTitle(name);
    window->AddMarksTo(&FMarkedCount);
    F.Windows.push_back(std::move(window));
    // Last: a handler may release the engine, which is idle here.
    Fire(OnWindowsChange, *this);
}

TMBUTransferWindow* TMBUConnection::Windows(int index) const {
    if (index < 0 || index >= WindowCount())
        return nullptr;
    return F.Windows[static_cast<std::size_t>(index)].get();
}

bool TMBUConnection::SetTiming(int requestPeriodMs, int timeOutMs) {
    const bool paused = F.Paused;
    F.Paused = true;
    if (!F.Idle || F.Closing) {
        F.Paused = paused;
        return false;
    }
    F.Timer.reset();
    F.RequestPeriod = requestPeriodMs;
    F.TimeOut = std::max(timeOutMs, 0);
    F.Paused = paused;
    StartTimer();
    return true;
}

// ---- Timer and cycle -------------------------------------------------------

void TMBUConnection::StartTimer() {
    if (F.Closing)
        return;
    if (F.RequestPeriod <= 0) {
        F.Timer.reset();
        return;
    }
    if (!F.Timer)
        F.Timer = FTimers->CreateTimer();
    F.Timer->Stop();
    FTimerTag = 1;
    F.Timer->Start(kTick, [this] { Tick(); });
}

void TMBUConnection::Tick() {
    if (--FTimerTag > 0)
        return;
    FTimerTag = F.RequestPeriod / static_cast<int>(kTick.count());
    if (!F.Closing) {
        Cycle();
    } else if (F.Idle) {
        // Frees the timer that is calling us; nothing may follow.
        F.Closing = false;
        delete this;
    }
}

void TMBUConnection::OrderRead(std::uint16_t first, std::uint16_t count) {
    const std::uint32_t fits = kRegisterNumbers - first;
    count = static_cast<std::uint16_t>(std::min<std::uint32_t>({count, F.ReadSizeMax, fits}));
    if (count > 0)
        FReadOrders.push_back({first, count});
}

void TMBUConnection::Cycle() {
    if (F.Paused || (F.Windows.empty() && FReadOrders.empty()) || !F.Idle || F.Closing)
        return;
    TIdleScope busy(F.Idle);

    TModBusClient& client = *F.Client;
    client.UnitID = static_cast<std::uint8_t>(F.UnitID & 0xFF);
    client.BaseRegister = F.RegisterOffset;
    HookClient();
    client.TimeOut = static_cast<std::uint32_t>(F.TimeOut);

    if (F.WritePending) {
        const auto target = FindWriteTarget(F.Windows);
        F.WritePending = target.has_value();
        if (target) {
            WritePhase(target->Window, target->Register, target->Value);
            return;
        }
    }
    if (!FReadOrders.empty())
        OrderedReadPhase();
    else
        ReadPhase();
}

template <class Request> bool TMBUConnection::Transact(Request request) {
    try {
        return request();
    } catch (const ETcpError& error) {
        TransportFailure(error.Number(), error.what());
    } catch (...) {
        // Outside the TCP family: a failed request, judged as a time-out by
        // FinishRequest.
    }
    return false;
}

bool TMBUConnection::FinishRequest(bool succeeded) {
    TMBUOperation& op = F.Operation;
    if (!succeeded && op.EndTime != 0)
        return false;
    op.EndTime = Now();
    op.TimedOut = !succeeded || op.EndTime - op.StartTime > MsToDateTime(F.TimeOut);
    op.Success = !op.TimedOut;
    if (op.Success) {
        op.FuncMismatch = false;
        op.TIDMismatch = false;
        op.TransportError = false;
    }
    return true;
}

void TMBUConnection::WritePhase(std::size_t windowIndex, std::uint16_t reg, std::uint16_t value) {
    ResetOperation(TModBusFunction::WriteSingleRegister, reg, value);
    F.Operation.NotConnected = !Connected();
    // Without a link the mark stays and the write is tried again next cycle.
    if (F.Operation.NotConnected)
        return;

    TMBUTransferWindow& window = *F.Windows[windowIndex];
    // With function 16 the marked registers that follow go in the same request, as many as the
    // device takes in one (its request size), so a large set is written in few requests.
    FWriteRun.assign(1, value);
    if (F.WriteMultiple && OnWrittenRun) {
        const std::size_t most = std::min(F.ReadSizeMax, kMaxWriteCount);
        for (std::uint32_t next = reg + 1u; FWriteRun.size() < most && window.Contains(next) &&
                                            (window.State(static_cast<std::uint16_t>(next)) & stMarkedForWriting) != 0;
             ++next)
            FWriteRun.push_back(window.WriteValue(static_cast<std::uint16_t>(next)));
    }

    Fire(OnWriteRequest, *this,
         F.WriteMultiple ? TModBusFunction::WriteMultipleRegisters : TModBusFunction::WriteSingleRegister,
         reg, value);
    F.Operation.StartTime = Now();
    for (std::size_t i = 0; i < FWriteRun.size(); ++i)
        window.ClearWriteMark(static_cast<std::uint16_t>(reg + i));

    const bool succeeded = Transact([&] {
        if (!F.WriteMultiple)
            return F.Client->WriteRegister(reg, value);
        return F.Client->WriteRegisters(reg, FWriteRun);
    });
    if (F.Closing)
        return;

    // A failure announced by a client event has already fired OnError.
    if (!FinishRequest(succeeded))
        return;
    if (!F.Operation.Success) {
        Fire(OnError, *this);
        return;
    }
    const TDateTime now = Now();
    for (std::size_t i = 0; i < FWriteRun.size(); ++i)
        window.StoreValue(static_cast<std::uint16_t>(reg + i), FWriteRun[i], now);
    if (FWriteRun.size() > 1)
        Fire(OnWrittenRun, *this, reg, std::span<const std::uint16_t>(FWriteRun));
    else
        Fire(OnWritten, *this, reg, value);
}

void TMBUConnection::ReadPhase() {
    const auto range = SelectReadRange(F.Windows, Now(), F.ReadSizeMax);
    if (range)
        (void)ReadRegisters(range->Lo, range->Count(), F.Windows[range->Window].get());
}

void TMBUConnection::OrderedReadPhase() {
    const TReadOrder order = FReadOrders.front();
    // Without a link the order waits for the next cycle, as a write mark does.
    if (!Connected()) {
        ResetOperation(TModBusFunction::ReadHoldingRegisters, order.First, order.Count);
        F.Operation.NotConnected = true;
        return;
    }
    FReadOrders.pop_front();
    TMBUTransferWindow* window = nullptr;
    for (const auto& w : F.Windows)
        if (w->Contains(order.First))
            window = w.get();
    const bool success = ReadRegisters(order.First, order.Count, window);
    if (F.Closing)
        return;
    const std::size_t received = success ? std::min<std::size_t>(F.Client->RegistersReceived(), order.Count) : 0;
    Fire(OnOrderedRead, *this, order.First, order.Count, success,
         std::span<const std::uint16_t>(FReadValues.data(), received));
}

bool TMBUConnection::ReadRegisters(std::uint16_t lo, std::uint16_t count, TMBUTransferWindow* window) {
    ResetOperation(TModBusFunction::ReadHoldingRegisters, lo, count);
    F.Operation.NotConnected = !Connected();
    if (F.Operation.NotConnected)
        return false;

    Fire(OnReadRequest, *this, TModBusFunction::ReadHoldingRegisters, lo, count);
    F.Operation.StartTime = Now();
    // An ordered read may run past its window's end; only the window's registers are its.
    const auto inWindow = [&](std::uint32_t reg) { return window != nullptr && window->Contains(reg); };
    for (std::uint32_t reg = lo; reg < std::uint32_t{lo} + count; ++reg)
        if (inWindow(reg))
            window->MarkRequested(static_cast<std::uint16_t>(reg), F.Operation.StartTime);

    FReadValues.assign(count, 0);
    // A failure marks the window's registers of this read as old.
    if (window != nullptr)
        FReading = TReading{window, lo, static_cast<std::uint16_t>(lo + count - 1)};
    const bool succeeded = Transact([&] { return F.Client->ReadHoldingRegisters(lo, count, FReadValues); });
    if (F.Closing || !FinishRequest(succeeded)) {
        FReading.reset();
        return false;
    }
    if (!F.Operation.Success) {
        MarkReadFailed();
        FReading.reset();
        Fire(OnError, *this);
        return false;
    }
    FReading.reset();
    const TDateTime now = Now();
    for (std::uint16_t j = 0; j < count; ++j)
        if (inWindow(lo + j))
            window->StoreValue(static_cast<std::uint16_t>(lo + j), FReadValues[j], now);
    Fire(OnRead, *this, lo, static_cast<std::uint16_t>(lo + count - 1),
         std::span<const std::uint16_t>(FReadValues));
    return true;
}

// ---- Failure handlers ------------------------------------------------------

void TMBUConnection::MarkReadFailed() {
    if (!FReading)
        return;
    for (std::uint32_t reg = FReading->Lo; reg <= FReading->Hi; ++reg)
        FReading->Window->MarkReadFailed(static_cast<std::uint16_t>(reg));
}

void TMBUConnection::RecordFailure() {
    MarkReadFailed();
    TMBUOperation& op = F.Operation;
    op.EndTime = Now();
    op.Success = false;
    op.NotConnected = !Connected();
}

void TMBUConnection::TransportFailure(int number, const std::string& message) {
    RecordFailure();
    TMBUOperation& op = F.Operation;
    op.TransportError = true;
    op.TransportErrorCode = number;
    op.TransportErrorText = number != 0 ? message : std::string{};
    if (!F.Closing)
        Fire(OnError, *this);
}

// A failure that is neither a reply nor the link: only whether time ran out.
void TMBUConnection::RecordBareFailure(bool timedOut) {
    MarkReadFailed();
    TMBUOperation& op = F.Operation;
    op.EndTime = Now();
    op.TimedOut = timedOut;
    op.Success = false;
    op.FuncMismatch = false;
    op.TIDMismatch = false;
    op.CrcError = false;
    op.TransportError = false;
}

void TMBUConnection::ConnectFailure() {
    RecordBareFailure(false);
    F.Operation.OtherError = true;
    if (!F.Closing)
        Fire(OnError, *this);
}

void TMBUConnection::ResponseError(std::uint8_t functionCode, std::uint8_t errorCode) {
    if (F.Closing)
        return;
    RecordFailure();
    F.Operation.FunctionCode = static_cast<TModBusFunction>(functionCode);
    F.Operation.ModbusError = errorCode;
    Fire(OnError, *this);
}

void TMBUConnection::ResponseMismatch(std::uint8_t requestFunctionCode) {
    if (F.Closing)
        return;
    RecordFailure();
    F.Operation.FunctionCode = static_cast<TModBusFunction>(requestFunctionCode);
    F.Operation.FuncMismatch = true;
    Fire(OnError, *this);
}

void TMBUConnection::TransactionMismatch() {
    if (F.Closing)
        return;
    RecordFailure();
    F.Operation.TIDMismatch = true;
    Fire(OnError, *this);
}

void TMBUConnection::TimeOutError() {
    if (F.Closing)
        return;
    RecordBareFailure(true);
    Fire(OnError, *this);
}

// A failed exchange of its own, not a time-out: the device answered, the line garbled it.
void TMBUConnection::CrcError() {
    if (F.Closing)
        return;
    RecordBareFailure(false);
    F.Operation.CrcError = true;
    Fire(OnError, *this);
}

} // namespace zq::engine
