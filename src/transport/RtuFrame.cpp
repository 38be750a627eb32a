#include "RtuFrame.h"

#include "Crc16.h"
#include "ModbusUtils.h"

#include <algorithm>
#include <optional>

namespace zq {

using ModbusUtils::GetWordBE;

namespace {

// Unit id, function, MEI type, read code, conformity, more follows, next object, object count.
constexpr std::size_t kIdentificationObjectsAt = 8;
// The longest frame a serial line carries.
constexpr std::size_t kRtuMaxFrameSize = 256;

bool IsReadByte(std::uint8_t function) {
    return IsRead(static_cast<TModBusFunction>(function));
}

bool IsIdentification(std::uint8_t function) {
    return function == FunctionByte(TModBusFunction::ReadDeviceIdentification);
}

// A device identification reply tells its size object by object: nullopt while the bytes that
// tell have not all come, 0 when the bytes are no such reply.
std::optional<std::size_t> IdentificationReplySize(std::span<const std::uint8_t> received) {
    if (received.size() <= RtuOffset::Data)
        return std::nullopt;
    if (received[RtuOffset::Data] != kMeiDeviceIdentification)
        return 0;
    if (received.size() < kIdentificationObjectsAt)
        return std::nullopt;
    std::size_t end = kIdentificationObjectsAt;
    for (std::size_t object = 0; object < received[kIdentificationObjectsAt - 1]; ++object) {
        if (received.size() < end + 2)
            return std::nullopt;
        end += 2 + std::size_t{received[end + 1]};
        if (end + kCrcSize > kRtuMaxFrameSize)
            return 0;
    }
    return end + kCrcSize;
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
    const auto function = static_cast<TModBusFunction>(request[RtuOffset::FunctionCode]);
    const std::size_t quantity = GetWordBE(&request[RtuOffset::Data + 2]);
    if (IsBitRead(function))
        return kRtuOverhead + 1 + (quantity + 7) / 8;
    if (IsRead(function))
        return kRtuOverhead + 1 + 2 * quantity;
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
    } else if (got == function && IsIdentification(function)) {
        const std::optional<std::size_t> told = IdentificationReplySize(received);
        if (!told)
            return {Incomplete, 0};
        if (*told == 0)
            return {NotOurs, 0};
        size = *told;
    } else if (got == function) {
        size = RtuReplySize(request);
        if (IsReadByte(function)) {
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
    // A write's reply echoes the address (and for functions 15 and 16 the quantity): another
    // write's late reply must not pass for this one's.
    if (got == function && !IsReadByte(function) && !IsIdentification(function)) {
        const bool multiple = function == FunctionByte(TModBusFunction::WriteMultipleRegisters) ||
                              function == FunctionByte(TModBusFunction::WriteMultipleCoils);
        const std::size_t echoed = multiple ? 4 : 2;
        if (!std::equal(frame.begin() + RtuOffset::Data, frame.begin() + RtuOffset::Data + echoed,
                        request.begin() + RtuOffset::Data))
            return {NotOurs, 0};
    }
    return {Good, size};
}

} // namespace zq
