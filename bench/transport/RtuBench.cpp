// Modbus RTU over TCP next to Modbus TCP:
//   BM_Crc16_256Bytes     the CRC of a 256-byte frame (target: under 1 us);
//   BM_Read125_RtuVsTcp   125-register reads on loopback from the simulator, one Modbus TCP and one RTU
//                         read per iteration, so that both see the same machine load; counters: the
//                         median latency and CPU per request of each, and their ratios
//                         (target: rtu_over_tcp_p50 and rtu_over_tcp_cpu at most 1.05).
// The simulators run on a thread of their own; the CPU figures are the calling thread's.

#include "BenchClient.h"
#include "Crc16.h"
#include "ModBusClient.h"
#include "SimServer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::uint16_t kRegisters = 125;

double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

void BM_Crc16_256Bytes(benchmark::State& state) {
    std::array<std::uint8_t, 256> frame{};
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<std::uint8_t>(i * 37 + 11);
    for (auto _ : state) {
        benchmark::DoNotOptimize(frame.data());
        benchmark::DoNotOptimize(zq::ModbusCrc16(frame));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * frame.size()));
}
BENCHMARK(BM_Crc16_256Bytes);

// A simulator serving one framing on its own thread.
class TSimThread {
public:
    explicit TSimThread(bool rtu) {
        zq::sim::SimOptions options;
        options.listenPort = 0;
        options.rtu = rtu;
        options.quiet = true;
        Server_ = std::make_unique<zq::sim::SimServer>(options, zq::sim::SimDevice::AllRegisters(), 1, nullptr);
        Started_ = Server_->Start().ok;
        Thread_ = std::thread([this] {
            while (!Stop_)
                Server_->Poll(20);
        });
    }
    ~TSimThread() {
        Stop_ = true;
        Thread_.join();
    }
    bool Started() const { return Started_; }
    int Port() const { return Server_->Port(); }

private:
    std::unique_ptr<zq::sim::SimServer> Server_;
    bool Started_ = false;
    std::atomic<bool> Stop_{false};
    std::thread Thread_;
};

struct TSide {
    std::vector<double> Latencies;
    double Cpu = 0;

    bool Read(zq::TModBusClient& client, std::vector<std::uint16_t>& values) {
        const double cpu = ThreadCpuSeconds();
        const auto start = Clock::now();
        const bool ok = client.ReadHoldingRegisters(0, kRegisters, values);
        Latencies.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        Cpu += ThreadCpuSeconds() - cpu;
        return ok;
    }
    double Median() {
        std::sort(Latencies.begin(), Latencies.end());
        return Latencies[Latencies.size() / 2];
    }
    double CpuPerRequest() const { return Cpu * 1e6 / static_cast<double>(Latencies.size()); }
};

void BM_Read125_RtuVsTcp(benchmark::State& state) {
    TSimThread tcpSim(false);
    TSimThread rtuSim(true);
    if (!tcpSim.Started() || !rtuSim.Started()) {
        state.SkipWithError("simulator did not start");
        return;
    }
    zq::TModBusClient tcp;
    zq::TModBusClient rtu;
    rtu.Protocol = zq::TModbusProtocol::Rtu;
    // As the window's wait does: OnTimeOutWait returns at once.
    tcp.OnTimeOutWait = rtu.OnTimeOutWait = [](zq::TModBusClient&) {};
    zq::test::ConnectBenchClient(tcp, tcpSim.Port());
    zq::test::ConnectBenchClient(rtu, rtuSim.Port());
    std::vector<std::uint16_t> values(kRegisters);
    TSide tcpSide, rtuSide;
    bool rtuFirst = false;
    for (auto _ : state) {
        // Alternating which goes first leaves neither the warm or the cold turn.
        const bool ok = rtuFirst ? rtuSide.Read(rtu, values) && tcpSide.Read(tcp, values)
                                 : tcpSide.Read(tcp, values) && rtuSide.Read(rtu, values);
        if (!ok) {
            state.SkipWithError("request failed");
            return;
        }
        rtuFirst = !rtuFirst;
    }
    const double tcpP50 = tcpSide.Median();
    const double rtuP50 = rtuSide.Median();
    state.counters["tcp_p50_us"] = tcpP50;
    state.counters["rtu_p50_us"] = rtuP50;
    state.counters["tcp_cpu_us_per_req"] = tcpSide.CpuPerRequest();
    state.counters["rtu_cpu_us_per_req"] = rtuSide.CpuPerRequest();
    state.counters["rtu_over_tcp_p50"] = rtuP50 / tcpP50;
    state.counters["rtu_over_tcp_cpu"] = rtuSide.CpuPerRequest() / tcpSide.CpuPerRequest();
}
BENCHMARK(BM_Read125_RtuVsTcp)->MinTime(3.0)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
