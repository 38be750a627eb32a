/*
 * Runs the read and write subcommands: one Modbus request to a converter address, with no settings
 * file. Options are bound as strings to a TLinkArguments that CLI11 checks before a callback runs.
 * The callback converts them with Number, builds a TCommandClient that configures a TModBusClient
 * and routes each failure event to Err with an exit status, then runs one request. Exit statuses
 * are 0 on success, 2 for a Modbus exception, 3 for a link failure or a short reply, and 4 for a
 * transport error. Successful values print as "REG: VALUE" lines.
 */
#include "ModbusCommands.h"

#include "CliArguments.h"
#include "ExchangeTexts.h"
#include "ModBusClient.h"
#include "session/traffic/TrafficRecorder.h"
#include "session/traffic/TrafficText.h"

#include <memory>
#include <string>
#include <vector>

namespace zq::cli {

namespace {

// 86,400,000 ms is 24 hours. It is the top of both time-out ranges and the ceiling that Number
// parses against.
constexpr std::int64_t kLongestWaitMs = 86'400'000;

// The arguments read and write share, as typed (checked by CLI11 before any command runs).
struct TLinkArguments {
    std::string Endpoint;
    std::string Register;
    // Defaults are kept as text so that capture_default_str can show them in the help.
    std::string Unit = "1";
    std::string Offset = "0";
    std::string TimeOut = "3000";
    std::string ConnectTimeOut = "1000";
    bool Trace = false;
    bool Rtu = false;
};

void AddLinkOptions(CLI::App& command, TLinkArguments& arguments) {
    command.add_option("HOST", arguments.Endpoint, "Converter address, optionally with :PORT (default 502)")
        ->type_name("ADDRESS")
        ->required()
        ->check(EndpointCheck());
    command
        .add_option("REG", arguments.Register, "Register number as the program shows it (offset included)")
        ->type_name("N")
        ->required()
        ->check(CanonicalRange(0, 65535, "a register number"));
    command.add_option("--unit", arguments.Unit, "Modbus unit id")
        ->type_name("N")
        ->capture_default_str()
        ->check(CanonicalRange(0, 255, "a unit id"));
    command.add_option("--offset", arguments.Offset, "Register offset: register number of wire address 0")
        ->type_name("N")
        ->capture_default_str()
        ->check(CanonicalRange(0, 65535, "a register offset"));
    command.add_option("--timeout", arguments.TimeOut, "Time-out of the request in ms")
        ->type_name("MS")
        ->capture_default_str()
        ->check(CanonicalRange(1, kLongestWaitMs, "a time-out in ms"));
    command.add_option("--connect-timeout", arguments.ConnectTimeOut, "Time-out of the connect in ms")
        ->type_name("MS")
        ->capture_default_str()
        ->check(CanonicalRange(1, kLongestWaitMs, "a time-out in ms"));
    command.add_flag("--trace", arguments.Trace,
                     "Print every piece of bytes on the wire and the verdict on it on stderr");
    command.add_flag("--rtu", arguments.Rtu, "Modbus RTU over TCP (a transparent converter) instead of Modbus TCP");
}

// Only for text that passed a CanonicalRange check. Every such range lies within
// 0..kLongestWaitMs, so the optional holds a value.
std::int64_t Number(const std::string& checkedText) {
    return *CanonicalNumber(checkedText, 0, kLongestWaitMs);
}

// A client that connects for the request and reports every failure on err, setting the exit status.
class TCommandClient {
public:
    TCommandClient(const TLinkArguments& arguments, TCliContext& context) : Context_(context) {
        // EndpointCheck has already accepted this text. AutoConnect lets the request open the
        // connection itself.
        const TEndpoint endpoint = *ParseEndpoint(arguments.Endpoint);
        Client_.Host = endpoint.Host;
        Client_.Port = endpoint.Port;
        Client_.AutoConnect = true;
        Client_.ConnectTimeOut = static_cast<int>(Number(arguments.ConnectTimeOut));
        Client_.TimeOut = static_cast<std::uint32_t>(Number(arguments.TimeOut));
        Client_.UnitID = static_cast<std::uint8_t>(Number(arguments.Unit));
        Client_.BaseRegister = static_cast<std::uint16_t>(Number(arguments.Offset));
        Client_.Protocol = arguments.Rtu ? TModbusProtocol::Rtu : TModbusProtocol::Tcp;
        // A Modbus exception reply gives exit status 2. Mismatches, time-outs and CRC errors below
        // give 3.
        Client_.OnResponseError = [this](std::uint8_t, std::uint8_t code, const TModBusResponseBuffer&) {
            Fail(2, ModbusErrorLine(code));
        };
        Client_.OnResponseMismatch = [this](std::uint8_t, std::uint8_t, const TModBusResponseBuffer&) {
            Fail(3, LinkErrorLine(TLinkError::FunctionMismatch));
        };
        Client_.OnTimeOutError = [this](TModBusClient&) { Fail(3, LinkErrorLine(TLinkError::TimedOut)); };
        Client_.OnCrcError = [this](TModBusClient&) { Fail(3, LinkErrorLine(TLinkError::CrcError)); };
        // The client keeps waiting for its own reply after a stale one.
        Client_.OnTransactionMismatch = [this](std::uint16_t, std::uint16_t, const TModBusResponseBuffer&) {
            // Only a line is printed: the exit status is left unchanged.
            Context_.Err << LinkErrorLine(TLinkError::TransactionMismatch) << '\n';
        };
        if (arguments.Trace) {
            Trace_.OnEntry = [this](const TTrafficRecord& record) {
                Context_.Err << TrafficLine(record, EnglishTexts()) << '\n';
            };
            // Every traffic record is printed on Err as it is recorded, in the same wording the
            // exchange log uses.
            Client_.SetTrafficObserver(&Trace_);
        }
    }

    // Runs request(client); true when it succeeded.
    template <class Request> bool Run(Request request) {
        // A transport failure raised as ETcpError gives exit status 4, with the transport's error
        // number and text.
        try {
            if (request(Client_))
                return true;
        } catch (const ETcpError& error) {
            Fail(4, TransportErrorLine(error.Number(), error.what()));
        }
        if (Context_.ExitCode == 0) // a failure without an event: not expected, but never report success
            Fail(3, LinkErrorLine(TLinkError::TimedOut));
        return false;
    }

private:
    // A later failure replaces the exit status set by an earlier one.
    void Fail(int exitCode, const std::string& line) {
        Context_.Err << line << '\n';
        Context_.ExitCode = exitCode;
    }

    TCliContext& Context_;
    // Before the client: its last disconnect still reaches the trace.
    TTrafficRecorder Trace_{64};
    TModBusClient Client_;
};

void PrintRegister(TCliContext& context, std::int64_t reg, std::uint16_t value) {
    // reg is known to fit in 16 bits, having passed the 0..65535 check.
    context.Out << static_cast<std::uint16_t>(reg) << ": " << value << '\n';
}

} // namespace

void RegisterModbusCommands(CLI::App& app, TCliContext& context) {
    auto readArguments = std::make_shared<TLinkArguments>();
    // The count has its own storage, kept alive by the shared_ptr the callback captures.
    auto count = std::make_shared<std::string>();
    CLI::App* read =
        app.add_subcommand("read", "Read holding registers (function 3) and print REG: VALUE lines");
    AddLinkOptions(*read, *readArguments);
    read->add_option("COUNT", *count, "Number of registers")
        ->type_name("N")
        ->required()
        ->check(CanonicalRange(1, 125, "a count"));
    read->callback([&context, readArguments, count] {
        const auto reg = Number(readArguments->Register);
        const auto n = static_cast<std::uint16_t>(Number(*count));
        // Sized to the full count so that the client has room for a complete reply.
        std::vector<std::uint16_t> values(n);
        std::size_t received = 0;
        TCommandClient client(*readArguments, context);
        if (!client.Run([&](TModBusClient& c) {
                const bool ok = c.ReadHoldingRegisters(static_cast<std::uint16_t>(reg), n, values);
                // Read whatever the outcome, but used only after a successful request.
                received = c.RegistersReceived();
                return ok;
            }))
            return;
        // Registers the reply did not carry are the client's zero fill, not values: they are
        // not printed, and the read fails.
        for (std::size_t i = 0; i < received; ++i)
            PrintRegister(context, reg + static_cast<std::int64_t>(i), values[i]);
        // For example, COUNT 10 with a reply of 6 registers prints 6 lines, then the short-reply
        // line, and exits 3.
        if (received < n) {
            context.Err << ShortReplyLine(received, n) << '\n';
            context.ExitCode = 3;
        }
    });

    auto writeArguments = std::make_shared<TLinkArguments>();
    auto value = std::make_shared<std::string>();
    auto multiple = std::make_shared<bool>(false);
    CLI::App* write =
        app.add_subcommand("write", "Write one holding register (function 6, or 16 with --fc16)");
    AddLinkOptions(*write, *writeArguments);
    write->add_option("VALUE", *value, "New value")
        ->type_name("N")
        ->required()
        ->check(CanonicalRange(0, 65535, "a value"));
    write->add_flag("--fc16", *multiple, "Write with function 16 instead of 6");
    write->callback([&context, writeArguments, value, multiple] {
        const auto reg = static_cast<std::uint16_t>(Number(writeArguments->Register));
        const auto v = static_cast<std::uint16_t>(Number(*value));
        TCommandClient client(*writeArguments, context);
        if (!client.Run([&](TModBusClient& c) {
                const std::uint16_t values[] = {v};
                // With --fc16 the single value is sent as a one-element array through function 16.
                // Otherwise function 6 is used.
                return *multiple ? c.WriteRegisters(reg, values) : c.WriteRegister(reg, v);
            }))
            return;
        // Printed only after success. It echoes the value written; nothing is read back.
        PrintRegister(context, reg, v);
    });
}

} // namespace zq::cli
