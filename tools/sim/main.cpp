// zq485cl-sim: a Modbus TCP converter with one device behind it, to try the
// client against, train on, and reproduce faults with.
#include <csignal>
#include <iostream>
#include <random>

#include "DeviceLoader.h"
#include "SimOptions.h"
#include "SimServer.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int) {
    stopRequested = 1;
}

void InstallStopHandlers() {
    struct sigaction action {};
    action.sa_handler = RequestStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART: the signal must end the poll wait
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

} // namespace

int main(int argc, char** argv) {
    using namespace zq::sim;
    const SimOptionsResult parsed = ParseSimOptions(argc, argv);
    if (!parsed.options) {
        (parsed.exitCode == 0 ? std::cout : std::cerr) << parsed.message;
        return parsed.exitCode;
    }
    const SimOptions& options = *parsed.options;

    DeviceLoad device = options.deviceFile.empty() ? DeviceLoad{SimDevice::AllRegisters(), {}, {}}
                                                   : LoadDevice(options.deviceFile);
    if (!device.error.empty()) {
        std::cerr << "zq485cl-sim: " << device.error << '\n';
        return 1;
    }
    // Without --seed a run still gets one, printed, so a fault seen once can be
    // seen again.
    const std::uint32_t seed = options.seed ? *options.seed : std::random_device{}();

    SimServer server(options, std::move(*device.device), seed, options.quiet ? nullptr : &std::cout);
    if (const StartResult started = server.Start(); !started.ok) {
        std::cerr << "zq485cl-sim: " << started.error << '\n';
        return 1;
    }
    std::cout << "zq485cl-sim: listening on " << options.listenAddress << ':' << server.Port() << ", unit "
              << (options.unit ? std::to_string(*options.unit) : std::string("any")) << ", seed " << seed
              << ", " << (options.deviceFile.empty() ? std::string("registers 0..65535") : device.summary)
              << (options.rtu ? ", Modbus RTU over TCP" : "") << std::endl;

    InstallStopHandlers();
    // A bounded wait: a signal landing just before poll() would otherwise be
    // noticed only at the next request.
    while (stopRequested == 0)
        server.Poll(200);
    return 0;
}
