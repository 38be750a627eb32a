#include "RtuFrame.h"

#include "Crc16.h"
#include "ModbusUtils.h"

#include <algorithm>

namespace zq {

using ModbusUtils::GetWordBE;

namespace {

bool IsRead(std::uint8_t function) {
    return function == FunctionByte(TModBusFunction::ReadHoldingRegisters);
}

} // namespace

TModBusFrame BuildRtuRequest(std::uint8_t unitId, TModBusFunction function, std::uint16_t address,
                             std::span<const std::uint16_t> values) {
    // The PDU is the one Modbus TCP sends: take it from behind the MBAP header.
    const TModBusFrame mbap = BuildRequest(0, unitId, function, address, values);
    TModBusFrame frame;
    const auto body = mbap.View().subspan(MbapOffset::UnitId);
    std::copy(body.begin(), body.end(), frame.Bytes.begin());
    PutCrcLE(&frame.Bytes[body.size()], ModbusCrc16(body));
    frame.Size = body.size() + kCrcSize;
    return frame;
}

std::size_t RtuReplySize(std::span<const std::uint8_t> request) {
    if (IsRead(request[RtuOffset::FunctionCode]))
        return kRtuOverhead + 1 + 2 * std::size_t{GetWordBE(&request[RtuOffset::Data + 2])};
    return kRtuWriteReplySize;
}

bool RtuCrcChecks(std::span<const std::uint8_t> frame) {
    if (frame.size() < kCrcSize + 1)
        return false;
    const std::size_t body = frame.size() - kCrcSize;
    return ModbusCrc16(frame.first(body)) == GetCrcLE(&frame[body]);
}

TRtuCandidateResult ClassifyRtuCandidate(std::span<const std::uint8_t> received,
                                         std::span<const std::uint8_t> request) {
    using enum TRtuCandidate;
    if (received.size() <= RtuOffset::UnitId)
        return {Incomplete, 0};
    if (received[RtuOffset::UnitId] != request[RtuOffset::UnitId])
        return {NotOurs, 0};
    if (received.size() <= RtuOffset::FunctionCode)
        return {Incomplete, 0};
    const std::uint8_t function = request[RtuOffset::FunctionCode];
    const std::uint8_t got = received[RtuOffset::FunctionCode];
    std::size_t size = 0;
    if (got == (function | kExceptionFlag)) {
        size = kRtuExceptionSize;
    } else if (got == function) {
        size = RtuReplySize(request);
        if (IsRead(function)) {
            if (received.size() <= RtuOffset::Data)
                return {Incomplete, 0};
            if (received[RtuOffset::Data] + kRtuOverhead + 1 != size)
                return {NotOurs, 0};
        }
    } else {
        return {NotOurs, 0};
    }
    if (received.size() < size)
        return {Incomplete, 0};
    const auto frame = received.first(size);
    if (!RtuCrcChecks(frame))
        return {BadCrc, size};
    // A write's reply echoes the address (and for function 16 the quantity): another write's
    // late reply must not pass for this one's.
    if (got == function && !IsRead(function)) {
        const std::size_t echoed = function == FunctionByte(TModBusFunction::WriteMultipleRegisters) ? 4 : 2;
        if (!std::equal(frame.begin() + RtuOffset::Data, frame.begin() + RtuOffset::Data + echoed,
                        request.begin() + RtuOffset::Data))
            return {NotOurs, 0};
    }
    return {Good, size};
}

} // namespace zq
