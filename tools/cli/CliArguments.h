#pragma once
// Checks of command-line arguments. Numbers are accepted only in canonical decimal form (the
// parsed number printed back equals the text), as everywhere in the program.

#include <CLI/CLI.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zq::cli {

// The number when text is canonical decimal within lo..hi.
[[nodiscard]] std::optional<std::int64_t> CanonicalNumber(std::string_view text, std::int64_t lo,
                                                          std::int64_t hi);

// A CLI11 check for CanonicalNumber; what names the argument in the message ("a register number").
CLI::Validator CanonicalRange(std::int64_t lo, std::int64_t hi, const std::string& what);

struct TEndpoint {
    std::string Host;
    int Port = 502;
};

// "HOST" or "HOST:PORT" (port 1..65535, canonical).
[[nodiscard]] std::optional<TEndpoint> ParseEndpoint(std::string_view text);
CLI::Validator EndpointCheck();

} // namespace zq::cli
