/*
 * Builds the client's English failure lines from the built-in English texts of the exchange log.
 * These texts are held in a registry of their own, separate from the program-wide one the device
 * command switches. Each function picks a text key, a code or a number and passes it to the shared
 * message formatters, so the wording follows those texts.
 */
#include "ExchangeTexts.h"

#include "ModbusFrame.h"
#include "i18n/BuiltInTables.h"
#include "i18n/LocApplication.h"
#include "i18n/extra/RtuTexts.h"
#include "session/ExchangeLog.h"

namespace zq::cli {

// The command-line client speaks English: the exchange log's English texts, from a registry of
// its own so that a command switching the program's language does not change them.
i18n::TLocApplication& EnglishTexts() {
    // A function-local static is built once, on first use, and its initialisation is thread-safe
    // under C++11.
    static i18n::TLocApplication english = [] {
        i18n::TLocApplication app;
        i18n::UseBuiltInTexts(app, i18n::kLocEnglish);
        return app;
    }();
    return english;
}

namespace {

// Keys are looked up in the MAIN group unless a group is named.
std::string EnglishText(std::string_view key, std::string_view group = "MAIN") {
    return EnglishTexts().GetText(group, key);
}

} // namespace

std::string ModbusErrorText(int code) {
    return zq::ModbusErrorText(code, EnglishTexts());
}

std::string ModbusErrorLine(int code) {
    return std::string(IsGatewayException(code) ? "Error " : "Exception ") +
           ModbusErrorMessage(code, ModbusErrorText(code));
}

std::string LinkErrorLine(TLinkError error) {
    std::string_view key;
    // Each error except a CRC error maps to a MAIN key. The CRC text comes from the RTU text group
    // instead.
    switch (error) {
    case TLinkError::TimedOut:
        key = "CNE3";
        break;
    case TLinkError::FunctionMismatch:
        key = "CNE4";
        break;
    case TLinkError::TransactionMismatch:
        key = "CNE5";
        break;
    case TLinkError::CrcError:
        return "Error " + LinkErrorMessage(EnglishText("CNECRC", i18n::kRtuTextGroup), EnglishTexts());
    case TLinkError::Disconnected:
        key = "CNE2";
        break;
    }
    return "Error " + LinkErrorMessage(EnglishText(key), EnglishTexts());
}

std::string ShortReplyLine(std::size_t carried, std::size_t asked) {
    return "Error (short reply) \"The reply carried " + std::to_string(carried) + " of " +
           std::to_string(asked) + " registers\"";
}

std::string TransportErrorLine(int number, std::string_view message) {
    // Number 0 passes an empty message, so the line carries no message text.
    return "Error " + TransportErrorMessage(number, number == 0 ? "" : message);
}

} // namespace zq::cli
