#pragma once
// The framing the client drives: how a request goes on the wire and how the received stream is
// judged against it. Modbus TCP (the MBAP header) and RTU over TCP (unit id, PDU, CRC) are the
// two; the client's waiting, time-outs and events are the same for both.

#include "ModbusFrame.h"
#include "ModbusProtocol.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace zq {

// One look at the front of the received bytes.
struct TReceiveStep {
    // Nothing can be judged yet: keep the bytes and wait for more.
    bool NeedMore = true;
    // Otherwise the verdict on the first FrameSize bytes: Dropped (bytes that are no reply to
    // this request), TransactionMismatch or CrcError (skipped: waiting goes on), or the end of
    // the request (Success, ResponseError, ResponseMismatch).
    TReplyJudgement Judgement;
    std::size_t FrameSize = 0;
    // When waiting goes on: the bytes to take off the front before the next look.
    std::size_t Consume = 0;
};

class IModbusFraming {
public:
    virtual ~IModbusFraming() = default;

    virtual TModbusProtocol Protocol() const = 0;
    // The request frame; transactionId is used where the framing carries one.
    virtual TModBusFrame BuildRequest(std::uint16_t transactionId, std::uint8_t unitId, TModBusFunction function,
                                      std::uint16_t address, std::span<const std::uint16_t> values) const = 0;
    // What is sent to keep the connection open while a reply is long overdue; nothing when the
    // framing has no harmless frame to send.
    virtual std::optional<TModBusFrame> BuildProbe(const TModBusFrame& request) const = 0;
    // Whether bytes that arrived while no request was pending are dropped before the next one is
    // sent: without a transaction id a late reply would pass for the next request's.
    virtual bool DropsStaleInput() const = 0;
    // Judges the front of the received bytes against the pending request. On success of a read
    // (functions 1 to 4) the registers or bits are stored into values (as JudgeReply does).
    virtual TReceiveStep Examine(std::span<const std::uint8_t> received, const TModBusFrame& request,
                                 std::span<std::uint16_t> values) const = 0;
    // The PDU of a whole frame Examine accepted: from the function code on, without header or CRC.
    virtual std::span<const std::uint8_t> PduOf(std::span<const std::uint8_t> frame) const = 0;
};

// The framing of each protocol; they keep no state.
const IModbusFraming& FramingFor(TModbusProtocol protocol);

// The RTU framing's look at the received bytes, for tests and tools that judge RTU replies.
TReceiveStep ExamineRtuReply(std::span<const std::uint8_t> received, std::span<const std::uint8_t> request,
                             std::span<std::uint16_t> values);

} // namespace zq
