/*
 * Cuts RTU requests from a byte stream and converts between RTU and MBAP framing. CutRtuRequest
 * says how many leading bytes form a request whose CRC checks, or that one byte must be skipped.
 * RtuToMbap wraps a cut request for the TCP service. MbapToRtu turns the service's reply back into
 * an RTU frame with a CRC.
 */
#include "RtuLink.h"

#include "Crc16.h"
#include "ModbusFrame.h"
#include "ModbusUtils.h"
#include "RtuFrame.h"

namespace zq::sim {

namespace {

// Unit id, function code, two words and the CRC make 8 bytes.
constexpr std::size_t kFixedRequestSize = 8;
// Unit id, function 43, MEI type, read code, object id, CRC.
constexpr std::size_t kIdentificationRequestSize = 7;
// Unit id, function, address, quantity, byte count: where a write of many things says its size.
constexpr std::size_t kManyHeaderSize = 7;

} // namespace

RtuCutResult CutRtuRequest(std::span<const std::uint8_t> input) {
    // The unit id and the function code are needed before the size can be known.
    if (input.size() <= RtuOffset::FunctionCode)
        return {RtuCut::NeedMore, 0};
    const std::uint8_t function = input[RtuOffset::FunctionCode];
    std::size_t size = kFixedRequestSize;
    if (function == FunctionByte(TModBusFunction::WriteMultipleRegisters) ||
        function == FunctionByte(TModBusFunction::WriteMultipleCoils)) {
        if (input.size() < kManyHeaderSize)
            return {RtuCut::NeedMore, 0};
        // For example, function 16 with byte count 4 takes 7 + 4 + 2 = 13 bytes.
        size = kManyHeaderSize + input[kManyHeaderSize - 1] + kCrcSize;
    } else if (function == FunctionByte(TModBusFunction::ReadDeviceIdentification)) {
        size = kIdentificationRequestSize;
    }
    if (input.size() < size)
        return {RtuCut::NeedMore, 0};
    if (!RtuCrcChecks(input.first(size)))
        return {RtuCut::Skip, 1};
    return {RtuCut::Request, size};
}

std::vector<std::uint8_t> RtuToMbap(std::span<const std::uint8_t> request) {
    // The request must hold at least its CRC, which is dropped here.
    const std::size_t body = request.size() - kCrcSize; // unit id and PDU
    // The transaction and protocol ids are left at the vector's zeros.
    std::vector<std::uint8_t> frame(MbapOffset::UnitId + body);
    // The length counts the unit id and the PDU.
    ModbusUtils::PutWordBE(&frame[MbapOffset::Length], static_cast<std::uint16_t>(body));
    std::copy(request.begin(), request.begin() + static_cast<std::ptrdiff_t>(body),
              frame.begin() + MbapOffset::UnitId);
    return frame;
}

std::vector<std::uint8_t> MbapToRtu(std::span<const std::uint8_t> reply, bool corruptCrc) {
    const auto body = reply.subspan(MbapOffset::UnitId);
    std::vector<std::uint8_t> frame(body.begin(), body.end());
    frame.resize(body.size() + kCrcSize);
    std::uint16_t crc = ModbusCrc16(body);
    if (corruptCrc)
        crc = static_cast<std::uint16_t>(~crc);
    // The CRC follows the body, low byte first.
    PutCrcLE(&frame[body.size()], crc);
    return frame;
}

} // namespace zq::sim
