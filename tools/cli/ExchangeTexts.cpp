#include "ExchangeTexts.h"

#include "ModbusFrame.h"
#include "i18n/BuiltInTables.h"
#include "i18n/LocApplication.h"
#include "session/ExchangeLog.h"

namespace zq::cli {

namespace {

// The command-line client speaks English: the exchange log's English texts, from a registry of
// its own so that a command switching the program's language does not change them.
std::string EnglishText(std::string_view key) {
    static i18n::TLocApplication english = [] {
        i18n::TLocApplication app;
        i18n::UseBuiltInTexts(app, i18n::kLocEnglish);
        return app;
    }();
    return english.GetText("MAIN", key);
}

} // namespace

std::string ModbusErrorText(int code) {
    const std::string key = ModbusErrorKey(code);
    return key.empty() ? std::string{} : EnglishText(key);
}

std::string ModbusErrorLine(int code) {
    return std::string(IsGatewayException(code) ? "Error " : "Exception ") +
           ModbusErrorMessage(code, ModbusErrorText(code));
}

std::string LinkErrorLine(TLinkError error) {
    std::string_view key;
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
    }
    return "Error (link) \"" + EnglishText(key) + "\"";
}

std::string ShortReplyLine(std::size_t carried, std::size_t asked) {
    return "Error (short reply) \"The reply carried " + std::to_string(carried) + " of " +
           std::to_string(asked) + " registers\"";
}

std::string TransportErrorLine(int number, std::string_view message) {
    return "Error " + TransportErrorMessage(number, number == 0 ? "" : message);
}

} // namespace zq::cli
