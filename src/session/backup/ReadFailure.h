#pragma once
// Why a register could not be read, kept as the engine's operation record told it, so that the
// window can word it in the current language and the command-line client as its log lines do.

#include "engine/Operation.h"

#include <cstdint>
#include <string>

namespace zq {

enum class TReadFailureKind {
    None,
    Exception,           // the device refused the request (code)
    Gateway,             // the gateway got no answer from the device (code 10 or 11)
    TimedOut,
    FunctionMismatch,
    TransactionMismatch,
    Transport,           // the TCP layer failed (code: its number; Text: its message)
    LinkLost,            // the connection ended before the register was read
    ShortReply,          // the reply carried fewer registers than asked (Carried of Asked)
    Cancelled,
};

struct TReadFailure {
    TReadFailureKind Kind = TReadFailureKind::None;
    int Code = 0;
    std::string Text;
    std::uint16_t Carried = 0;
    std::uint16_t Asked = 0;
    friend bool operator==(const TReadFailure&, const TReadFailure&) = default;
};

[[nodiscard]] inline TReadFailure FailureOf(TReadFailureKind Kind) {
    TReadFailure failure;
    failure.Kind = Kind;
    return failure;
}

// The failure a failed read's operation record tells.
[[nodiscard]] TReadFailure ReadFailureOf(const engine::TMBUOperation& Operation);

// A refusal that may concern only some of the registers asked for: a smaller request may pass.
[[nodiscard]] bool MayPassInPart(const TReadFailure& Failure);

// The failure in the current language, worded as the exchange log words it.
[[nodiscard]] std::string ReadFailureText(const TReadFailure& Failure);

} // namespace zq
