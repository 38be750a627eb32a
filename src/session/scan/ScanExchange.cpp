/*
 * Turns one scan question at a time into request bytes, then judges the bytes that come back, with
 * no call that waits. Request builds the frame through the framing chosen for the protocol, takes
 * a new transaction id, drops old input and marks a reply as pending. Receive adds the arrived
 * bytes and lets the framing examine them against that stored frame until a reply is judged or
 * more bytes are needed. TimedOut ends the wait as silence. Frame_, Count_ and TransactionId_ pass
 * from Request to Receive, so Receive judges only against the latest request.
 */
#include "ScanExchange.h"

#include "DeviceIdentification.h"

#include <algorithm>

namespace zq::scan {

TScanExchange::TScanExchange(TModbusProtocol protocol) : Framing_(FramingFor(protocol)) {}

std::vector<std::uint8_t> TScanExchange::Request(const TScanQuestion& question) {
    // Each request gets a new transaction id, and after 65535 it wraps to 0.
    ++TransactionId_;
    Input_.Clear();
    Pending_ = true;
    if (question.Kind == TScanQuestion::TKind::Read) {
        Count_ = question.Count;
        const std::vector<std::uint16_t> values(question.Count);
        Frame_ = Framing_.BuildRequest(TransactionId_, question.Unit, TModBusFunction::ReadHoldingRegisters,
                                       question.Address, values);
    } else {
        // A Count_ of 0 marks an identify request, so Receive keeps the reply's PDU instead of
        // counting registers.
        Count_ = 0;
        // Function 43 fields hold the read code in the high byte and the object id in the low
        // byte.
        const auto fields = static_cast<std::uint16_t>((kReadBasicObjects << 8) | question.ObjectId);
        Frame_ = Framing_.BuildRequest(TransactionId_, question.Unit, TModBusFunction::ReadDeviceIdentification,
                                       fields, {});
    }
    const auto bytes = Frame_.View();
    return {bytes.begin(), bytes.end()};
}

std::optional<TScanAnswer> TScanExchange::Receive(std::span<const std::uint8_t> bytes) {
    // Bytes that arrive while no request is pending are ignored: before any request, or after its
    // answer or time-out.
    if (!Pending_)
        return std::nullopt;
    Input_.Append(bytes);
    std::vector<std::uint16_t> values(Count_);
    for (;;) {
        const TReceiveStep step = Framing_.Examine(Input_.Data(), Frame_, values);
        if (step.NeedMore)
            return std::nullopt;
        const TReplyJudgement& judgement = step.Judgement;
        TScanAnswer answer;
        switch (judgement.Verdict) {
        case TReplyVerdict::Dropped:
        case TReplyVerdict::TransactionMismatch:
        case TReplyVerdict::CrcError:
            // Not the reply: waiting goes on past these bytes.
            Input_.Consume(std::max<std::size_t>(1, std::min(step.Consume, Input_.Size())));
            continue;
        case TReplyVerdict::Success:
            if (Count_ == 0) {
                const auto pdu = Framing_.PduOf(Input_.Data().first(step.FrameSize));
                answer.Pdu.assign(pdu.begin(), pdu.end());
                answer.Outcome.Kind = TReadOutcome::TKind::Data;
            } else if (judgement.RegistersTaken >= Count_) {
                answer.Outcome.Kind = TReadOutcome::TKind::Data;
            }
            break;
        case TReplyVerdict::ResponseError:
            answer.Outcome = {TReadOutcome::TKind::Exception, judgement.ErrorCode};
            break;
        // A reply of another function also leaves the answer Silent.
        case TReplyVerdict::ResponseMismatch:
            break;
        }
        // Once judged, the exchange is idle and leftover bytes are dropped, so late bytes of this
        // reply are ignored.
        Pending_ = false;
        Input_.Clear();
        return answer;
    }
}

TScanAnswer TScanExchange::TimedOut() {
    Pending_ = false;
    Input_.Clear();
    return {};
}

} // namespace zq::scan
