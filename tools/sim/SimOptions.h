#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zq::sim {

// Everything the command line of zq485cl-sim can set. Probabilities are
// fractions 0..1; times are milliseconds.
struct SimOptions {
    std::string listenAddress = "127.0.0.1";
    std::uint16_t listenPort = 1502;
    std::optional<std::uint8_t> unit{}; // empty: every unit id is answered
    std::string deviceFile{};           // empty: all 65536 registers are served
    int delayMs = 0;
    int jitterMs = 0;
    int splitPieces = 1;
    double dropRate = 0.0;
    double exceptionRate = 0.0;
    std::uint8_t exceptionCode = 4;
    int closeAfter = 0; // 0: connections are never closed by the simulator
    bool rtu = false;   // Modbus RTU over TCP (a transparent converter) instead of Modbus TCP
    double crcErrorRate = 0.0; // RTU: replies whose CRC is corrupted
    std::optional<std::uint32_t> seed{};
    bool quiet = false;
};

// Outcome of reading the command line: either options to run with, or an
// exit status with the text to print (usage on a bad argument, the help on
// --help).
struct SimOptionsResult {
    std::optional<SimOptions> options;
    int exitCode = 0;
    std::string message;
};

[[nodiscard]] SimOptionsResult ParseSimOptions(int argc, const char* const* argv);

} // namespace zq::sim
