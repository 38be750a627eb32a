/*
 * Builds Modbus TCP requests and probes in a fixed 269-byte buffer, cuts frames out of a received
 * byte stream, and judges one reply against the request it answers. BuildRequest writes the PDU
 * and sets Size first, and PutHeader then derives the MBAP Length from Size, so the header has to
 * be written last. CutFrame trusts the Length field alone. CutReply weighs Length against the size
 * the PDU implies, which copes with converters that append bytes or miscount, and JudgeReply works
 * on the span CutReply hands over.
 */
#include "ModbusFrame.h"

#include "ModbusUtils.h"

#include <algorithm>
#include <stdexcept>

namespace zq {

using ModbusUtils::GetWordBE;
using ModbusUtils::PutWordBE;

namespace {

// Header with Length = the bytes from the unit id to the end of the frame.
void PutHeader(TModBusFrame& frame, std::uint16_t transactionId, std::uint8_t unitId) {
    PutWordBE(&frame.Bytes[MbapOffset::TransactionId], transactionId);
    PutWordBE(&frame.Bytes[MbapOffset::ProtocolId], 0);
    // Length is Size minus 6: a function 3 request of Size 12 carries Length 6 (unit id, function
    // code, address, quantity).
    PutWordBE(&frame.Bytes[MbapOffset::Length], static_cast<std::uint16_t>(frame.Size - kMbapPrefixSize));
    frame.Bytes[MbapOffset::UnitId] = unitId;
}

} // namespace

TModBusFrame BuildRequest(std::uint16_t transactionId, std::uint8_t unitId, TModBusFunction function,
                          std::uint16_t address, std::span<const std::uint16_t> values) {
    TModBusFrame frame;
    // data starts at offset 8, just after the function code; every function writes the address
    // here first, and function 43 then overwrites these bytes with its own fields.
    std::uint8_t* data = &frame.Bytes[MbapOffset::Data];
    PutWordBE(data, address);
    switch (function) {
    case TModBusFunction::ReadHoldingRegisters:
        // Only the count is read from values, clamped to 125; 8 header and function bytes plus
        // address and quantity make Size 12.
        PutWordBE(data + 2, static_cast<std::uint16_t>(std::min(values.size(), kMaxReadCount)));
        frame.Size = 12;
        break;
    case TModBusFunction::WriteSingleRegister:
        if (values.empty())
            throw std::invalid_argument("function 6 needs a value");
        PutWordBE(data + 2, values[0]);
        frame.Size = 12;
        break;
    case TModBusFunction::WriteMultipleRegisters:
        if (values.empty() || values.size() > kMaxWriteCount)
            throw std::invalid_argument("function 16 carries 1 to 123 registers");
        PutWordBE(data + 2, static_cast<std::uint16_t>(values.size()));
        data[4] = static_cast<std::uint8_t>(2 * values.size());
        ModbusUtils::HostToBigEndian(values.data(), values.size(), data + 5);
        // 8 + address 2 + quantity 2 + byte count 1 + 2 per value: 123 values give 259, which
        // stays within the 269-byte buffer.
        frame.Size = 13 + 2 * values.size();
        break;
    case TModBusFunction::ReadDeviceIdentification:
        data[0] = kMeiDeviceIdentification;
        data[1] = static_cast<std::uint8_t>(address >> 8);
        data[2] = static_cast<std::uint8_t>(address & 0xFF);
        // Header 7, function code, MEI type, read code and object id make 11 bytes.
        frame.Size = 11;
        break;
    }
    frame.Bytes[MbapOffset::FunctionCode] = FunctionByte(function);
    PutHeader(frame, transactionId, unitId);
    return frame;
}

TModBusFrame BuildProbe(const TModBusFrame& request) {
    TModBusFrame probe;
    probe.Size = 7;
    // Size 7 makes PutHeader write Length 1, which covers only the unit id (0 here) with no
    // function code.
    PutHeader(probe, GetWordBE(&request.Bytes[MbapOffset::TransactionId]), 0);
    return probe;
}

TFrameCutResult CutFrame(std::span<const std::uint8_t> received) {
    if (received.size() < kMbapPrefixSize)
        return {TFrameCut::NeedMore, 0};
    // Example: Length 6 gives a 12-byte frame; Garbage reports every buffered byte so the caller
    // drops them all.
    const std::size_t size = kMbapPrefixSize + GetWordBE(&received[MbapOffset::Length]);
    if (GetWordBE(&received[MbapOffset::ProtocolId]) != 0 || size > kModBusBufferSize)
        return {TFrameCut::Garbage, received.size()};
    if (received.size() < size)
        return {TFrameCut::NeedMore, 0};
    return {TFrameCut::Frame, size};
}

std::optional<std::size_t> ReplySizeByPdu(std::span<const std::uint8_t> received) {
    if (received.size() <= MbapOffset::FunctionCode)
        return std::nullopt;
    const std::uint8_t function = received[MbapOffset::FunctionCode];
    // An exception reply is the 7-byte header, the function code and one exception code.
    if (function & kExceptionFlag)
        return 9;
    switch (function) {
    case FunctionByte(TModBusFunction::ReadHoldingRegisters):
        if (received.size() <= MbapOffset::Data)
            return std::nullopt;
        // Function 3: 9 plus the byte count, so byte count 4 gives 13; until the byte count at
        // offset 8 arrives the size is unknown.
        return MbapOffset::Data + 1 + received[MbapOffset::Data];
    case FunctionByte(TModBusFunction::WriteSingleRegister):
    case FunctionByte(TModBusFunction::WriteMultipleRegisters):
        return 12;
    default:
        return 0;
    }
}

TReplyCutResult CutReply(std::span<const std::uint8_t> received) {
    if (received.size() < kMbapPrefixSize)
        return {TFrameCut::NeedMore, 0, 0};
    if (GetWordBE(&received[MbapOffset::ProtocolId]) != 0)
        return {TFrameCut::Garbage, 1, 0};
    const std::size_t length = GetWordBE(&received[MbapOffset::Length]);
    const std::size_t byLength = kMbapPrefixSize + length;
    const std::optional<std::size_t> byPdu = ReplySizeByPdu(received);
    const bool pduTells = byPdu.value_or(0) > 0;
    std::size_t complete = byLength;
    if (pduTells)
        complete = std::min(byLength, *byPdu);
    else if (length > kMaxMbapLength)
        return byPdu ? TReplyCutResult{TFrameCut::Garbage, 1, 0} : TReplyCutResult{TFrameCut::NeedMore, 0, 0};
    if (received.size() < complete)
        return {TFrameCut::NeedMore, 0, 0};
    const std::size_t longest = std::min(std::max(byLength, byPdu.value_or(0)), kModBusBufferSize);
    const std::size_t size = std::min(received.size(), longest);
    // Example: Length 9 on a function 3 reply with byte count 4 gives byLength 15 and byPdu 13; it
    // is complete at 13 bytes, and with 15 received Size is 15 and Extent is 13.
    return {TFrameCut::Frame, size, pduTells ? std::min(*byPdu, size) : size};
}

TReplyJudgement JudgeReply(std::span<const std::uint8_t> frame, std::uint16_t requestTid,
                           std::uint8_t requestFunction, std::span<std::uint16_t> values) {
    TReplyJudgement result;
    const std::size_t size = frame.size();
    // Anything shorter than the prefix or not protocol 0 stays Dropped.
    if (size < kMbapPrefixSize || GetWordBE(&frame[MbapOffset::ProtocolId]) != 0)
        return result;
    result.ResponseTid = GetWordBE(&frame[MbapOffset::TransactionId]);
    if (result.ResponseTid != requestTid) {
        result.Verdict = TReplyVerdict::TransactionMismatch;
        return result;
    }
    // Too short to carry an exception code: the client reports one of its own. Gateways answer
    // with unit id 0 when they, not the device, failed.
    if (size <= 8) {
        result.Verdict = TReplyVerdict::ResponseError;
        if (size == 6)
            result.ErrorCode = 5;
        else if (frame[MbapOffset::UnitId] == 0)
            result.ErrorCode = 4;
        else if (size == 7)
            result.ErrorCode = 5;
        else
            result.ErrorCode = frame[MbapOffset::FunctionCode] == requestFunction ? 5 : 4;
        return result;
    }
    const std::uint8_t function = frame[MbapOffset::FunctionCode];
    if (function == requestFunction) {
        result.Verdict = TReplyVerdict::Success;
        if (requestFunction == FunctionByte(TModBusFunction::ReadHoldingRegisters)) {
            const std::size_t byteCount = frame[MbapOffset::Data];
            // A byte count above 251 is taken as 125 registers, and otherwise an odd byte is
            // dropped; the result is then cut to the whole words present and to the room in
            // values. Example: byte count 10 in a 13-byte frame gives (13 - 9) / 2 = 2 registers.
            std::size_t count = byteCount > 251 ? kMaxReadCount : byteCount / 2;
            count = std::min({count, (size - MbapOffset::Data - 1) / 2, values.size()});
            ModbusUtils::BigEndianToHost(&frame[MbapOffset::Data + 1], count, values.data());
            result.RegistersTaken = count;
        }
        return result;
    }
    // The exception form is the request's function code with the 0x80 bit set, and the code
    // follows at offset 8.
    if (function == (requestFunction | kExceptionFlag)) {
        result.Verdict = TReplyVerdict::ResponseError;
        result.ErrorCode = frame[MbapOffset::Data];
        return result;
    }
    result.Verdict = TReplyVerdict::ResponseMismatch;
    result.ResponseFunction = function;
    return result;
}

} // namespace zq
