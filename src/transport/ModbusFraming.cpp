/*
 * Supplies the two IModbusFraming implementations that FramingFor picks from: MBAP framing, which
 * hands off to the Modbus TCP functions, and RTU-over-TCP framing, which hands off to the RTU
 * builder and ExamineRtuReply. Each Examine turns the buffered bytes into one TReceiveStep, which
 * says whether to wait for more bytes, how many bytes form the frame, how many to consume, and the
 * judgement. Both instances are stateless file-scope constants, so the references FramingFor
 * returns stay valid for the life of the program.
 */
#include "ModbusFraming.h"

#include "Crc16.h"
#include "ModbusUtils.h"
#include "RtuFrame.h"

#include <algorithm>

namespace zq {

using ModbusUtils::GetWordBE;

namespace {

class TMbapFraming final : public IModbusFraming {
public:
    TModbusProtocol Protocol() const override { return TModbusProtocol::Tcp; }

    TModBusFrame BuildRequest(std::uint16_t transactionId, std::uint8_t unitId, TModBusFunction function,
                              std::uint16_t address, std::span<const std::uint16_t> values) const override {
        return zq::BuildRequest(transactionId, unitId, function, address, values);
    }

    std::optional<TModBusFrame> BuildProbe(const TModBusFrame& request) const override {
        return zq::BuildProbe(request);
    }

    // The transaction id tells a late reply from the awaited one.
    bool DropsStaleInput() const override { return false; }

    TReceiveStep Examine(std::span<const std::uint8_t> received, const TModBusFrame& request,
                         std::span<std::uint16_t> values) const override {
        TReceiveStep step;
        const TReplyCutResult cut = CutReply(received);
        switch (cut.Kind) {
        case TFrameCut::NeedMore:
            return step;
        case TFrameCut::Garbage:
            step.NeedMore = false;
            // Garbage leaves the judgement at its default and consumes just the bytes CutReply
            // named, which is one.
            step.FrameSize = step.Consume = cut.Size;
            return step;
        case TFrameCut::Frame:
            break;
        }
        step.NeedMore = false;
        step.FrameSize = cut.Size;
        // Consume takes Extent, which can be smaller than FrameSize: bytes appended after the PDU
        // are judged with the reply but are not passed over, so later calls cut them separately.
        step.Consume = cut.Extent;
        // The awaited transaction id and function code are read back from the request's own bytes,
        // so they match what was sent.
        step.Judgement = JudgeReply(received.first(cut.Size), GetWordBE(&request.Bytes[MbapOffset::TransactionId]),
                                    request.Bytes[MbapOffset::FunctionCode], values);
        return step;
    }

    std::span<const std::uint8_t> PduOf(std::span<const std::uint8_t> frame) const override {
        // The PDU starts at the function code (offset 7); a shorter frame has none.
        return frame.size() > MbapOffset::FunctionCode ? frame.subspan(MbapOffset::FunctionCode)
                                                       : std::span<const std::uint8_t>{};
    }
};

class TRtuFraming final : public IModbusFraming {
public:
    TModbusProtocol Protocol() const override { return TModbusProtocol::Rtu; }

    // The transaction id is ignored because RTU frames carry none.
    TModBusFrame BuildRequest(std::uint16_t, std::uint8_t unitId, TModBusFunction function, std::uint16_t address,
                              std::span<const std::uint16_t> values) const override {
        return BuildRtuRequest(unitId, function, address, values);
    }

    // Any bytes sent would reach the serial line as a request of their own.
    std::optional<TModBusFrame> BuildProbe(const TModBusFrame&) const override { return std::nullopt; }

    // RTU frames carry no transaction id that could tell a late reply from the awaited one.
    bool DropsStaleInput() const override { return true; }

    TReceiveStep Examine(std::span<const std::uint8_t> received, const TModBusFrame& request,
                         std::span<std::uint16_t> values) const override {
        return ExamineRtuReply(received, request.View(), values);
    }

    std::span<const std::uint8_t> PduOf(std::span<const std::uint8_t> frame) const override {
        // The PDU lies between the function code and the trailing CRC; a frame too short to hold
        // both yields an empty span.
        if (frame.size() < RtuOffset::FunctionCode + kCrcSize)
            return {};
        return frame.subspan(RtuOffset::FunctionCode, frame.size() - RtuOffset::FunctionCode - kCrcSize);
    }
};

const TMbapFraming kMbapFraming;
const TRtuFraming kRtuFraming;

// Ends the wait for bytes with the given verdict, the frame size and the count to consume.
TReceiveStep Skip(TReplyVerdict verdict, std::size_t frameSize, std::size_t consume) {
    TReceiveStep step;
    step.NeedMore = false;
    step.Judgement.Verdict = verdict;
    step.FrameSize = frameSize;
    step.Consume = consume;
    return step;
}

} // namespace

const IModbusFraming& FramingFor(TModbusProtocol protocol) {
    switch (protocol) {
    case TModbusProtocol::Tcp:
        return kMbapFraming;
    case TModbusProtocol::Rtu:
        return kRtuFraming;
    }
    // Reached only for a value outside the two listed enumerators, which falls back to MBAP.
    return kMbapFraming;
}

TReceiveStep ExamineRtuReply(std::span<const std::uint8_t> received, std::span<const std::uint8_t> request,
                             std::span<std::uint16_t> values) {
    const TRtuCandidateResult front = ClassifyRtuCandidate(received, request);
    switch (front.Kind) {
    case TRtuCandidate::Good: {
        TReceiveStep step = Skip(TReplyVerdict::Success, front.Size, front.Size);
        TReplyJudgement& judgement = step.Judgement;
        const auto frame = received.first(front.Size);
        // A well-formed candidate whose function code differs from the request's is judged as an
        // exception reply, with its code taken from the first data byte.
        if (frame[RtuOffset::FunctionCode] != request[RtuOffset::FunctionCode]) {
            judgement.Verdict = TReplyVerdict::ResponseError;
            judgement.ErrorCode = frame[RtuOffset::Data];
        } else if (IsRead(static_cast<TModBusFunction>(frame[RtuOffset::FunctionCode]))) {
            // The registers come from the data bytes after the byte count, and exactly byte count
            // bytes are passed on.
            judgement.RegistersTaken =
                StoreReadData(frame[RtuOffset::FunctionCode],
                              frame.subspan(RtuOffset::Data + 1, frame[RtuOffset::Data]), values);
        }
        return step;
    }
    case TRtuCandidate::BadCrc:
        // Only one byte is consumed, so a real reply that begins inside the failed candidate can
        // still be found.
        return Skip(TReplyVerdict::CrcError, front.Size, 1);
    case TRtuCandidate::NotOurs: {
        // Stray bytes are passed over in one step, up to the next byte that may start the reply.
        std::size_t run = 1;
        // Example: if bytes 0 to 2 cannot start the reply and byte 3 can, run ends at 3 and all
        // three are skipped in one step.
        while (run < received.size() &&
               ClassifyRtuCandidate(received.subspan(run), request).Kind == TRtuCandidate::NotOurs)
            ++run;
        return Skip(TReplyVerdict::Dropped, run, run);
    }
    case TRtuCandidate::Incomplete:
        break;
    }
    // The front may still grow into the reply, unless a complete reply already follows it (the
    // front was a stray byte that happened to look like a start).
    for (std::size_t at = 1; at < received.size(); ++at) {
        // Only the front byte is dropped; the next Examine starts again from the byte that follows
        // it.
        if (ClassifyRtuCandidate(received.subspan(at), request).Kind == TRtuCandidate::Good)
            return Skip(TReplyVerdict::Dropped, 1, 1);
    }
    // The default step keeps waiting for more bytes.
    return TReceiveStep{};
}

} // namespace zq
