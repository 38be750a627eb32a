/*
 * Defines the scan and probe subcommands. Both bind HOST, --timeout and --rtu into a
 * TLinkArguments, configure a TModBusClient from it and wrap the client in a scan::TScanLink with
 * the request time-out. Scan walks a unit id range through scan::ScanUnits and prints a line per
 * answering unit; probe searches one unit's register range through scan::ProbeRegisters and prints
 * the answering ranges. Options are kept as text, validated by CLI11 checks, and converted by
 * Number only inside the callbacks, which rely on those checks having passed. Exit status is 0, 3
 * or 4, or 1 when FROM is above TO.
 */
#include "ScanCommands.h"

#include "CliArguments.h"
#include "ExchangeTexts.h"
#include "ModBusClient.h"
#include "RegisterProbe.h"
#include "UnitScan.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <string>

namespace zq::cli {

namespace {

// The cap on --timeout: 60 s.
constexpr std::int64_t kLongestTimeOutMs = 60'000;
// A converter that is there accepts the connection well within this, whatever the unit time-out.
constexpr int kShortestConnectTimeOutMs = 1000;

// The defaults match the default --units text "1-247".
struct TUnitRange {
    int First = 1;
    int Last = 247;
};

// Accepts "A-B" where both sides are numbers CanonicalNumber takes in 1..255 and A <= B. For
// example, "5-5" gives one unit, while "9-3" or "7" give nullopt. The split is at the first dash,
// so everything after it must be one number.
std::optional<TUnitRange> ParseUnitRange(std::string_view text) {
    const auto dash = text.find('-');
    if (dash == std::string_view::npos)
        return std::nullopt;
    const auto first = CanonicalNumber(text.substr(0, dash), 1, 255);
    const auto last = CanonicalNumber(text.substr(dash + 1), 1, 255);
    if (!first || !last || *first > *last)
        return std::nullopt;
    return TUnitRange{static_cast<int>(*first), static_cast<int>(*last)};
}

CLI::Validator UnitRangeCheck() {
    return CLI::Validator(
        [](std::string& text) {
            // To CLI11, an empty string means valid; any other string is the error message shown
            // to the user.
            return ParseUnitRange(text) ? std::string()
                                        : "'" + text + "' is not a unit range A-B with 1 <= A <= B <= 255";
        },
        "A-B");
}

// A number CLI11 has already checked against its own range.
std::int64_t Number(const std::string& checkedText) {
    // Dereferenced without a check, so only call it with text that has passed a CanonicalRange
    // check within this range; "200" gives 200.
    return *CanonicalNumber(checkedText, 0, std::numeric_limits<std::int64_t>::max());
}

// What scan and probe both take: where the converter is, how it speaks, how long a unit may take.
struct TLinkArguments {
    std::string Endpoint;
    // Kept as text with a 200 ms default, so capture_default_str shows it in the help.
    std::string TimeOut = "200";
    bool Rtu = false;
};

void SetUp(TModBusClient& client, const TLinkArguments& arguments) {
    // The dereference relies on EndpointCheck having accepted the text.
    const TEndpoint endpoint = *ParseEndpoint(arguments.Endpoint);
    client.Host = endpoint.Host;
    client.Port = endpoint.Port;
    client.Protocol = arguments.Rtu ? TModbusProtocol::Rtu : TModbusProtocol::Tcp;
    // The connect time-out is the request time-out raised to at least 1000 ms: --timeout 200
    // connects with 1000, and --timeout 5000 with 5000.
    client.ConnectTimeOut = std::max(kShortestConnectTimeOutMs, static_cast<int>(Number(arguments.TimeOut)));
}

std::string ReplyText(const scan::TReadOutcome& reply) {
    switch (reply.Kind) {
    case scan::TReadOutcome::TKind::Data:
        return "data";
    case scan::TReadOutcome::TKind::Exception:
        return "exception " + std::to_string(reply.ExceptionCode) + " (" + ModbusErrorText(reply.ExceptionCode) +
               ")";
    case scan::TReadOutcome::TKind::Silent:
        return "no reply";
    }
    // Reached only for a Kind outside the three enumerators.
    return {};
}

std::string IdentificationText(const scan::TIdentifyOutcome& outcome) {
    // Without an identification, the refusal reply (an exception or silence) says why.
    if (!outcome.Identification)
        return "identification refused: " + ReplyText(outcome.Refusal);
    const auto& id = *outcome.Identification;
    return "vendor \"" + id.Vendor + "\", product code \"" + id.ProductCode + "\", revision \"" + id.Revision +
           "\"";
}

void Unreachable(TCliContext& context, const std::string& message) {
    context.Err << "Error: the converter cannot be reached: " << message << '\n';
    // Status 4 marks an unreachable converter and replaces the 0 or 3 the scan or probe would
    // otherwise set.
    context.ExitCode = 4;
}

// Progress on a terminal only: a redirected stderr stays free of it.
class TProgressLine {
public:
    explicit TProgressLine(TCliContext& context) : Context_(context) {}
    // Erases the line it drew (carriage return, then ANSI erase to end of line), so later stderr
    // output starts at column 0. Nothing is written if Show never drew.
    ~TProgressLine() {
        if (Shown_)
            Context_.Err << "\r\033[K" << std::flush;
    }
    void Show(const std::string& text) {
        if (!Context_.ErrIsTerminal)
            return;
        // Each text overwrites the previous one from column 0 and clears what a longer old text
        // left behind. Show({}) blanks the line but keeps Shown_ set.
        Context_.Err << '\r' << text << "\033[K" << std::flush;
        Shown_ = true;
    }

private:
    TCliContext& Context_;
    bool Shown_ = false;
};

struct TScanArguments {
    TLinkArguments Link;
    std::string Units = "1-247";
    std::string Register = "0";
    bool Identify = false;
};

struct TProbeArguments {
    TLinkArguments Link;
    std::string From;
    std::string To;
    std::string Unit = "1";
    std::string Step = "1";
    bool Verbose = false;
};

void AddLinkOptions(CLI::App& command, TLinkArguments& arguments) {
    command.add_option("HOST", arguments.Endpoint, "Converter address, optionally with :PORT (default 502)")
        ->type_name("ADDRESS")
        ->required()
        ->check(EndpointCheck());
    command.add_option("--timeout", arguments.TimeOut, "Time-out of each request in ms")
        ->type_name("MS")
        ->capture_default_str()
        ->check(CanonicalRange(1, kLongestTimeOutMs, "a time-out in ms"));
    command.add_flag("--rtu", arguments.Rtu, "Modbus RTU over TCP (a transparent converter) instead of Modbus TCP");
}

void RunScan(const TScanArguments& arguments, TCliContext& context) {
    // Relies on UnitRangeCheck having accepted --units.
    const TUnitRange units = *ParseUnitRange(arguments.Units);
    TModBusClient client;
    SetUp(client, arguments.Link);
    // The link takes the per-request time-out as unsigned milliseconds; the client itself only got
    // the connect time-out.
    scan::TScanLink link(client, static_cast<std::uint32_t>(Number(arguments.Link.TimeOut)));
    scan::TUnitScanOptions options;
    options.FirstUnit = units.First;
    options.LastUnit = units.Last;
    // --register was checked against 0..65535, so the narrowing keeps the value.
    options.Address = static_cast<std::uint16_t>(Number(arguments.Register));
    options.Identify = arguments.Identify;
    TProgressLine progress(context);
    const auto result = scan::ScanUnits(
        link, options,
        [&](int done, int total) {
            progress.Show("scanning: " + std::to_string(done) + " of " + std::to_string(total) + " units");
            // Always true: the scan is never stopped from here.
            return true;
        },
        [&](const scan::TFoundUnit& unit) {
            // Blanks the progress line before a found unit is printed, so the two do not share a
            // terminal line.
            progress.Show({});
            context.Out << "unit " << int{unit.Unit} << ": " << ReplyText(unit.Reply) << '\n';
            if (unit.Identification)
                context.Out << "  " << IdentificationText(*unit.Identification) << '\n';
            context.Out << std::flush;
        });
    // Printed before the unreachable check, so the summary appears in every case.
    context.Out << "found " << result.Found.size() << " of " << result.Tried << " units\n";
    if (result.Unreachable)
        Unreachable(context, *result.Unreachable);
    else
        context.ExitCode = result.Found.empty() ? 3 : 0;
}

void RunProbe(const TProbeArguments& arguments, TCliContext& context) {
    const auto from = static_cast<std::uint16_t>(Number(arguments.From));
    const auto to = static_cast<std::uint16_t>(Number(arguments.To));
    // CLI11 checks FROM and TO each on its own, so their order is checked here. Both are within
    // 0..65535, so the casts keep them.
    if (from > to) {
        context.Err << "Error: FROM " << from << " is above TO " << to << '\n';
        context.ExitCode = 1;
        return;
    }
    TModBusClient client;
    SetUp(client, arguments.Link);
    scan::TScanLink link(client, static_cast<std::uint32_t>(Number(arguments.Link.TimeOut)));
    TProgressLine progress(context);
    // The unit was checked against 0..255 and the step against 1..125, so these casts keep the
    // values.
    const auto result = scan::ProbeRegisters(link, static_cast<std::uint8_t>(Number(arguments.Unit)), from, to,
                                             static_cast<std::size_t>(Number(arguments.Step)), [&](std::size_t settled, std::size_t total) {
                                                 progress.Show("probing: " + std::to_string(settled) + " of " +
                                                               std::to_string(total) + " registers");
                                                 return true;
                                             });
    // Cleared once the probe returns, because the ranges are printed only afterwards.
    progress.Show({});
    for (const auto& range : result.Answering)
        context.Out << range.From << '-' << range.To << '\n';
    if (arguments.Verbose)
        context.Err << "requests: " << result.Requests << '\n';
    if (result.Unreachable)
        Unreachable(context, *result.Unreachable);
    else
        context.ExitCode = result.Answering.empty() ? 3 : 0;
}

} // namespace

void RegisterScanCommands(CLI::App& app, TCliContext& context) {
    // The shared_ptr captured by the callback keeps the bound argument fields alive until the
    // subcommand runs.
    auto scanArguments = std::make_shared<TScanArguments>();
    CLI::App* scanCommand = app.add_subcommand(
        "scan", "Find the unit ids that answer: one read per unit, and 'unit N: data' or 'unit N: exception C' "
                "lines");
    AddLinkOptions(*scanCommand, scanArguments->Link);
    scanCommand->add_option("--units", scanArguments->Units, "Unit ids to try")
        ->type_name("A-B")
        ->capture_default_str()
        ->check(UnitRangeCheck());
    scanCommand->add_option("--register", scanArguments->Register, "Register (wire address) each unit is asked for")
        ->type_name("N")
        ->capture_default_str()
        ->check(CanonicalRange(0, 65535, "a register number"));
    scanCommand->add_flag("--identify", scanArguments->Identify,
                          "Ask each unit found for its vendor, product code and revision (function 43/14)");
    scanCommand->callback([&context, scanArguments] { RunScan(*scanArguments, context); });

    // A separate argument set, so scan and probe options never share storage even though both use
    // AddLinkOptions.
    auto probeArguments = std::make_shared<TProbeArguments>();
    CLI::App* probeCommand =
        app.add_subcommand("probe", "Find the holding register ranges one unit answers: 'FROM-TO' lines");
    AddLinkOptions(*probeCommand, probeArguments->Link);
    probeCommand->add_option("FROM", probeArguments->From, "First register (wire address)")
        ->type_name("N")
        ->required()
        ->check(CanonicalRange(0, 65535, "a register number"));
    probeCommand->add_option("TO", probeArguments->To, "Last register (wire address)")
        ->type_name("N")
        ->required()
        ->check(CanonicalRange(0, 65535, "a register number"));
    probeCommand->add_option("--unit", probeArguments->Unit, "Modbus unit id")
        ->type_name("N")
        ->capture_default_str()
        ->check(CanonicalRange(0, 255, "a unit id"));
    probeCommand
        ->add_option("--step", probeArguments->Step,
                     "Refused pieces are split down to N registers, then only the edges of answering ranges "
                     "are searched: fewer requests, but a range shorter than 2N may be missed")
        ->type_name("N")
        ->capture_default_str()
        ->check(CanonicalRange(1, 125, "a step"));
    probeCommand->add_flag("--verbose", probeArguments->Verbose, "Print the number of requests on stderr");
    probeCommand->callback([&context, probeArguments] { RunProbe(*probeArguments, context); });
}

} // namespace zq::cli
