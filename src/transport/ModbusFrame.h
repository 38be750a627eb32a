#pragma once
// Modbus TCP frames: the request builder, the header-only probe, cutting requests and replies
// out of the received byte stream, and judging one reply against its request.
// Pure functions over bytes; the socket side lives in TModBusClient.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace zq {

// A frame never exceeds the 7-byte MBAP header, the function code and 261 data bytes.
constexpr std::size_t kModBusBufferSize = 269;
// Bytes up to and including the Length field; Length counts the bytes after them.
constexpr std::size_t kMbapPrefixSize = 6;
constexpr std::size_t kMaxReadCount = 125;
constexpr std::size_t kMaxWriteCount = 123;

using TModBusResponseBuffer = std::array<std::uint8_t, kModBusBufferSize>;

// Field offsets inside a frame.
namespace MbapOffset {
constexpr std::size_t TransactionId = 0;
constexpr std::size_t ProtocolId = 2;
constexpr std::size_t Length = 4;
constexpr std::size_t UnitId = 6;
constexpr std::size_t FunctionCode = 7;
constexpr std::size_t Data = 8;
} // namespace MbapOffset

enum class TModBusFunction : std::uint8_t {
    ReadHoldingRegisters = 3,
    WriteSingleRegister = 6,
    WriteMultipleRegisters = 16,
    // Read device identification (MEI type 14).
    ReadDeviceIdentification = 43,
};

constexpr std::uint8_t FunctionByte(TModBusFunction function) {
    return static_cast<std::uint8_t>(function);
}

// An exception reply carries its request's function code with this bit set.
constexpr std::uint8_t kExceptionFlag = 0x80;
// The MEI type of function 43 that reads the device identification.
constexpr std::uint8_t kMeiDeviceIdentification = 14;

// Exception codes 10 and 11 come from a gateway that could not reach the device: the link
// failed, the device refused nothing.
constexpr bool IsGatewayException(int code) {
    return code == 10 || code == 11;
}

// A frame in its fixed buffer; Size bytes of Bytes are meaningful.
struct TModBusFrame {
    TModBusResponseBuffer Bytes{};
    std::size_t Size = 0;

    std::span<const std::uint8_t> View() const { return {Bytes.data(), Size}; }
};

// Builds a request. values carries the registers: for function 3 only its size counts (the
// quantity, sent as at most 125), function 6 sends values[0], function 16 sends all of them.
// Throws std::invalid_argument for function 6 without a value and function 16 with none or
// more than 123. Function 43 sends MEI type 14 with the read code in the address's high byte and
// the object id in its low byte.
TModBusFrame BuildRequest(std::uint16_t transactionId, std::uint8_t unitId, TModBusFunction function,
                          std::uint16_t address, std::span<const std::uint16_t> values);

// The 7-byte header-only probe sent while a reply is overdue: the request's transaction id,
// protocol 0, Length 1, unit 0, no function code.
TModBusFrame BuildProbe(const TModBusFrame& request);

enum class TFrameCut {
    NeedMore, // no complete frame yet: keep the bytes and wait
    Frame,    // the first Size bytes are one frame
    Garbage,  // no frame boundary can be trusted: drop everything buffered
};

struct TFrameCutResult {
    TFrameCut Kind = TFrameCut::NeedMore;
    std::size_t Size = 0;
};

// Finds the first frame in the received bytes by its MBAP Length: a frame is 6 + Length bytes.
// A protocol identifier other than 0, or a frame longer than the 269-byte buffer, is garbage.
// (Requests are cut this way; replies, which come from less careful peers, by CutReply.)
TFrameCutResult CutFrame(std::span<const std::uint8_t> received);

// The largest Length a Modbus frame can carry: the unit id and a PDU of 253 bytes.
constexpr std::size_t kMaxMbapLength = 254;

// The size of a reply as its PDU tells it: 9 for an exception, 9 + byte count for function 3, 12
// for functions 6 and 16. 0 when the PDU does not tell (another function code); nullopt while
// the bytes that would tell have not all arrived.
std::optional<std::size_t> ReplySizeByPdu(std::span<const std::uint8_t> received);

struct TReplyCutResult {
    TFrameCut Kind = TFrameCut::NeedMore;
    // Frame: the bytes to judge. Garbage: the bytes to skip (one: the next may start a frame).
    std::size_t Size = 0;
    // Frame: the bytes to pass over when the frame is not the awaited reply (another
    // transaction's): as far as its PDU says when it tells, else Size.
    std::size_t Extent = 0;
};

// Finds the first reply in the received bytes. Converters are sloppy: some append bytes to a
// reply (the serial line's CRC, a stray byte), some get the Length wrong by one. So a reply is
// complete as soon as either its MBAP Length or its PDU says so, and is judged on the bytes that
// arrived, up to the larger of the two (at most 269). Bytes that cannot start a reply (protocol
// id not 0, or a Length above 254 whose PDU does not tell the size either) are garbage, one byte
// at a time.
TReplyCutResult CutReply(std::span<const std::uint8_t> received);

enum class TReplyVerdict {
    Dropped,             // under 6 bytes or not protocol 0: ignored, waiting goes on
    TransactionMismatch, // another request's reply: reported, ignored, waiting goes on
    CrcError,            // RTU: a frame of the awaited length whose CRC fails: skipped, waiting goes on
    Success,
    ResponseError,    // exception reply, or a reply too short to carry one (codes 4 and 5)
    ResponseMismatch, // another function code
};

struct TReplyJudgement {
    TReplyVerdict Verdict = TReplyVerdict::Dropped;
    std::uint16_t ResponseTid = 0;     // TransactionMismatch
    std::uint8_t ErrorCode = 0;        // ResponseError
    std::uint8_t ResponseFunction = 0; // ResponseMismatch
    std::size_t RegistersTaken = 0;    // Success of function 3
};

// Judges one reply frame against the pending request. On success of function 3 the carried
// registers (at most 125, the ones wholly inside the frame, at most values.size()) are stored
// from values[0]; the rest of values is left alone.
TReplyJudgement JudgeReply(std::span<const std::uint8_t> frame, std::uint16_t requestTid,
                           std::uint8_t requestFunction, std::span<std::uint16_t> values);

} // namespace zq
