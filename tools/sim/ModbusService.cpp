#include "ModbusService.h"

#include "ModbusFrame.h"
#include "ModbusUtils.h"

namespace zq::sim {
namespace {

constexpr std::size_t kHeaderSize = MbapOffset::FunctionCode; // MBAP header, unit id included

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
    AppendWord(reply, static_cast<std::uint16_t>(1 + pduSize));
    reply.push_back(request.unit);
    return reply;
}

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
    if (frame.size() > kHeaderSize) {
        request.hasFunction = true;
        request.function = frame[MbapOffset::FunctionCode];
        request.data = frame.subspan(MbapOffset::Data);
    }
    return request;
}

std::vector<std::uint8_t> ExceptionReply(const SimRequest& request, std::uint8_t code) {
    std::vector<std::uint8_t> reply = ReplyHeader(request, 2);
    reply.push_back(static_cast<std::uint8_t>(request.function | kExceptionFlag));
    reply.push_back(code);
    return reply;
}

void DescribeRange(const SimRequest& request, ServiceResult& result) {
    if (request.data.size() < 4)
        return;
    switch (request.function) {
    case FunctionByte(TModBusFunction::ReadCoils):
    case FunctionByte(TModBusFunction::ReadDiscreteInputs):
    case FunctionByte(TModBusFunction::ReadHoldingRegisters):
    case FunctionByte(TModBusFunction::ReadInputRegisters):
    case FunctionByte(TModBusFunction::WriteMultipleCoils):
    case FunctionByte(TModBusFunction::WriteMultipleRegisters):
        result.hasRange = true;
        result.first = Word(request.data, 0);
        result.count = Word(request.data, 2);
        return;
    case FunctionByte(TModBusFunction::WriteSingleCoil):
    case FunctionByte(TModBusFunction::WriteSingleRegister):
        result.hasRange = true;
        result.first = Word(request.data, 0);
        result.count = 1;
        return;
    default:
        return;
    }
}

namespace {

// Functions 1, 2 and 4.
ServiceResult ReadTable(const SimRequest& request, ServiceResult result, SimDevice& device, double seconds,
                        TModBusTable table) {
    const bool bits = IsBitTable(table);
    const std::size_t most = bits ? 2000 : kMaxReadCount;
    if (request.data.size() != 4 || result.count < 1 || result.count > most)
        return Failed(request, result, 3);
    if (!device.Serves(result.first, result.count, table))
        return Failed(request, result, 2);
    std::vector<std::uint16_t> values(result.count);
    device.Read(result.first, values, seconds, table);
    const std::size_t bytes = bits ? (values.size() + 7) / 8 : 2 * values.size();
    result.reply = ReplyHeader(request, 2 + bytes);
    result.reply.push_back(request.function);
    result.reply.push_back(static_cast<std::uint8_t>(bytes));
    if (bits) {
        const std::size_t at = result.reply.size();
        result.reply.resize(at + bytes, 0);
        for (std::size_t i = 0; i < values.size(); ++i)
            if (values[i] != 0)
                result.reply[at + i / 8] |= static_cast<std::uint8_t>(1u << (i % 8));
    } else {
        for (std::uint16_t value : values)
            AppendWord(result.reply, value);
    }
    return result;
}

// Functions 5 and 15.
ServiceResult WriteCoils(const SimRequest& request, ServiceResult result, SimDevice& device, double seconds) {
    std::vector<std::uint16_t> values;
    if (request.function == 5) {
        if (request.data.size() != 4)
            return Failed(request, result, 3);
        const std::uint16_t state = Word(request.data, 2);
        if (state != kCoilOn && state != kCoilOff)
            return Failed(request, result, 3);
        values.push_back(state == kCoilOn ? 1 : 0);
    } else {
        const std::size_t bytes = (result.count + 7u) / 8u;
        if (request.data.size() < 5 || result.count < 1 || result.count > kMaxWriteCoils ||
            request.data[4] != bytes || request.data.size() != 5 + bytes)
            return Failed(request, result, 3);
        for (std::size_t i = 0; i < result.count; ++i)
            values.push_back((request.data[5 + i / 8] >> (i % 8)) & 1u);
    }
    if (!device.Serves(result.first, values.size(), TModBusTable::Coils))
        return Failed(request, result, 2);
    device.Write(result.first, values, seconds, TModBusTable::Coils);
    // Both replies echo the address and the state or quantity.
    result.reply = ReplyHeader(request, 5);
    result.reply.push_back(request.function);
    result.reply.insert(result.reply.end(), request.data.begin(), request.data.begin() + 4);
    return result;
}

} // namespace

ServiceResult Serve(const SimRequest& request, SimDevice& device, double seconds) {
    ServiceResult result;
    DescribeRange(request, result);
    switch (request.function) {
    case FunctionByte(TModBusFunction::ReadHoldingRegisters): {
        if (request.data.size() != 4 || result.count < 1 || result.count > kMaxReadCount) {
            return Failed(request, result, 3);
        }
        if (!device.Serves(result.first, result.count))
            return Failed(request, result, 2);
        std::vector<std::uint16_t> values(result.count);
        device.Read(result.first, values, seconds);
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
        device.Write(result.first, std::span(&value, 1), seconds);
        // The reply to a single write echoes the request.
        result.reply = ReplyHeader(request, 5);
        result.reply.push_back(FunctionByte(TModBusFunction::WriteSingleRegister));
        result.reply.insert(result.reply.end(), request.data.begin(), request.data.end());
        return result;
    }
    case FunctionByte(TModBusFunction::WriteMultipleRegisters): {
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
        AppendWord(result.reply, result.first);
        AppendWord(result.reply, result.count);
        return result;
    }
    case 1:
        return ReadTable(request, result, device, seconds, TModBusTable::Coils);
    case 2:
        return ReadTable(request, result, device, seconds, TModBusTable::DiscreteInputs);
    case 4:
        return ReadTable(request, result, device, seconds, TModBusTable::InputRegisters);
    case 5:
    case 15:
        return WriteCoils(request, result, device, seconds);
    default:
        return Failed(request, result, 1);
    }
}

} // namespace zq::sim
