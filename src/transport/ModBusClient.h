#pragma once
// TModBusClient: one Modbus request at a time over one TCP connection, framed as Modbus TCP or as
// RTU over TCP, waiting for the reply in the caller's thread while firing OnTimeOutWait, so that
// a window can keep pumping its messages.
//
// Failures of the exchange come as events and a false result; failures of the connection are
// ETcpError exceptions that pass through to the caller.

#include "DateTime.h"
#include "ModbusFrame.h"
#include "ModbusFraming.h"
#include "ModbusProtocol.h"
#include "TcpClient.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zq {

class TModBusClient;

using TModBusNotifyEvent = std::function<void(TModBusClient& Sender)>;
using TModBusClientErrorEvent = std::function<void(std::uint8_t FunctionCode, std::uint8_t ErrorCode,
                                                   const TModBusResponseBuffer& ResponseBuffer)>;
using TModBusClientResponseMismatchEvent =
    std::function<void(std::uint8_t RequestFunctionCode, std::uint8_t ResponseFunctionCode,
                       const TModBusResponseBuffer& ResponseBuffer)>;
using TModBusClientTransactionMismatchEvent = std::function<void(
    std::uint16_t RequestTID, std::uint16_t ResponseTID, const TModBusResponseBuffer& ResponseBuffer)>;

class TModBusClient : public TTcpClient {
public:
    // clock: the source of the reply deadline (the wall clock unless a test gives another).
    explicit TModBusClient(const IClock& clock = SystemClock());
    ~TModBusClient() override;

    // A request connects first if not connected, and disconnects again when it is done.
    bool AutoConnect = true;
    // Subtracted from register numbers (16-bit, wrapping) to give wire addresses.
    std::uint16_t BaseRegister = 1;
    // ms handed to the connect made by AutoConnect (-1: the system's default).
    int ConnectTimeOut = -1;
    // ms each pass of the waiting loop may block on the socket after an OnTimeOutWait call that
    // returned at once; 0 lets the client choose a short slice so that OnTimeOutWait still comes
    // several times per 20 ms. Time spent inside OnTimeOutWait counts towards the pass. With no
    // OnTimeOutWait the wait blocks on the socket until the reply or the deadline, unsliced.
    int ReadTimeout = 0;
    // ms to wait for the reply to one request.
    std::uint32_t TimeOut = 15000;
    std::uint8_t UnitID = 255;
    // How requests and replies are framed on the connection.
    TModbusProtocol Protocol = TModbusProtocol::Tcp;
    // Host and Port (default 502) come from TTcpClient.

    TModBusNotifyEvent OnTimeOutError;
    // RTU over TCP: the request ended without an accepted reply, but a frame of the awaited
    // length came whose CRC did not check (fired instead of OnTimeOutError).
    TModBusNotifyEvent OnCrcError;
    // Fired over and over while a request waits for its reply, and while Connect waits for the
    // connection (also once before and once after it). A handler may return at once (the client
    // then blocks on the socket for a short slice before the next call) or block itself until
    // SocketHandle() is ready (readable; writable while Connecting()) or RemainingWait() has
    // passed: the client then looks at the socket without waiting further.
    TModBusNotifyEvent OnTimeOutWait;
    TModBusClientErrorEvent OnResponseError;
    TModBusClientResponseMismatchEvent OnResponseMismatch;
    TModBusClientTransactionMismatchEvent OnTransactionMismatch;

    // Opens the connection (see TTcpClient::Connect) and restarts the transaction ids.
    void Connect(int timeoutMs) override;

    // Function 3: count registers from registerNumber into values[0..count-1] (values must hold
    // count words; registers the reply does not carry are 0).
    bool ReadHoldingRegisters(std::uint16_t registerNumber, std::uint16_t count,
                              std::span<std::uint16_t> values);
    // Function 6.
    bool WriteRegister(std::uint16_t registerNumber, std::uint16_t value);
    // Function 16 with all the values (1 to 123).
    bool WriteRegisters(std::uint16_t registerNumber, std::span<const std::uint16_t> values);
    // Function 43 / MEI 14 from objectId with readCode (1 basic, 2 regular, 3 extended, 4 one
    // object); on success pdu holds the reply's PDU from the function code on.
    bool ReadDeviceIdentification(std::uint8_t readCode, std::uint8_t objectId, std::vector<std::uint8_t>& pdu);

    // The owner is about to free the client: a pending request ends at once as a time-out.
    void Destroying() { Destroying_ = true; }
    bool IsDestroying() const { return Destroying_; }

    // Registers the reply to the last request carried (function 3, success only; at most the
    // count asked for): fewer than asked means the rest of the values are the zero fill.
    std::size_t RegistersReceived() const { return RegistersReceived_; }

    // The transaction id the last request carried (0 after a connect).
    std::uint16_t LastTransactionId() const { return TransactionId_; }

    // The longest time RemainingWait reports.
    static constexpr std::chrono::milliseconds kLongestWait{1048576};
    // Time left of the wait in progress, by the client's clock (rounded up to whole ms): while a
    // request waits, until its reply deadline (or the keep-alive probe, when that comes first);
    // while Connect waits, until its time-out (kLongestWait for a connect left to the system's
    // limit). 0 when no wait is in progress, as in the OnTimeOutWait calls just before and just
    // after a connect.
    std::chrono::milliseconds RemainingWait() const;

protected:
    TConnectWait AwaitConnect(int socket, int timeoutMs) override;

private:
    enum class TOutcome { Success, Failure, Gone };
    // How one pass of a wait ended.
    enum class TPass {
        Quiet,      // nothing happened on the socket
        Ready,      // the socket has the awaited event
        Lost,       // OnTimeOutWait closed or replaced the socket
        Destroying, // OnTimeOutWait announced the client's end
        Gone,       // OnTimeOutWait freed the client: touch nothing
    };
    // Marks a wait in progress until it ends (unless the client is freed meanwhile).
    class TWaitScope;

    template <class Request> bool WithAutoConnect(Request request);
    TOutcome SendCommand(TModBusFunction function, std::uint16_t registerNumber,
                         std::span<std::uint16_t> values);
    // The request waiting for its reply.
    struct TPending {
        const IModbusFraming& Framing;
        const TModBusFrame& Request;
        std::uint16_t TransactionId;
        std::uint8_t Function;
    };
    // Judges the complete replies received so far; nullopt while the request still waits.
    // crcSeen: set when a frame of the awaited length failed its CRC.
    std::optional<TOutcome> JudgeBuffered(const TPending& pending, std::span<std::uint16_t> values,
                                          TModBusResponseBuffer& reply, bool& crcSeen,
                                          const std::shared_ptr<bool>& alive);
    // The request ends without an accepted reply: a CRC error when crcSeen, else a time-out.
    TOutcome TimedOut(const std::shared_ptr<bool>& alive, bool crcSeen = false);
    // RTU: drops what arrived while no request was pending.
    void DropStaleInput();
    // What the traffic observer hears of the pending request's replies.
    TTrafficVerdict PendingVerdict(TTrafficVerdictKind kind, std::uint16_t tid,
                                   std::span<const std::uint8_t> bytes) const;
    void Note(TTrafficVerdictKind kind, std::uint16_t tid, std::span<const std::uint8_t> bytes);
    void NoteJudgement(const TReplyJudgement& judgement, std::uint16_t tid, std::span<const std::uint8_t> frame,
                       std::span<const std::uint8_t> dropped);
    // One pass of a wait for events on socket until WaitUntil_: OnTimeOutWait, then a look at the
    // socket that blocks for what is left of the slice, or, with no OnTimeOutWait, until
    // WaitUntil_.
    TPass WaitPass(int socket, short events, const std::shared_ptr<bool>& alive);

    const IClock& Clock_;
    std::uint16_t TransactionId_ = 0;
    bool Destroying_ = false;
    std::size_t RegistersReceived_ = 0;
    std::vector<std::uint8_t> IdentificationPdu_;
    bool Waiting_ = false;
    TDateTime WaitUntil_ = 0;
    // The request waiting for its reply, as a traffic observer is told of it.
    struct TPendingRequest {
        std::uint8_t Function = 0;
        std::uint16_t Address = 0;
        std::uint16_t Count = 0;
        std::chrono::steady_clock::time_point SentAt;
    } Pending_;
    // Cleared by the destructor: an event handler may free the client in the middle of a
    // request, and the request must then return without touching it.
    std::shared_ptr<bool> Alive_ = std::make_shared<bool>(true);
};

} // namespace zq
