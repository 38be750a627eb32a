#include "ExchangeTexts.h"

namespace zq::cli {

std::string_view ModbusErrorText(int code) {
    switch (code) {
    case 0:
        return "no error";
    case 1:
        return "illegal function code";
    case 2:
        return "illegal data address";
    case 3:
        return "illegal data value";
    case 4:
        return "server failure";
    case 5:
        return "acknowledge";
    case 6:
        return "server busy";
    case 10:
        return "gateway: path not available";
    case 11:
        return "gateway: no response from target";
    default:
        return "";
    }
}

std::string ModbusErrorLine(int code) {
    const bool gateway = code == 10 || code == 11;
    return std::string(gateway ? "Error" : "Exception") + " ModBus №" + std::to_string(code) + " \"" +
           std::string(ModbusErrorText(code)) + "\"";
}

std::string LinkErrorLine(TLinkError error) {
    std::string_view text;
    switch (error) {
    case TLinkError::TimedOut:
        text = "timeout";
        break;
    case TLinkError::FunctionMismatch:
        text = "request and response code functions mismatch";
        break;
    case TLinkError::TransactionMismatch:
        text = "request and response transaction IDs mismatch";
        break;
    }
    return "Error (link) \"" + std::string(text) + "\"";
}

std::string TransportErrorLine(int number, std::string_view message) {
    return "Error Indy №" + std::to_string(number) + " \"" + std::string(number == 0 ? "" : message) + "\"";
}

} // namespace zq::cli
