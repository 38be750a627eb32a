/*
 * Turns argument text into checked values: CanonicalNumber parses and range-checks a decimal, and
 * the two CLI11 validators wrap it and ParseEndpoint, returning an empty string to accept and a
 * message to reject.
 */
#include "CliArguments.h"

#include "Numbers.h"

namespace zq::cli {

std::optional<std::int64_t> CanonicalNumber(std::string_view text, std::int64_t lo, std::int64_t hi) {
    const auto value = ParseInteger(text);
    // A value in another spelling, such as "07" for 7, fails IsCanonical even when it is in range.
    if (!value || !IsCanonical(text, *value) || *value < lo || *value > hi)
        return std::nullopt;
    return *value;
}

CLI::Validator CanonicalRange(std::int64_t lo, std::int64_t hi, const std::string& what) {
    const std::string message =
        "'%s' is not " + what + ": a decimal number from " + std::to_string(lo) + " to " + std::to_string(hi);
    return CLI::Validator(
        [lo, hi, message](std::string& text) {
            if (CanonicalNumber(text, lo, hi))
                return std::string();
            std::string result = message;
            // The message is built once; each rejection copies it and puts the rejected text where
            // %s stands.
            result.replace(result.find("%s"), 2, text);
            return result;
        },
        std::to_string(lo) + ".." + std::to_string(hi));
}

std::optional<TEndpoint> ParseEndpoint(std::string_view text) {
    TEndpoint endpoint;
    // The last colon splits host from port; without one, substr keeps the whole text as the host
    // and Port stays 502.
    const auto colon = text.rfind(':');
    endpoint.Host = std::string(text.substr(0, colon));
    if (colon != std::string_view::npos) {
        const auto port = CanonicalNumber(text.substr(colon + 1), 1, 65535);
        if (!port)
            return std::nullopt;
        endpoint.Port = static_cast<int>(*port);
    }
    // An empty host, as in ":502", is rejected.
    if (endpoint.Host.empty())
        return std::nullopt;
    return endpoint;
}

CLI::Validator EndpointCheck() {
    return CLI::Validator(
        [](std::string& text) {
            return ParseEndpoint(text)
                       ? std::string()
                       : "'" + text + "' is not HOST or HOST:PORT with a port from 1 to 65535";
        },
        "HOST[:PORT]");
}

} // namespace zq::cli
