/*
 * Turns MBAP request frames into replies against a SimDevice. ParseRequest splits off the header,
 * DescribeRange reads the named register range for the log, and Serve checks the request and then
 * reads or writes the device. ExceptionReply builds refusals. Every reply reuses the request's
 * transaction id and unit id, with protocol id 0 and a length counted from the unit id onward.
 * Serve handles functions 3, 6 and 16, and any other function code gets exception 1.
 */
#include "ModbusService.h"

#include "ModbusFrame.h"
#include "ModbusUtils.h"

namespace zq::sim {
namespace {

// A frame of exactly this size carries no function code.
constexpr std::size_t kHeaderSize = MbapOffset::FunctionCode; // MBAP header, unit id included

// Reads a big-endian word at byte offset at; the caller must make sure two bytes are there.
std::uint16_t Word(std::span<const std::uint8_t> bytes, std::size_t at) {
    return ModbusUtils::GetWordBE(&bytes[at]);
}

void AppendWord(std::vector<std::uint8_t>& bytes, std::uint16_t value) {
    bytes.resize(bytes.size() + 2);
    ModbusUtils::PutWordBE(&bytes[bytes.size() - 2], value);
}

// Header of a reply whose PDU (function code onward) is pduSize bytes.
std::vector<std::uint8_t> ReplyHeader(const SimRequest& request, std::size_t pduSize) {
    std::vector<std::uint8_t> reply;
    reply.reserve(kHeaderSize + pduSize);
    AppendWord(reply, request.transaction);
    AppendWord(reply, 0);
    // The length counts the unit id plus the PDU. For example, a read of 2 registers has a PDU of
    // 1 + 1 + 4 = 6 bytes, giving a length of 7.
    AppendWord(reply, static_cast<std::uint16_t>(1 + pduSize));
    reply.push_back(request.unit);
    return reply;
}

// The range found by DescribeRange is kept, so the log still names the registers of a refused
// request.
ServiceResult Failed(const SimRequest& request, ServiceResult result, std::uint8_t code) {
    result.exception = code;
    result.reply = ExceptionReply(request, code);
    return result;
}

} // namespace

SimRequest ParseRequest(std::span<const std::uint8_t> frame) {
    SimRequest request;
    request.transaction = Word(frame, MbapOffset::TransactionId);
    request.unit = frame[MbapOffset::UnitId];
    // A header-only frame leaves hasFunction false and function 0.
    if (frame.size() > kHeaderSize) {
        request.hasFunction = true;
        request.function = frame[MbapOffset::FunctionCode];
        // data points into frame's bytes, so the frame must outlive the request.
        request.data = frame.subspan(MbapOffset::Data);
    }
    return request;
}

std::vector<std::uint8_t> ExceptionReply(const SimRequest& request, std::uint8_t code) {
    std::vector<std::uint8_t> reply = ReplyHeader(request, 2);
    // The function code with kExceptionFlag set, followed by the exception code.
    reply.push_back(static_cast<std::uint8_t>(request.function | kExceptionFlag));
    reply.push_back(code);
    return reply;
}

void DescribeRange(const SimRequest& request, ServiceResult& result) {
    // With fewer than 4 data bytes, hasRange stays false and first and count stay 0.
    if (request.data.size() < 4)
        return;
    switch (request.function) {
    case FunctionByte(TModBusFunction::ReadHoldingRegisters):
    // Both functions start with the address followed by the quantity.
    case FunctionByte(TModBusFunction::WriteMultipleRegisters):
        result.hasRange = true;
        result.first = Word(request.data, 0);
        result.count = Word(request.data, 2);
        return;
    // A single write carries the address and then the value, so it names exactly one register.
    case FunctionByte(TModBusFunction::WriteSingleRegister):
        result.hasRange = true;
        result.first = Word(request.data, 0);
        result.count = 1;
        return;
    default:
        return;
    }
}

ServiceResult Serve(const SimRequest& request, SimDevice& device, double seconds) {
    ServiceResult result;
    // The range is read before the checks, so a failed request still has it for the log.
    DescribeRange(request, result);
    switch (request.function) {
    case FunctionByte(TModBusFunction::ReadHoldingRegisters): {
        // The quantity and size checks come before the address check. A short request has count 0
        // and so fails here with 3.
        if (request.data.size() != 4 || result.count < 1 || result.count > kMaxReadCount) {
            return Failed(request, result, 3);
        }
        // If any register of the range is not served, the answer is exception 2.
        if (!device.Serves(result.first, result.count))
            return Failed(request, result, 2);
        std::vector<std::uint16_t> values(result.count);
        device.Read(result.first, values, seconds);
        // For example, 3 registers give a byte count of 6 and a PDU of 8 bytes.
        result.reply = ReplyHeader(request, 2 + 2 * values.size());
        result.reply.push_back(FunctionByte(TModBusFunction::ReadHoldingRegisters));
        result.reply.push_back(static_cast<std::uint8_t>(2 * values.size()));
        for (std::uint16_t value : values)
            AppendWord(result.reply, value);
        return result;
    }
    case FunctionByte(TModBusFunction::WriteSingleRegister): {
        if (request.data.size() != 4)
            return Failed(request, result, 3);
        if (!device.Serves(result.first, 1))
            return Failed(request, result, 2);
        const std::uint16_t value = Word(request.data, 2);
        // Writing through the device lets an animated register hold the value, or lets a counter
        // count on from it.
        device.Write(result.first, std::span(&value, 1), seconds);
        // The reply to a single write echoes the request.
        result.reply = ReplyHeader(request, 5);
        result.reply.push_back(FunctionByte(TModBusFunction::WriteSingleRegister));
        // The address and value are echoed exactly as they were received.
        result.reply.insert(result.reply.end(), request.data.begin(), request.data.end());
        return result;
    }
    case FunctionByte(TModBusFunction::WriteMultipleRegisters): {
        // For example, count 2 needs byte count 4 and exactly 9 data bytes: the address, the
        // quantity, the byte count and four value bytes.
        if (request.data.size() < 5 || result.count < 1 || result.count > kMaxWriteCount ||
            request.data[4] != 2 * result.count || request.data.size() != 5 + 2u * result.count) {
            return Failed(request, result, 3);
        }
        if (!device.Serves(result.first, result.count))
            return Failed(request, result, 2);
        std::vector<std::uint16_t> values(result.count);
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = Word(request.data, 5 + 2 * i);
        device.Write(result.first, values, seconds);
        result.reply = ReplyHeader(request, 5);
        result.reply.push_back(FunctionByte(TModBusFunction::WriteMultipleRegisters));
        // The reply echoes the first address and the quantity, giving a PDU of 5 bytes.
        AppendWord(result.reply, result.first);
        AppendWord(result.reply, result.count);
        return result;
    }
    default:
        // Any other function code is answered with exception 1.
        return Failed(request, result, 1);
    }
}

} // namespace zq::sim
