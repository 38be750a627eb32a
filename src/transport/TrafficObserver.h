#pragma once
// What the client tells a traffic observer: every piece of bytes in the pieces that crossed the
// socket, the life of the connection, and what it made of each frame it judged. The calls come
// synchronously from inside the client, so an observer only takes note: it never calls back into
// the client, never throws and never waits.
//
// The vocabulary is the same for every framing the client speaks (MBAP now, a serial framing
// later): a framing that has no use for a verdict simply never reports it.

#include <cstdint>
#include <span>
#include <string_view>

namespace zq {

enum class TTrafficDirection : std::uint8_t {
    Sent,
    Received,
};

enum class TTrafficEvent : std::uint8_t {
    Connecting,     // detail: host:port
    Connected,
    ConnectFailed,  // detail: the system's words
    Disconnected,   // closed by this side
    ConnectionLost, // closed by the peer or by an error; detail: the system's words
    ReconnectTry,   // detail: "try of tries" as numbers, "1/3"
    TimedOut,       // the awaited reply did not come; detail: its transaction id
};

enum class TTrafficVerdictKind : std::uint8_t {
    Reply,             // the awaited reply
    ShortRead,         // the awaited reply, carrying fewer registers than asked
    Exception,         // an exception reply: Code
    TooShort,          // too short to carry a reply: reported as the client's own Code
    StaleTransaction,  // another transaction's reply (ResponseTid), skipped
    FunctionMismatch,  // the reply's function (Code) is not the request's
    DroppedAfterReply, // bytes that came with a judged reply and answer nothing
    Resync,            // bytes skipped while looking for the start of a frame
    CrcError,          // a serial frame whose check sum is wrong
};

// What the client knows of a frame it judged.
struct TTrafficFacts {
    // Reply, ShortRead, Exception, TooShort, FunctionMismatch: from the request's write to the verdict.
    std::uint32_t RoundTripUs = 0;
    // The request being answered: transaction id, wire address and register count (the value for
    // function 6), and function.
    std::uint16_t RequestTid = 0;
    std::uint16_t Address = 0;
    std::uint16_t Count = 0;
    std::uint16_t ResponseTid = 0;
    // Reply and ShortRead of function 3: registers carried.
    std::uint16_t Registers = 0;
    std::uint8_t Function = 0;
    // Exception: its code; TooShort: the client's own; FunctionMismatch: the reply's function.
    std::uint8_t Code = 0;
};

struct TTrafficVerdict : TTrafficFacts {
    TTrafficVerdictKind Kind = TTrafficVerdictKind::Reply;
    // The frame judged, or the bytes skipped or dropped.
    std::span<const std::uint8_t> Bytes;
};

class ITrafficObserver {
public:
    virtual ~ITrafficObserver() = default;
    virtual void TrafficBytes(TTrafficDirection direction, std::span<const std::uint8_t> bytes) noexcept = 0;
    virtual void TrafficEvent(TTrafficEvent event, std::string_view detail) noexcept = 0;
    virtual void TrafficVerdict(const TTrafficVerdict& verdict) noexcept = 0;
};

} // namespace zq
