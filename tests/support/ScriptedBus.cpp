/*
 * Turns a TScriptedBus into answers for a TFakeModbusServer. Answer picks the unit by the MBAP
 * unit id at byte 6, then acts on the function code. Reads get registers of value 1 or an
 * exception, identification gets a slice of the unit's objects, and any other function gets
 * exception 1. Serve queues one step per expected request, each holding its own copy of the bus.
 * For RTU framing, AnswerRtu wraps the request in an MBAP frame, asks Answer, and turns each sent
 * reply back into an RTU frame.
 */
#include "ScriptedBus.h"

#include <algorithm>

namespace zq::test {

namespace {

constexpr std::uint8_t kReadHolding = 3;
constexpr std::uint8_t kIdentify = 43;

TFakeActions AnswerRead(const TScriptedUnit& unit, const TBytes& request) {
    if (unit.ReadException)
        return Reply(ExceptionReply(request, *unit.ReadException));
    // The address is widened to 32 bits so from + quantity - 1 cannot wrap. Address 65535 with
    // quantity 2 gives to = 65536, which lies outside every 16-bit range.
    const std::uint32_t from = AddressOf(request);
    const std::uint32_t to = from + QuantityOf(request) - 1;
    const bool inside = std::any_of(unit.Answering.begin(), unit.Answering.end(),
                                    [&](const auto& range) { return from >= range.first && to <= range.second; });
    // Quantity 0 or above 125 is refused with exception 2, like an address outside all ranges.
    if (!inside || QuantityOf(request) == 0 || QuantityOf(request) > 125)
        return Reply(ExceptionReply(request, 2));
    // Every register reads as 1; only the count comes from the request.
    return Reply(ReadReply(request, std::vector<std::uint16_t>(QuantityOf(request), 1)));
}

TFakeActions AnswerIdentify(const TScriptedUnit& unit, const TBytes& request) {
    // A request shorter than 11 bytes, or with a byte 8 other than 14, is refused with exception
    // 1.
    if (unit.Identification.empty() || request.size() < 11 || request[8] != 14)
        return Reply(ExceptionReply(request, 1));
    const std::size_t first = request[10];
    // With 3 objects, ObjectsPerReply 2 and first 0, end is 2, so objects 0 and 1 are sent with
    // 0xFF and next id 2. A request that starts at 2 then gets object 2 with both bytes 0.
    const std::size_t end = std::min(unit.Identification.size(), first + unit.ObjectsPerReply);
    const bool more = end < unit.Identification.size();
    // The header echoes request[9], then carries the more-follows byte, the next object id and the
    // object count.
    TBytes pdu{kIdentify, 14, request[9], 0x01, static_cast<std::uint8_t>(more ? 0xFF : 0),
               static_cast<std::uint8_t>(more ? end : 0), static_cast<std::uint8_t>(end - first)};
    for (std::size_t id = first; id < end; ++id) {
        const std::string& value = unit.Identification[id];
        pdu.push_back(static_cast<std::uint8_t>(id));
        pdu.push_back(static_cast<std::uint8_t>(value.size()));
        pdu.insert(pdu.end(), value.begin(), value.end());
    }
    return Reply(ReplyTo(request, pdu));
}

} // namespace

TFakeActions TScriptedBus::Answer(const TBytes& request) const {
    // A unit id without an entry gets the converter's Absent exception, or no answer at all when
    // Absent is empty.
    const auto found = Units.find(request.at(6));
    if (found == Units.end())
        return Absent ? Reply(ExceptionReply(request, *Absent)) : Silence();
    switch (FunctionOf(request)) {
    case kReadHolding:
        return AnswerRead(found->second, request);
    case kIdentify:
        return AnswerIdentify(found->second, request);
    default:
        return Reply(ExceptionReply(request, 1));
    }
}

namespace {

// The same line behind a transparent converter: the request's unit id and PDU answered as over
// Modbus TCP, and the replies sent as serial frames.
TFakeActions AnswerRtu(const TScriptedBus& bus, const TBytes& request) {
    // Stripping the unit id and the 2 CRC bytes leaves the PDU. Transaction id 0 suffices because
    // the MBAP header is dropped again below.
    const TBytes pdu(request.begin() + 1, request.end() - 2);
    TFakeActions actions = bus.Answer(Frame(0, request.at(0), pdu));
    for (TFakeAction& action : actions) {
        if (action.Kind == TFakeAction::TKind::Send)
            action.Bytes = RtuFrame(TBytes(action.Bytes.begin() + 6, action.Bytes.end()));
    }
    return actions;
}

} // namespace

void TScriptedBus::Serve(TFakeModbusServer& server, std::size_t count, TFakeFraming framing) const {
    for (std::size_t i = 0; i < count; ++i) {
        // bus = *this copies the bus into each step, so later changes to the original do not alter
        // answers already queued.
        if (framing == TFakeFraming::Rtu)
            server.Then([bus = *this](const TBytes& request) { return AnswerRtu(bus, request); });
        else
            server.Then([bus = *this](const TBytes& request) { return bus.Answer(request); });
    }
}

TScriptedBus ThreeUnitLine(std::optional<std::uint8_t> absent) {
    TScriptedBus bus;
    bus.Absent = absent;
    bus.Units[3].Identification = {"Velqua", "ZQ-3", "1.2"};
    bus.Units[3].ObjectsPerReply = 2;
    bus.Units[17].ReadException = 2;
    bus.Units[17].Identification = {"Other", "P17", "7"};
    // operator[] alone adds unit 200 with defaults: every address answered and no identification.
    bus.Units[200];
    return bus;
}

} // namespace zq::test
