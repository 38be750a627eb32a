/*
 * Scripts the fake Modbus peer and runs that script on the server thread. Action builders (Send,
 * Pause, CloseConnection and the lists made from them) describe answers, and the frame helpers
 * build MBAP or RTU replies from the request they answer by copying its transaction id, unit id or
 * function code. Bytes read by OnReadable collect in Pending_, and RequestSize cuts whole requests
 * from its front. Under Mutex_, each request is recorded and paired with the oldest queued step,
 * whose actions Perform then carries out outside the lock. Waiters on Changed_ wake when a request
 * is recorded or a connection opens or closes.
 */
#include "FakeModbusServer.h"

#include "ModbusFrame.h"

#include "Crc16.h"

#include <sys/socket.h>
#include <unistd.h>

namespace zq::test {

TFakeAction Send(TBytes bytes) {
    return {TFakeAction::TKind::Send, std::move(bytes), 0};
}
TFakeAction Pause(int ms) {
    return {TFakeAction::TKind::Pause, {}, ms};
}
TFakeAction CloseConnection() {
    return {TFakeAction::TKind::Close, {}, 0};
}
TFakeActions Reply(TBytes bytes) {
    return {Send(std::move(bytes))};
}
TFakeActions Silence() {
    return {};
}

// Each cut is an absolute offset into bytes, not a piece length. For example, 12 bytes with cuts
// {3, 9} give pieces [0,3), [3,9) and [9,12), with a pause after every piece but the last. Cuts
// must ascend and stay within bytes.size(). An empty cuts list gives one Send of the whole.
TFakeActions InPieces(const TBytes& bytes, const std::vector<std::size_t>& cuts, int pauseMs) {
    TFakeActions actions;
    std::size_t from = 0;
    for (const std::size_t cut : cuts) {
        actions.push_back(Send(TBytes(bytes.begin() + from, bytes.begin() + cut)));
        actions.push_back(Pause(pauseMs));
        from = cut;
    }
    actions.push_back(Send(TBytes(bytes.begin() + from, bytes.end())));
    return actions;
}

namespace {
// The word is big-endian as on the wire, and at() throws std::out_of_range when the frame is too
// short.
std::uint16_t WordAt(const TBytes& frame, std::size_t offset) {
    return static_cast<std::uint16_t>(frame.at(offset) << 8 | frame.at(offset + 1));
}
void PushWord(TBytes& bytes, std::uint16_t word) {
    bytes.push_back(static_cast<std::uint8_t>(word >> 8));
    bytes.push_back(static_cast<std::uint8_t>(word & 0xFF));
}
} // namespace

// The CRC is appended low byte first, unlike the big-endian data words inside the body.
TBytes RtuFrame(TBytes body) {
    const std::uint16_t crc = ModbusCrc16(body);
    body.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    body.push_back(static_cast<std::uint8_t>(crc >> 8));
    return body;
}

TBytes RtuReadReply(const TBytes& request, const std::vector<std::uint16_t>& values) {
    // Unit id and function code are copied from the request. The byte count is 2 per register (3
    // values give 6) and is truncated to 8 bits by the cast.
    TBytes body{request.at(0), request.at(1), static_cast<std::uint8_t>(2 * values.size())};
    for (const std::uint16_t value : values)
        PushWord(body, value);
    return RtuFrame(std::move(body));
}

TBytes RtuWriteReply(const TBytes& request) {
    // The first 6 bytes of a function 6 or 16 request are unit id, function, address and value or
    // quantity, and the reply echoes them.
    return RtuFrame(TBytes(request.begin(), request.begin() + 6));
}

TBytes RtuExceptionReply(const TBytes& request, std::uint8_t code) {
    // Setting bit 7 of the function code marks an exception, so function 3 becomes 0x83.
    return RtuFrame({request.at(0), static_cast<std::uint8_t>(request.at(1) | 0x80), code});
}

// Protocol id is always 0, and Length counts the unit id plus the PDU: a 5-byte PDU gives Length 6
// and a 12-byte frame.
TBytes Frame(std::uint16_t transactionId, std::uint8_t unitId, const TBytes& pdu) {
    TBytes frame;
    PushWord(frame, transactionId);
    PushWord(frame, 0);
    PushWord(frame, static_cast<std::uint16_t>(pdu.size() + 1));
    frame.push_back(unitId);
    frame.insert(frame.end(), pdu.begin(), pdu.end());
    return frame;
}

std::uint16_t TransactionIdOf(const TBytes& frame) {
    return WordAt(frame, 0);
}
// Byte 7 is the first byte after the 7-byte MBAP header of transaction id, protocol id, Length and
// unit id.
std::uint8_t FunctionOf(const TBytes& frame) {
    return frame.at(7);
}
std::uint16_t AddressOf(const TBytes& request) {
    return WordAt(request, 8);
}
std::uint16_t QuantityOf(const TBytes& request) {
    return WordAt(request, 10);
}

TBytes ReplyTo(const TBytes& request, const TBytes& pdu, int tidOffset) {
    // The offset lets a test answer with a different transaction id. The cast wraps, so id 65535
    // with offset 1 gives 0.
    return Frame(static_cast<std::uint16_t>(TransactionIdOf(request) + tidOffset), request.at(6), pdu);
}

TBytes ReadReply(const TBytes& request, const std::vector<std::uint16_t>& values, int tidOffset) {
    // Function 3 is written whatever function the request carried.
    TBytes pdu{3, static_cast<std::uint8_t>(2 * values.size())};
    for (const std::uint16_t value : values)
        PushWord(pdu, value);
    return ReplyTo(request, pdu, tidOffset);
}

TBytes WriteReply(const TBytes& request) {
    // Bytes 7 to 11 are function, address and value or quantity, and Frame recomputes Length as 6.
    return ReplyTo(request, TBytes(request.begin() + 7, request.begin() + 12));
}

TBytes ExceptionReply(const TBytes& request, std::uint8_t code) {
    return ReplyTo(request, {static_cast<std::uint8_t>(FunctionOf(request) | 0x80), code});
}

// Framing_ is set before Start, since the loop thread calls RequestSize as soon as data arrives.
TFakeModbusServer::TFakeModbusServer(TFakeFraming framing) : Framing_(framing) {
    Start();
}

TFakeModbusServer::~TFakeModbusServer() {
    Stop();
}

void TFakeModbusServer::Then(TFakeStep step) {
    std::lock_guard lock(Mutex_);
    Steps_.push_back(std::move(step));
}

void TFakeModbusServer::Then(TFakeActions actions) {
    // Fixed actions become a step that ignores its request; the lambda owns the list and returns a
    // copy on each call.
    Then([actions = std::move(actions)](const TBytes&) { return actions; });
}

std::vector<TBytes> TFakeModbusServer::Requests() const {
    std::lock_guard lock(Mutex_);
    return Requests_;
}

bool TFakeModbusServer::WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(Mutex_);
    // OnReadable notifies Changed_ after each recorded request. The predicate also returns at once
    // when count is already reached.
    return Changed_.wait_for(lock, timeout, [&] { return Requests_.size() >= count; });
}

int TFakeModbusServer::Accepted() const {
    std::lock_guard lock(Mutex_);
    return Accepted_;
}

bool TFakeModbusServer::WaitForNoConnection(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(Mutex_);
    return Changed_.wait_for(lock, timeout, [&] { return !ClientOpen_; });
}

void TFakeModbusServer::GreetWith(TBytes bytes) {
    std::lock_guard lock(Mutex_);
    Greeting_ = std::move(bytes);
}

void TFakeModbusServer::OnAccepted(int client) {
    // Only the server thread touches Pending_, so it is reset outside the lock. Bytes left from
    // the previous connection must not prefix the new one's first request.
    Pending_.clear();
    std::lock_guard lock(Mutex_);
    ++Accepted_;
    ClientOpen_ = true;
    // The greeting is sent under the lock, so GreetWith cannot change it mid-send. With
    // MSG_NOSIGNAL, a gone peer gives an error result rather than SIGPIPE, and that result is not
    // checked.
    if (!Greeting_.empty())
        send(client, Greeting_.data(), Greeting_.size(), MSG_NOSIGNAL);
    Changed_.notify_all();
}

void TFakeModbusServer::OnClosed() {
    std::lock_guard lock(Mutex_);
    ClientOpen_ = false;
    Changed_.notify_all();
}

bool TFakeModbusServer::OnReadable(int client) {
    std::uint8_t chunk[1024];
    // A result of 0 (peer closed) or -1 makes the loop close the connection.
    const ssize_t got = recv(client, chunk, sizeof chunk, 0);
    if (got <= 0)
        return false;
    Pending_.insert(Pending_.end(), chunk, chunk + got);
    // One read may hold several requests, and one request may span several reads, so whole
    // requests are taken until RequestSize returns 0 for an incomplete one.
    while (const std::size_t size = RequestSize()) {
        const auto end = Pending_.begin() + static_cast<std::ptrdiff_t>(size);
        TBytes request(Pending_.begin(), end);
        Pending_.erase(Pending_.begin(), end);
        TFakeStep step;
        {
            std::lock_guard lock(Mutex_);
            // A request beyond the script is still recorded but leaves step empty, so it gets no
            // answer.
            Requests_.push_back(request);
            if (!Steps_.empty()) {
                step = std::move(Steps_.front());
                Steps_.pop_front();
            }
            Changed_.notify_all();
        }
        // The step runs and its actions are performed outside the lock, so a Pause never blocks
        // Requests, Then or the waiters on the test thread.
        if (step && !Perform(client, step(request)))
            return false;
    }
    return true;
}

std::size_t TFakeModbusServer::RequestSize() const {
    std::size_t size = 0;
    switch (Framing_) {
    case TFakeFraming::Mbap:
        // 6 + Length bytes.
        if (Pending_.size() >= 6)
            size = 6u + WordAt(Pending_, 4);
        break;
    case TFakeFraming::Rtu:
        // Function 16 says its size in its byte count (9 + count), function 43 is 7 bytes; the
        // client's others are 8.
        if (Pending_.size() >= 2)
            size = Pending_[1] == FunctionByte(TModBusFunction::ReadDeviceIdentification) ? 7
                   : Pending_[1] != FunctionByte(TModBusFunction::WriteMultipleRegisters) ? 8
                   : Pending_.size() >= 7                                                  ? 9u + Pending_[6]
                                                                                           : 0;
        break;
    }
    // The whole request must be buffered: with MBAP, Length 6 needs 12 bytes, and 11 buffered
    // bytes still give 0.
    return size != 0 && Pending_.size() >= size ? size : 0;
}

bool TFakeModbusServer::Perform(int client, const TFakeActions& actions) {
    for (const TFakeAction& action : actions) {
        switch (action.Kind) {
        case TFakeAction::TKind::Send:
            // A failed send ends the connection, as a Close action does.
            if (send(client, action.Bytes.data(), action.Bytes.size(), MSG_NOSIGNAL) < 0)
                return false;
            break;
        case TFakeAction::TKind::Pause:
            // The pause wakes early on Stop, so a long scripted delay does not hold up the
            // destructor.
            SleepUnlessStopped(action.Ms);
            break;
        case TFakeAction::TKind::Close:
            // Actions after a Close are not run. The false result travels back through OnReadable,
            // and the loop closes the socket.
            return false;
        }
    }
    return true;
}

} // namespace zq::test
