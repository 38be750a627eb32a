#pragma once
// A scriptable Modbus TCP (or RTU over TCP) peer for tests, on 127.0.0.1 and an ephemeral port.
//
// The server accepts one connection at a time (a new one replaces the old), cuts the incoming
// stream into requests by the MBAP Length field (RTU: by the function code's request length), records every request (header-only probes
// included) and answers the N-th request with the N-th scripted step. A request beyond the
// script gets no answer (a silent device). Its loop runs on a background thread that exists
// only in tests; the destructor stops it within a few milliseconds.
//
//     zq::test::TFakeModbusServer server;
//     server.Then([](const TBytes& request) { return Reply(ReadReply(request, {1, 2})); });
//     server.Then(InPieces(bytes, {3, 9}, 20)); // fixed bytes in 3 pieces, 20 ms apart
//     client.Host = "127.0.0.1";
//     client.Port = server.Port();

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "LoopbackServer.h"

namespace zq::test {

using TBytes = std::vector<std::uint8_t>;

// One thing the server does in answer to a request.
struct TFakeAction {
    enum class TKind { Send, Pause, Close };
    TKind Kind = TKind::Send;
    TBytes Bytes; // Send: written in one call
    int Ms = 0;   // Pause
};
using TFakeActions = std::vector<TFakeAction>;
// Computes the answer from the request it answers (for example to echo its transaction id).
using TFakeStep = std::function<TFakeActions(const TBytes& request)>;

TFakeAction Send(TBytes bytes);
TFakeAction Pause(int ms);
TFakeAction CloseConnection();
// Sends bytes at once.
TFakeActions Reply(TBytes bytes);
// Sends bytes cut before the given offsets (ascending), pausing pauseMs between pieces.
TFakeActions InPieces(const TBytes& bytes, const std::vector<std::size_t>& cuts, int pauseMs);
// No answer at all.
TFakeActions Silence();

// How the server cuts requests out of the stream.
enum class TFakeFraming { Mbap, Rtu };

// RTU frame helpers. An RTU frame is unit id, PDU and CRC-16 (low byte first).
TBytes RtuFrame(TBytes body);
// Function 3 reply to an RTU request with the given registers.
TBytes RtuReadReply(const TBytes& request, const std::vector<std::uint16_t>& values);
// The reply to an RTU function 6 or 16 request: its first 6 bytes and a CRC.
TBytes RtuWriteReply(const TBytes& request);
TBytes RtuExceptionReply(const TBytes& request, std::uint8_t code);

// Frame helpers. A frame is the MBAP header (Length computed) followed by the PDU.
TBytes Frame(std::uint16_t transactionId, std::uint8_t unitId, const TBytes& pdu);
std::uint16_t TransactionIdOf(const TBytes& frame);
std::uint8_t FunctionOf(const TBytes& frame);
// Field words of a request: address at bytes 8-9, quantity or value at 10-11.
std::uint16_t AddressOf(const TBytes& request);
std::uint16_t QuantityOf(const TBytes& request);
// A reply to request carrying pdu, with the request's unit id and its transaction id plus tidOffset.
TBytes ReplyTo(const TBytes& request, const TBytes& pdu, int tidOffset = 0);
// Function 3 reply with the given registers (byte count 2 * values.size()).
TBytes ReadReply(const TBytes& request, const std::vector<std::uint16_t>& values, int tidOffset = 0);
// The usual reply to function 6 or 16: the request's first 12 bytes with Length 6.
TBytes WriteReply(const TBytes& request);
// Exception reply: function code + 128 and the code.
TBytes ExceptionReply(const TBytes& request, std::uint8_t code);

class TFakeModbusServer final : public TLoopbackServer {
public:
    explicit TFakeModbusServer(TFakeFraming framing = TFakeFraming::Mbap);
    ~TFakeModbusServer() override;

    // Appends the answer to the next unanswered request.
    void Then(TFakeStep step);
    void Then(TFakeActions actions);

    // Bytes sent to each connection as soon as it is accepted, before any request (a converter
    // that greets with stray bytes).
    void GreetWith(TBytes bytes);

    // Requests received so far, in order.
    std::vector<TBytes> Requests() const;
    // Waits until at least count requests arrived; false after timeout.
    bool WaitForRequests(std::size_t count,
                         std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;
    // Connections accepted so far.
    int Accepted() const;
    // Waits until no connection is open (closed by the peer or by a Close action).
    bool WaitForNoConnection(std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;

private:
    void OnAccepted(int client) override;
    bool OnReadable(int client) override;
    void OnClosed() override;
    // Runs the actions; false when one closed the connection.
    bool Perform(int client, const TFakeActions& actions);

    mutable std::mutex Mutex_;
    mutable std::condition_variable Changed_;
    std::deque<TFakeStep> Steps_;
    std::vector<TBytes> Requests_;
    TBytes Greeting_;
    TBytes Pending_; // received bytes not yet cut into a request (server thread only)
    TFakeFraming Framing_;
    // The size of the first request in Pending_, 0 while it is incomplete.
    std::size_t RequestSize() const;
    int Accepted_ = 0;
    bool ClientOpen_ = false;
};

} // namespace zq::test
