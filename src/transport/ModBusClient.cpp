/*
 * Runs Modbus requests over a TCP client connection and waits for their replies while calling the
 * owner's handlers. Each public read or write goes through WithAutoConnect, which may connect and
 * disconnect around one SendCommand. SendCommand builds the request with the framing chosen by
 * Protocol and sends it. It then alternates between JudgeBuffered, which judges frames in the
 * input buffer, and WaitPass, which calls OnTimeOutWait and polls the socket until WaitUntil_.
 * Pending_ describes the request in flight for traffic notes, and Waiting_ and WaitUntil_ feed
 * RemainingWait. A handler may destroy the client, so calls hold a copy of the shared Alive_ flag
 * and return once it reads false.
 */
#include "ModBusClient.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

#include <poll.h>

namespace zq {

namespace {

// Some gateways drop a connection that stays silent for long; a request that has waited this
// long (2^20 ms, about 17.5 minutes) sends a header-only probe now and then to keep it open.
constexpr double kProbeAfterMs = 1048576.0;
// With ReadTimeout 0 a pass after an OnTimeOutWait that returned at once blocks on the socket
// this long at most: a reply still wakes the loop at once, a silent device costs little CPU, and
// OnTimeOutWait comes well within 20 ms.
constexpr int kWaitSliceMs = 10;

// Whole ms from now until, rounded up; a date-time value holds about a microsecond, so what is
// within that of a whole ms counts as that ms.
int MsUntil(TDateTime now, TDateTime until) {
    // Example: 2.0005 ms left becomes ceil(1.9995) = 2, 2.002 ms becomes 3, and a deadline already
    // passed becomes 0; the cap at 1e9 keeps the int from overflowing.
    constexpr double kResolutionMs = 0.001;
    const double ms = std::ceil(DateTimeToMs(until - now) - kResolutionMs);
    return ms <= 0 ? 0 : static_cast<int>(std::min(ms, 1e9));
}

} // namespace

// Marks the client as waiting for as long as a wait loop runs, which is what RemainingWait
// reports. The destructor clears the mark only when the client still exists, because a handler
// called during the wait may have destroyed it and the reference would then dangle.
class TModBusClient::TWaitScope {
public:
    TWaitScope(TModBusClient& client, std::shared_ptr<bool> alive)
        : Client_(client), Alive_(std::move(alive)) {
        Client_.Waiting_ = true;
    }
    ~TWaitScope() {
        if (*Alive_)
            Client_.Waiting_ = false;
    }
    TWaitScope(const TWaitScope&) = delete;
    TWaitScope& operator=(const TWaitScope&) = delete;

private:
    TModBusClient& Client_;
    std::shared_ptr<bool> Alive_;
};

TModBusClient::TModBusClient(const IClock& clock) : Clock_(clock) {
    Port = 502;
}

// Tells every call still running on this client that the object is gone; each such call holds its
// own copy of the flag.
TModBusClient::~TModBusClient() {
    *Alive_ = false;
}

void TModBusClient::Connect(int timeoutMs) {
    const auto alive = Alive_;
    // OnTimeOutWait runs before and after the connect, and each time the client may no longer
    // exist afterwards.
    if (OnTimeOutWait) {
        OnTimeOutWait(*this);
        if (!*alive)
            return;
    }
    TTcpClient::Connect(timeoutMs);
    if (!*alive)
        return;
    if (OnTimeOutWait) {
        OnTimeOutWait(*this);
        if (!*alive)
            return;
    }
    // The first request after a connect gets transaction id 1, since SendCommand increments the id
    // before using it.
    TransactionId_ = 0;
}

template <class Request> bool TModBusClient::WithAutoConnect(Request request) {
    const auto alive = Alive_;
    bool connectedHere = false;
    // A connection opened here is closed again after the request, while an existing one is left
    // open. On Gone the object no longer exists, so Disconnect must not be called.
    if (AutoConnect && !Connected()) {
        Connect(ConnectTimeOut);
        if (!*alive)
            return false;
        connectedHere = true;
    }
    TOutcome outcome = TOutcome::Failure;
    try {
        outcome = request();
    } catch (...) {
        // An exception from the request still closes a connection opened here, then propagates.
        if (*alive && connectedHere)
            Disconnect();
        throw;
    }
    if (outcome != TOutcome::Gone && connectedHere)
        Disconnect();
    return outcome == TOutcome::Success;
}

bool TModBusClient::ReadHoldingRegisters(std::uint16_t registerNumber, std::uint16_t count,
                                         std::span<std::uint16_t> values) {
    return ReadTable(TModBusTable::HoldingRegisters, registerNumber, count, values);
}

bool TModBusClient::ReadTable(TModBusTable table, std::uint16_t registerNumber, std::uint16_t count,
                              std::span<std::uint16_t> values) {
    if (values.size() < count)
        throw std::invalid_argument("ReadTable: values holds fewer words than count");
    // The scratch holds exactly count words, the quantity SendCommand takes from the span's size,
    // even when values is longer. It is copied into values even when the request fails, but not
    // when it throws.
    std::vector<std::uint16_t> scratch(count);
    const bool result =
        WithAutoConnect([&] { return SendCommand(ReadFunction(table), registerNumber, scratch); });
    std::copy(scratch.begin(), scratch.end(), values.begin());
    return result;
}

bool TModBusClient::SendWrite(TModBusFunction function, std::uint16_t registerNumber,
                              std::span<const std::uint16_t> values) {
    // SendCommand needs a mutable span, so the values are copied.
    std::vector<std::uint16_t> scratch(values.begin(), values.end());
    return WithAutoConnect([&] { return SendCommand(function, registerNumber, scratch); });
}

bool TModBusClient::WriteCoil(std::uint16_t registerNumber, std::uint16_t value) {
    return SendWrite(TModBusFunction::WriteSingleCoil, registerNumber, std::span(&value, 1));
}

bool TModBusClient::WriteCoils(std::uint16_t registerNumber, std::span<const std::uint16_t> values) {
    return SendWrite(TModBusFunction::WriteMultipleCoils, registerNumber, values);
}

bool TModBusClient::WriteRegister(std::uint16_t registerNumber, std::uint16_t value) {
    return SendWrite(TModBusFunction::WriteSingleRegister, registerNumber, std::span(&value, 1));
}

bool TModBusClient::WriteRegisters(std::uint16_t registerNumber, std::span<const std::uint16_t> values) {
    return SendWrite(TModBusFunction::WriteMultipleRegisters, registerNumber, values);
}

bool TModBusClient::ReadDeviceIdentification(std::uint8_t readCode, std::uint8_t objectId,
                                             std::vector<std::uint8_t>& pdu) {
    // The request's two bytes travel in the address field, which SendCommand offsets.
    const auto fields = static_cast<std::uint16_t>((readCode << 8) | objectId);
    // Cleared first so that a failed request leaves pdu empty; JudgeBuffered fills it only on
    // success. Adding BaseRegister cancels the subtraction in SendCommand, so readCode 1 and
    // objectId 4 travel as address 0x0104.
    IdentificationPdu_.clear();
    const bool result = WithAutoConnect([&] {
        return SendCommand(TModBusFunction::ReadDeviceIdentification,
                           static_cast<std::uint16_t>(fields + BaseRegister), {});
    });
    pdu = IdentificationPdu_;
    return result;
}

std::chrono::milliseconds TModBusClient::RemainingWait() const {
    // Zero outside a wait. Within one, it is the whole milliseconds left until WaitUntil_, capped
    // at kLongestWait.
    if (!Waiting_)
        return std::chrono::milliseconds(0);
    return std::min(std::chrono::milliseconds(MsUntil(Clock_.Now(), WaitUntil_)), kLongestWait);
}

TModBusClient::TPass TModBusClient::WaitPass(int socket, short events, const std::shared_ptr<bool>& alive) {
    int waitMs = 0;
    if (OnTimeOutWait) {
        using Steady = std::chrono::steady_clock;
        const auto start = Steady::now();
        OnTimeOutWait(*this);
        // After the handler returns, the pass ends early when the client is gone, when it is being
        // destroyed, or when the handler left a different socket in place.
        if (!*alive)
            return TPass::Gone;
        if (Destroying_)
            return TPass::Destroying;
        if (SocketHandle() != socket)
            return TPass::Lost;
        // The handler's own time counts towards the slice: one that waited itself gets a look at
        // the socket without a further wait.
        const long long spentMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - start).count();
        // Example: ReadTimeout 0 and a handler that took 4 ms give a 6 ms poll, while one that
        // took 15 ms gives 0. The poll never runs past WaitUntil_.
        const int slice = ReadTimeout > 0 ? ReadTimeout : kWaitSliceMs;
        waitMs = static_cast<int>(std::clamp<long long>(slice - spentMs, 0, slice));
        waitMs = std::min(waitMs, MsUntil(Clock_.Now(), WaitUntil_));
    } else {
        // Without a handler, the pass polls until WaitUntil_ in one call.
        waitMs = MsUntil(Clock_.Now(), WaitUntil_);
    }
    const int got = WaitForEvents(socket, events, waitMs);
    // A poll error becomes an exception carrying errno, and zero ready descriptors means the slice
    // passed quietly.
    if (got < 0)
        throw ETcpError::FromOs(errno);
    return got == 0 ? TPass::Quiet : TPass::Ready;
}

TTcpClient::TConnectWait TModBusClient::AwaitConnect(int socket, int timeoutMs) {
    // A connect on loopback is often complete at once: then there is nothing to wait for.
    if (const int got = WaitForEvents(socket, POLLOUT, 0); got != 0) {
        if (got < 0)
            throw ETcpError::FromOs(errno);
        return TConnectWait::Ready;
    }
    // Only a connect that is still in progress sets the waiting mark.
    const auto alive = Alive_;
    const TWaitScope waiting(*this, alive);
    const TDateTime start = Clock_.Now();
    const TDateTime deadline = start + MsToDateTime(timeoutMs);
    for (;;) {
        const TDateTime now = Clock_.Now();
        if (timeoutMs > 0 && now > deadline)
            return TConnectWait::TimedOut;
        // A timeoutMs of zero or less sets no deadline. WaitUntil_ then moves on by kLongestWait
        // each pass, so the loop runs until a pass reports something other than quiet.
        WaitUntil_ = timeoutMs > 0 ? deadline : now + MsToDateTime(static_cast<double>(kLongestWait.count()));
        switch (WaitPass(socket, POLLOUT, alive)) {
        case TPass::Quiet:
            break;
        case TPass::Ready:
            return TConnectWait::Ready;
        // A client that is being destroyed ends the connect as a timeout, while a lost socket or a
        // destroyed client ends it as stopped.
        case TPass::Destroying:
            return TConnectWait::TimedOut;
        case TPass::Lost:
        case TPass::Gone:
            return TConnectWait::Stopped;
        }
    }
}

TModBusClient::TOutcome TModBusClient::TimedOut(const std::shared_ptr<bool>& alive, bool crcSeen) {
    // The observer hears of the timeout, with the transaction id as text, unless the client is
    // being destroyed.
    if (ITrafficObserver* traffic = TrafficObserver(); traffic && !Destroying_)
        traffic->TrafficEvent(TTrafficEvent::TimedOut, std::to_string(TransactionId_));
    // A request that met a frame with a bad CRC and then got no valid reply fires OnCrcError
    // instead of OnTimeOutError.
    const TModBusNotifyEvent& event = crcSeen ? OnCrcError : OnTimeOutError;
    if (event)
        event(*this);
    return *alive ? TOutcome::Failure : TOutcome::Gone;
}

std::optional<TModBusClient::TOutcome> TModBusClient::JudgeBuffered(const TPending& pending,
                                                                    std::span<std::uint16_t> values,
                                                                    TModBusResponseBuffer& reply, bool& crcSeen,
                                                                    const std::shared_ptr<bool>& alive) {
    TInputBuffer& input = InputBuffer();
    const std::uint16_t tid = pending.TransactionId;
    const std::uint8_t function = pending.Function;
    // Each turn judges the frame at the front of the input buffer. The loop ends when more bytes
    // are needed or when a verdict answers the request.
    for (;;) {
        // Bytes that cannot start a reply are passed over together, so that an observer hears of
        // the whole run at once.
        std::size_t skipped = 0;
        TReceiveStep step = pending.Framing.Examine(input.Data(), pending.Request, values);
        while (!step.NeedMore && step.Judgement.Verdict == TReplyVerdict::Dropped && step.Consume > 0) {
            skipped += step.Consume;
            step = pending.Framing.Examine(input.Data().subspan(skipped), pending.Request, values);
        }
        if (skipped > 0) {
            Note(TTrafficVerdictKind::Resync, tid, input.Data().first(skipped));
            input.Consume(skipped);
        }
        if (step.NeedMore)
            return std::nullopt;
        const auto frame = input.Data().first(step.FrameSize);
        // The frame is copied into the fixed reply buffer and the rest is zeroed, so handlers see
        // no bytes of an earlier frame.
        std::fill(std::copy(frame.begin(), frame.end(), reply.begin()), reply.end(), 0);
        const std::span<const std::uint8_t> judged{reply.data(), step.FrameSize};
        const TReplyJudgement& judgement = step.Judgement;
        const bool judgedForRequest = judgement.Verdict == TReplyVerdict::Success ||
                                      judgement.Verdict == TReplyVerdict::ResponseError ||
                                      judgement.Verdict == TReplyVerdict::ResponseMismatch;
        // The request's reply is judged: nothing buffered can answer a request not yet sent.
        const std::size_t dropped = judgedForRequest ? input.Size() - step.FrameSize : 0;
        // Example: 12 bytes buffered and a 9-byte reply judged leave 3 bytes, which are reported
        // as dropped after the reply.
        if (TrafficObserver())
            NoteJudgement(judgement, tid, judged, input.Data().subspan(input.Size() - dropped));
        if (judgedForRequest)
            input.Clear();
        else
            input.Consume(step.Consume);
        // CRC errors and stale transactions only consume their bytes, and the loop goes on with
        // what follows.
        switch (judgement.Verdict) {
        case TReplyVerdict::Dropped:
            break;
        case TReplyVerdict::CrcError:
            crcSeen = true;
            break;
        case TReplyVerdict::TransactionMismatch:
            if (OnTransactionMismatch) {
                OnTransactionMismatch(tid, judgement.ResponseTid, reply);
                if (!*alive)
                    return TOutcome::Gone;
            }
            break;
        case TReplyVerdict::Success:
            RegistersReceived_ = judgement.RegistersTaken;
            // Only a device identification reply keeps its PDU, for ReadDeviceIdentification to
            // hand out.
            if (function == FunctionByte(TModBusFunction::ReadDeviceIdentification)) {
                const auto pdu = pending.Framing.PduOf(judged);
                IdentificationPdu_.assign(pdu.begin(), pdu.end());
            }
            return TOutcome::Success;
        case TReplyVerdict::ResponseError:
            if (OnResponseError)
                OnResponseError(function, judgement.ErrorCode, reply);
            return *alive ? TOutcome::Failure : TOutcome::Gone;
        case TReplyVerdict::ResponseMismatch:
            if (OnResponseMismatch)
                OnResponseMismatch(function, judgement.ResponseFunction, reply);
            return *alive ? TOutcome::Failure : TOutcome::Gone;
        }
    }
}

TTrafficVerdict TModBusClient::PendingVerdict(TTrafficVerdictKind kind, std::uint16_t tid,
                                              std::span<const std::uint8_t> bytes) const {
    TTrafficVerdict verdict;
    verdict.Kind = kind;
    verdict.RequestTid = tid;
    verdict.Function = Pending_.Function;
    verdict.Address = Pending_.Address;
    verdict.Count = Pending_.Count;
    verdict.Bytes = bytes;
    return verdict;
}

void TModBusClient::Note(TTrafficVerdictKind kind, std::uint16_t tid, std::span<const std::uint8_t> bytes) {
    if (ITrafficObserver* traffic = TrafficObserver())
        traffic->TrafficVerdict(PendingVerdict(kind, tid, bytes));
}

void TModBusClient::NoteJudgement(const TReplyJudgement& judgement, std::uint16_t tid,
                                  std::span<const std::uint8_t> frame, std::span<const std::uint8_t> dropped) {
    // Called only when an observer is set, which the caller checks.
    ITrafficObserver& traffic = *TrafficObserver();
    TTrafficVerdict verdict = PendingVerdict(TTrafficVerdictKind::Reply, tid, frame);
    // The round trip runs from Pending_.SentAt to now, in microseconds clamped to 0..UINT32_MAX.
    // It is zeroed below for frames that do not answer the request.
    verdict.RoundTripUs = static_cast<std::uint32_t>(std::clamp<long long>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - Pending_.SentAt)
            .count(),
        0, UINT32_MAX));
    switch (judgement.Verdict) {
    case TReplyVerdict::Dropped:
        verdict.Kind = TTrafficVerdictKind::Resync;
        verdict.RoundTripUs = 0;
        break;
    case TReplyVerdict::CrcError:
        verdict.Kind = TTrafficVerdictKind::CrcError;
        verdict.RoundTripUs = 0;
        break;
    case TReplyVerdict::TransactionMismatch:
        verdict.Kind = TTrafficVerdictKind::StaleTransaction;
        verdict.ResponseTid = judgement.ResponseTid;
        verdict.RoundTripUs = 0;
        break;
    case TReplyVerdict::Success:
        verdict.Registers = static_cast<std::uint16_t>(judgement.RegistersTaken);
        // A read answered with fewer registers than asked for, say 5 of 10, is noted as a short
        // read.
        if (IsRead(static_cast<TModBusFunction>(Pending_.Function)) &&
            judgement.RegistersTaken < Pending_.Count)
            verdict.Kind = TTrafficVerdictKind::ShortRead;
        break;
    case TReplyVerdict::ResponseError:
        // A response error frame no longer than MbapOffset::Data bytes is noted as too short
        // rather than as an exception.
        verdict.Kind = frame.size() > MbapOffset::Data ? TTrafficVerdictKind::Exception : TTrafficVerdictKind::TooShort;
        verdict.Code = judgement.ErrorCode;
        break;
    case TReplyVerdict::ResponseMismatch:
        verdict.Kind = TTrafficVerdictKind::FunctionMismatch;
        verdict.Code = judgement.ResponseFunction;
        break;
    }
    traffic.TrafficVerdict(verdict);
    if (!dropped.empty())
        traffic.TrafficVerdict(PendingVerdict(TTrafficVerdictKind::DroppedAfterReply, tid, dropped));
}

void TModBusClient::DropStaleInput() {
    // Bytes the system holds are read too, so that none of them is taken for the reply. The socket
    // does not block: a read that finds nothing is the one system call an idle line costs.
    InputBuffer().Clear();
    while (ReadFromStack() > 0)
        InputBuffer().Clear();
}

TModBusClient::TOutcome TModBusClient::SendCommand(TModBusFunction function, std::uint16_t registerNumber,
                                                   std::span<std::uint16_t> values) {
    // A request starts from fresh state: RegistersReceived_ is reset, and the transaction id is
    // incremented before it goes into the frame.
    CheckForDisconnect();
    const auto alive = Alive_;
    RegistersReceived_ = 0;
    const IModbusFraming& framing = FramingFor(Protocol);
    const std::uint16_t tid = ++TransactionId_;
    const std::uint8_t functionByte = FunctionByte(function);
    // The address wraps in 16 bits: with BaseRegister 1, register 1 goes out as address 0 and
    // register 0 as 65535.
    const auto address = static_cast<std::uint16_t>(registerNumber - BaseRegister);
    const TModBusFrame request = framing.BuildRequest(tid, UnitID, function, address, values);
    Pending_.Function = functionByte;
    Pending_.Address = address;
    // A single write's value, or the quantity of a read or a multiple write.
    if (function == TModBusFunction::WriteSingleRegister || function == TModBusFunction::WriteSingleCoil)
        Pending_.Count = values[0];
    else
        Pending_.Count = static_cast<std::uint16_t>(IsRead(function) ? std::min(values.size(), kMaxReadCount)
                                                                     : values.size());
    const TPending pending{framing, request, tid, functionByte};
    // Stale input is dropped only for framings that ask for it, and before the request goes out,
    // so old bytes cannot pass for its reply.
    if (framing.DropsStaleInput())
        DropStaleInput();
    Write(request.View());
    // The send time is taken only when an observer is set, since only NoteJudgement reads it.
    if (TrafficObserver())
        Pending_.SentAt = std::chrono::steady_clock::now();

    TDateTime now = Clock_.Now();
    // TimeOut is in milliseconds, so TimeOut 1000 puts the deadline one second after the send. The
    // probe time lies kProbeAfterMs ahead, so only a TimeOut longer than that ever sends a probe.
    const TDateTime deadline = now + MsToDateTime(TimeOut);
    TDateTime probeTime = now + MsToDateTime(kProbeAfterMs);
    TModBusResponseBuffer reply{};
    bool crcSeen = false;
    const TWaitScope waiting(*this, alive);
    for (;;) {
        // Buffered bytes are judged before any wait, so a reply already read in an earlier pass is
        // found at once.
        if (const auto outcome = JudgeBuffered(pending, values, reply, crcSeen, alive))
            return *outcome;
        if (Destroying_ || Clock_.Now() > deadline)
            return TimedOut(alive, crcSeen && !Destroying_);
        // Each pass waits at most until the earlier of the deadline and the next probe.
        WaitUntil_ = std::min(deadline, probeTime);
        switch (WaitPass(SocketHandle(), POLLIN, alive)) {
        case TPass::Quiet:
            break;
        case TPass::Ready:
            ReadFromStack();
            break;
        case TPass::Lost:
            CheckForDisconnect();
            break;
        case TPass::Destroying:
            return TimedOut(alive);
        case TPass::Gone:
            return TOutcome::Gone;
        }
        now = Clock_.Now();
        // Once the probe time has passed, a probe goes out if the framing builds one, and the next
        // probe is due kProbeAfterMs later either way.
        if (now > probeTime) {
            if (const auto probe = framing.BuildProbe(request))
                Write(probe->View());
            probeTime = now + MsToDateTime(kProbeAfterMs);
        }
    }
}

} // namespace zq
