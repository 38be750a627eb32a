/*
 * Turns the simulator's command line into SimOptions, or into an exit status and a message to
 * print. CLI11 runs a validator on each argument's text. The --listen, --unit and --exception-rate
 * validators also store their parsed values in options as they accept them. Plain numbers and
 * fractions are kept as text and converted only after the parse succeeds, so each conversion has
 * already been vetted. Rules that involve two options are checked last.
 */
#include "SimOptions.h"

#include <CLI/CLI.hpp>
#include <arpa/inet.h>

#include <charconv>
#include <limits>
#include <system_error>

namespace zq::sim {
namespace {

// Numbers on our command lines follow the program's rule for typed numbers:
// plain decimal, no sign, no leading zeros, no blanks.
std::optional<std::uint64_t> CanonicalNumber(const std::string& text, std::uint64_t max) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The to_string round trip refuses any spelling other than the plain one. For example,
    // from_chars reads "007" as 7, but to_string(7) is "7", so the text is refused; "+7", " 7" and
    // "7 " fail in the same way.
    if (ec != std::errc{} || ptr != end || value > max || std::to_string(value) != text) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> Fraction(const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    // Fixed notation only: in "1e-1" parsing stops at 'e', ptr is not end, and the text is
    // refused.
    auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    // The negated range test also refuses NaN, because NaN fails both comparisons.
    if (text.empty() || ec != std::errc{} || ptr != end || !(value >= 0.0 && value <= 1.0)) {
        return std::nullopt;
    }
    return value;
}

// CLI11 validators return an empty string for good input, else the complaint.
std::string CheckNumber(const std::string& text, std::uint64_t max) {
    return CanonicalNumber(text, max) ? std::string{} : "expected a whole number 0.." + std::to_string(max);
}

std::string CheckFraction(const std::string& text) {
    return Fraction(text) ? std::string{} : "expected a fraction 0..1 such as 0.25";
}

std::string CheckListen(const std::string& text, SimOptions& options) {
    // The port is taken after the last colon.
    const auto colon = text.rfind(':');
    if (colon == std::string::npos)
        return "expected ADDR:PORT such as 127.0.0.1:1502";
    const std::string address = text.substr(0, colon);
    in_addr parsed{};
    // Only a dotted IPv4 address passes; a host name such as "localhost" is refused.
    if (inet_pton(AF_INET, address.c_str(), &parsed) != 1)
        return "expected an IPv4 address before ':'";
    // Port 0 is accepted and left for the server to turn into a free port.
    const auto port = CanonicalNumber(text.substr(colon + 1), 65535);
    if (!port)
        return "expected a port 0..65535 after ':'";
    // The parsed values go straight into options, because CLI11 itself keeps only the string.
    options.listenAddress = address;
    options.listenPort = static_cast<std::uint16_t>(*port);
    return {};
}

std::string CheckUnit(const std::string& text, SimOptions& options) {
    if (text == "any") {
        options.unit.reset();
        return {};
    }
    const auto unit = CanonicalNumber(text, 255);
    if (!unit)
        return "expected a unit id 0..255 or 'any'";
    options.unit = static_cast<std::uint8_t>(*unit);
    return {};
}

std::string CheckExceptionRate(const std::string& text, SimOptions& options) {
    // The first colon splits rate from code: "0.1:11" gives rate 0.1 and code 11. Both are parsed
    // before either is reported, and the rate is reported first.
    const auto colon = text.find(':');
    if (colon == std::string::npos)
        return "expected P:CODE such as 0.1:11";
    const auto rate = Fraction(text.substr(0, colon));
    const auto code = CanonicalNumber(text.substr(colon + 1), 255);
    if (!rate)
        return "expected a fraction 0..1 before ':'";
    // Code 0 is refused even though it is in range for a byte.
    if (!code || *code == 0)
        return "expected an exception code 1..255 after ':'";
    options.exceptionRate = *rate;
    options.exceptionCode = static_cast<std::uint8_t>(*code);
    return {};
}

} // namespace

SimOptionsResult ParseSimOptions(int argc, const char* const* argv) {
    SimOptions options;
    CLI::App app{"zq485cl-sim: a Modbus TCP device (converter and unit) to try the client against",
                 "zq485cl-sim"};
    app.get_formatter()->column_width(30);

    std::string listen, unit, delay, jitter, split, drop, exceptionRate, closeAfter, seed, crcErrorRate;
    // Registers a numeric option that stays as text, vetted by CheckNumber with its own upper
    // bound.
    auto numberOption = [&](const char* name, std::string& text, std::uint64_t max, const char* unit,
                            const char* help) {
        app.add_option(name, text, help)
            ->check([max](const std::string& t) { return CheckNumber(t, max); })
            ->type_name(unit);
    };

    app.add_option("--listen", listen, "ADDR:PORT to listen on (default 127.0.0.1:1502; port 0 picks one)")
        ->check([&options](const std::string& t) { return CheckListen(t, options); })
        ->type_name("ADDR:PORT");
    app.add_option("--unit", unit, "answer only this unit id (default: any)")
        ->check([&options](const std::string& t) { return CheckUnit(t, options); })
        ->type_name("N|any");
    app.add_option("--device", options.deviceFile,
                   "device description (.dmu): serve and animate its register groups")
        ->type_name("FILE");
    numberOption("--delay", delay, 600000, "MS", "wait MS before every reply");
    numberOption("--jitter", jitter, 600000, "MS", "add a random 0..MS to the delay");
    numberOption("--split", split, 269, "N", "send every reply in N TCP pieces a few ms apart");
    app.add_option("--drop", drop, "leave this fraction of requests unanswered")
        ->check(CheckFraction)
        ->type_name("P");
    app.add_option("--exception-rate", exceptionRate,
                   "answer this fraction of requests with exception CODE (10, 11: lost device)")
        ->check([&options](const std::string& t) { return CheckExceptionRate(t, options); })
        ->type_name("P:CODE");
    // The bound is int32 max so that the later conversion to int cannot overflow.
    numberOption("--close-after", closeAfter, std::numeric_limits<std::int32_t>::max(), "N",
                 "close each connection after N requests");
    numberOption("--seed", seed, std::numeric_limits<std::uint32_t>::max(), "N",
                 "seed of the fault injection, to repeat a run");
    app.add_flag("--quiet", options.quiet, "no line per request on stdout");
    app.add_flag("--rtu", options.rtu, "serve Modbus RTU over TCP, as a transparent converter passes the line on");
    app.add_option("--crc-error-rate", crcErrorRate, "with --rtu: corrupt the CRC of this fraction of replies")
        ->check(CheckFraction)
        ->type_name("P");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // --help is not a failure: no options, status 0, and the help text as the message.
        return {std::nullopt, 0, app.help()};
    } catch (const CLI::ParseError& e) {
        return {std::nullopt, 1, std::string{"zq485cl-sim: "} + e.what() + "\n\n" + app.help()};
    }

    // The dereference relies on the option's validator having already accepted the text with a
    // lower bound (600000, 269 or int32 max). Those bounds keep the value present and within int.
    auto number = [](const std::string& text) { return static_cast<int>(*CanonicalNumber(text, 1u << 31)); };
    if (!delay.empty())
        options.delayMs = number(delay);
    if (!jitter.empty())
        options.jitterMs = number(jitter);
    if (!closeAfter.empty())
        options.closeAfter = number(closeAfter);
    if (!drop.empty())
        options.dropRate = *Fraction(drop);
    // --crc-error-rate needs --rtu, which can appear anywhere on the line, so the pairing is
    // checked only after the whole parse.
    if (!crcErrorRate.empty()) {
        if (!options.rtu)
            return {std::nullopt, 1, "zq485cl-sim: --crc-error-rate needs --rtu\n\n" + app.help()};
        options.crcErrorRate = *Fraction(crcErrorRate);
    }
    if (!seed.empty())
        options.seed = static_cast<std::uint32_t>(*CanonicalNumber(seed, UINT32_MAX));
    if (!split.empty()) {
        options.splitPieces = number(split);
        // The validator allows 0 pieces, so "--split 0" is refused here instead.
        if (options.splitPieces < 1) {
            return {std::nullopt, 1, "zq485cl-sim: --split: expected at least 1 piece\n\n" + app.help()};
        }
    }
    return {options, 0, {}};
}

} // namespace zq::sim
