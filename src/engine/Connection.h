#pragma once

#include "DateTime.h"
#include "ModBusClient.h"
#include "engine/Operation.h"
#include "engine/RegisterProperties.h"
#include "engine/Timer.h"
#include "engine/TransferWindow.h"

#include <chrono>
#include <deque>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace zq::engine {

class TMBUConnection;

using TMBUNotifyEvent = std::function<void(TMBUConnection& Sender)>;
using TMBURequestEvent = std::function<void(TMBUConnection& Sender, TModBusFunction FunctionCode,
                                            std::uint16_t Register, std::uint16_t CountOrValue)>;
using TMBUWrittenEvent =
    std::function<void(TMBUConnection& Sender, std::uint16_t Register, std::uint16_t Value)>;
using TMBUReadEvent = std::function<void(TMBUConnection& Sender, std::uint16_t FirstRegister,
                                         std::uint16_t LastRegister, std::span<const std::uint16_t> Values)>;
// Registers First .. First + Values.size() - 1 written in one request.
using TMBUWrittenRunEvent =
    std::function<void(TMBUConnection& Sender, std::uint16_t First, std::span<const std::uint16_t> Values)>;
// The end of an ordered read: Received holds the registers the reply carried (fewer than Count
// after a short reply; none after a failure, whose details are in Operation).
using TMBUOrderedReadEvent = std::function<void(TMBUConnection& Sender, std::uint16_t First, std::uint16_t Count,
                                                bool Success, std::span<const std::uint16_t> Received)>;

// A new group shares registers with a group already added.
class EMBUWindowsOverlap : public std::runtime_error {
public:
    EMBUWindowsOverlap() : std::runtime_error("Группы регистров пресекаются") {}
};

// What the engine needs from its surroundings.
struct TMBUServices {
    ITimerSource& Timers;
    // Start, end and read times of the engine.
    const IClock& Clock = SystemClock();
    // The client's reply deadline.
    const IClock& ClientClock = SystemClock();
};

struct RMBUConnection {
    std::uint16_t UnitID = 0;
    std::uint16_t RegisterOffset = 0;
    std::uint16_t ReadSizeMax = 0;
    int RequestPeriod = 0;
    int TimeOut = 3000;
    bool Paused = true;
    bool Idle = true;
    TMBUOperation Operation;
    std::vector<std::unique_ptr<TMBUTransferWindow>> Windows;
    std::unique_ptr<TModBusClient> Client;
    bool Closing = false;
    std::unique_ptr<ITimer> Timer;
    TMBRegPropertiesList Properties;
    bool WritePending = false;
    bool WriteMultiple = false;
};

// Owns an engine until Release; Release (also by the destructor) clears the
// handle, so the caller can never reach an engine that has freed itself.
class TMBUConnectionHandle {
public:
    TMBUConnectionHandle() = default;
    TMBUConnectionHandle(TMBUConnectionHandle&& other) noexcept
        : FEngine(std::exchange(other.FEngine, nullptr)) {}
    TMBUConnectionHandle& operator=(TMBUConnectionHandle&& other) noexcept;
    TMBUConnectionHandle(const TMBUConnectionHandle&) = delete;
    TMBUConnectionHandle& operator=(const TMBUConnectionHandle&) = delete;
    ~TMBUConnectionHandle() { Release(); }

    // Ends the engine: at once when it is idle, otherwise when its running
    // cycle has finished (see TMBUConnection).
    void Release();

    [[nodiscard]] TMBUConnection* get() const { return FEngine; }
    TMBUConnection* operator->() const { return FEngine; }
    TMBUConnection& operator*() const { return *FEngine; }
    explicit operator bool() const { return FEngine != nullptr; }

private:
    friend class TMBUConnection;
    explicit TMBUConnectionHandle(TMBUConnection* engine) : FEngine(engine) {}
    TMBUConnection* FEngine = nullptr;
};

// Runs one connection to the device: a timer drives cycles, and each cycle
// performs at most one Modbus transaction, the next marked write or else a
// read of the most overdue registers. Results and failures leave through the
// events; failures are recorded in Operation.
//
// Everything runs on one thread, but the client fires OnTimeOutWait while it
// waits and the program processes its messages there, so ticks, Connect,
// SetTiming and Release may arrive in the middle of a cycle: Idle turns them
// away, and a Release inside a cycle defers the freeing to the timer.
class TMBUConnection {
public:
    static inline constexpr std::chrono::milliseconds kTick{25};

    [[nodiscard]] static TMBUConnectionHandle Create(TMBUServices services, std::uint16_t unitId,
                                                     std::uint16_t registerOffset, std::uint16_t readSizeMax);

    TMBUConnection(const TMBUConnection&) = delete;
    TMBUConnection& operator=(const TMBUConnection&) = delete;

    // Opens the link; true when it is up within the connect time-out.
    bool Connect(const std::string& host, int port, int connectTimeOutMs);
    [[nodiscard]] bool Connected() const { return F.Client->Connected(); }
    [[nodiscard]] TModBusClient& Client() { return *F.Client; }

    void SetRegisterProperties(std::uint16_t address, const std::string& title, bool readOnly, bool isSigned,
                               bool decimal1, bool decimal2, bool isChar, std::uint16_t valMin,
                               std::uint16_t valMax);
    // Adds the window of the stored registers lo .. lo + count - 1. Throws
    // EMBUWindowsOverlap when it shares a register with another window, and
    // std::out_of_range when it would run past register 65535.
    void AddWindow(std::uint16_t lo, std::uint32_t count, const std::string& name, TDateTime updatePeriod);
    // Refused (false) while a connect or a cycle runs, or after Release.
    bool SetTiming(int requestPeriodMs, int timeOutMs);

    [[nodiscard]] int WindowCount() const { return static_cast<int>(F.Windows.size()); }
    // Null outside 0 .. WindowCount() - 1.
    [[nodiscard]] TMBUTransferWindow* Windows(int index) const;

    [[nodiscard]] const RMBUConnection& Record() const { return F; }
    [[nodiscard]] const TMBUOperation& Operation() const { return F.Operation; }
    [[nodiscard]] bool Idle() const { return F.Idle; }
    [[nodiscard]] bool Closing() const { return F.Closing; }
    [[nodiscard]] bool Paused() const { return F.Paused; }
    void SetPaused(bool paused) { F.Paused = paused; }
    // Registers marked for writing over all windows.
    [[nodiscard]] std::uint32_t MarkedCount() const { return FMarkedCount; }
    [[nodiscard]] bool WritePending() const { return F.WritePending; }
    void SetWritePending(bool pending) { F.WritePending = pending; }
    [[nodiscard]] bool WriteMultiple() const { return F.WriteMultiple; }
    void SetWriteMultiple(bool multiple) { F.WriteMultiple = multiple; }
    // The values of the write in progress or last sent, from its first register on: more than one
    // when function 16 took the marked neighbours of the first marked register along (only while
    // OnWrittenRun has a handler, which then hears of them instead of OnWritten).
    [[nodiscard]] std::span<const std::uint16_t> WriteRun() const { return FWriteRun; }

    // Reads asked for by a caller that needs values fresh from the device (a backup, a
    // comparison): one request each, in order, after the pending writes and before any polling
    // read. The registers first .. first + count - 1 (count cut to ReadSizeMax and to register
    // 65535) need not lie in a window; those that do are stored there as by a poll. Each ends in
    // OnOrderedRead after the usual OnRead or OnError; an order waits while the link is down.
    void OrderRead(std::uint16_t first, std::uint16_t count);
    void CancelOrderedReads() { FReadOrders.clear(); }
    [[nodiscard]] std::size_t OrderedReads() const { return FReadOrders.size(); }

    TMBUNotifyEvent OnWindowsChange;
    TMBURequestEvent OnWriteRequest;
    TMBURequestEvent OnReadRequest;
    TMBUWrittenEvent OnWritten;
    TMBUReadEvent OnRead;
    TMBUNotifyEvent OnError;
    TMBUOrderedReadEvent OnOrderedRead;
    TMBUWrittenRunEvent OnWrittenRun;

private:
    friend class TMBUConnectionHandle;

    TMBUConnection(TMBUServices services, std::uint16_t unitId, std::uint16_t registerOffset,
                   std::uint16_t readSizeMax);
    ~TMBUConnection();

    void Release();
    [[nodiscard]] TDateTime Now() const { return FClock->Now(); }
    void HookClient();
    void UnhookClient();
    void ResetOperation(TModBusFunction functionCode, std::uint16_t reg, std::uint16_t countOrValue);
    void StartTimer();
    void Tick();
    void Cycle();
    void WritePhase(std::size_t window, std::uint16_t reg, std::uint16_t value);
    void ReadPhase();
    void OrderedReadPhase();
    // Sends one read and stores what came in the windows that hold the registers; true on success.
    // Fires OnReadRequest, then OnRead or OnError, as every read does.
    bool ReadRegisters(std::uint16_t lo, std::uint16_t count, TMBUTransferWindow* window);
    // Runs one client request. A TCP failure goes to TransportFailure; any
    // failure makes the result false.
    template <class Request> [[nodiscard]] bool Transact(Request request);
    // Ends a request that succeeded or failed without a failure handler of its
    // own having recorded it (false then, and nothing changes): a time-out, or a
    // reply that came later than TimeOut, or an exception outside the TCP family.
    [[nodiscard]] bool FinishRequest(bool succeeded);

    // The registers of the read in progress hold old values now.
    void MarkReadFailed();
    // When a failure was recorded, and whether the link is still up.
    void RecordFailure();
    void RecordBareFailure(bool timedOut);
    void TransportFailure(int number, const std::string& message);
    void ConnectFailure();
    void ResponseError(std::uint8_t functionCode, std::uint8_t errorCode);
    void ResponseMismatch(std::uint8_t requestFunctionCode);
    void TransactionMismatch();
    void TimeOutError();
    void CrcError();

    // Events are called through a copy: a handler may replace the event or
    // release the engine while it runs.
    template <class Event, class... Args> static void Fire(const Event& event, Args&&... args) {
        const Event handler = event;
        if (handler)
            handler(std::forward<Args>(args)...);
    }

    RMBUConnection F;
    ITimerSource* FTimers;
    const IClock* FClock;
    // Countdown of ticks to the next cycle (the timer's Tag).
    int FTimerTag = 0;
    std::vector<std::uint16_t> FReadValues;
    std::vector<std::uint16_t> FWriteRun;
    struct TReadOrder {
        std::uint16_t First = 0;
        std::uint16_t Count = 0;
    };
    std::deque<TReadOrder> FReadOrders;
    // The read in progress, while the client waits for its reply.
    struct TReading {
        TMBUTransferWindow* Window;
        std::uint16_t Lo;
        std::uint16_t Hi;
    };
    std::optional<TReading> FReading;
    std::uint32_t FMarkedCount = 0;
};

} // namespace zq::engine
