/*
 * Parses read-device-identification replies and drives the request sequence for one unit. Question
 * gives the next request; the caller sends it and passes the answer to Take. Take parses the
 * answer, copies objects 0 to 2 into the outcome and decides whether another request follows. The
 * outcome starts as an empty identification and becomes a refusal on a failed or malformed answer.
 */
#include "DeviceIdentification.h"

#include "ModbusFrame.h"

namespace zq::scan {

namespace {
constexpr std::size_t kHeaderSize = 7; // function, MEI type, read code, conformity, more, next, count
// A unit that keeps saying "more follows" is not believed past this many requests.
constexpr int kMostIdentificationRequests = 8;
} // namespace

std::optional<TIdentificationPart> ParseIdentificationReply(std::span<const std::uint8_t> pdu) {
    if (pdu.size() < kHeaderSize || pdu[0] != FunctionByte(TModBusFunction::ReadDeviceIdentification) ||
        pdu[1] != kMeiDeviceIdentification)
        return std::nullopt;
    TIdentificationPart part;
    // Only 0xFF in the more-follows byte counts as more; byte 5 is the next object id and byte 6
    // the object count.
    part.MoreFollows = pdu[4] == 0xFF;
    part.NextObjectId = pdu[5];
    const std::size_t count = pdu[6];
    std::size_t at = kHeaderSize;
    // Each object is an id byte, a length byte and that many value bytes; a count promising more
    // objects than the bytes hold fails the whole reply.
    for (std::size_t i = 0; i < count; ++i) {
        if (at + 2 > pdu.size())
            return std::nullopt;
        const std::uint8_t id = pdu[at];
        const std::size_t length = pdu[at + 1];
        at += 2;
        if (at + length > pdu.size())
            return std::nullopt;
        part.Objects.push_back({id, std::string(pdu.begin() + at, pdu.begin() + at + length)});
        at += length;
    }
    return part;
}

// Ids other than 0, 1 and 2 are ignored, and a later object with the same id overwrites an earlier
// one.
void TakeObjects(const std::vector<TIdentificationObject>& objects, TDeviceIdentification& into) {
    for (const auto& object : objects) {
        switch (object.Id) {
        case 0:
            into.Vendor = object.Value;
            break;
        case 1:
            into.ProductCode = object.Value;
            break;
        case 2:
            into.Revision = object.Value;
            break;
        default:
            break;
        }
    }
}

std::optional<TScanQuestion> TIdentifyRun::Question() const {
    if (Done_)
        return std::nullopt;
    TScanQuestion question;
    question.Kind = TScanQuestion::TKind::Identify;
    question.Unit = Unit_;
    question.ObjectId = Next_;
    return question;
}

void TIdentifyRun::Take(const TScanAnswer& answer) {
    ++Requests_;
    // Done is set first; only a well-formed reply asking for more, with a rising next id and under
    // the request cap, reopens the run.
    Done_ = true;
    if (answer.Outcome.Kind != TReadOutcome::TKind::Data) {
        Outcome_ = {std::nullopt, answer.Outcome};
        return;
    }
    const auto part = ParseIdentificationReply(answer.Pdu);
    if (!part) {
        Outcome_ = {std::nullopt, TReadOutcome{}};
        return;
    }
    // Objects from several replies accumulate into the same identification.
    TakeObjects(part->Objects, *Outcome_.Identification);
    // Requiring a larger next id stops a unit that repeats the same id from looping; the cap
    // allows at most 8 requests in total.
    if (part->MoreFollows && part->NextObjectId > Next_ && Requests_ < kMostIdentificationRequests) {
        Next_ = part->NextObjectId;
        Done_ = false;
    }
}

} // namespace zq::scan
