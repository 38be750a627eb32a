#pragma once
// The failure lines of the command-line client, worded as the exchange log words them in
// English, so that a scripted check and the window tell the same story.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zq::i18n {
class TLocApplication;
}

namespace zq::cli {

// The registry of the client's English texts.
i18n::TLocApplication& EnglishTexts();

// The English text of a Modbus error code, empty for codes without one.
std::string ModbusErrorText(int code);

// Exception ModBus №C "TEXT", or Error ModBus №C "TEXT" for the gateway codes 10 and 11.
std::string ModbusErrorLine(int code);

enum class TLinkError { TimedOut, FunctionMismatch, TransactionMismatch, CrcError, Disconnected };

// Error (link) "TEXT".
std::string LinkErrorLine(TLinkError error);

// Error (short reply) "The reply carried C of N registers": a read reply that carried fewer
// registers than were asked for.
std::string ShortReplyLine(std::size_t carried, std::size_t asked);

// Error Indy №N "MESSAGE" (the message is left out for number 0).
std::string TransportErrorLine(int number, std::string_view message);

} // namespace zq::cli
