// Reads 125 holding registers over loopback, through TModBusClient and through libmodbus's
// modbus_read_registers, from the same libmodbus-based server:
//   *_Read125      latency per request (median and p99 as counters) and CPU per request;
//   *_Delayed500   the server holds each reply 500 ms: CPU the client burns while waiting,
//                  as a share of the wait (cpu_pct), and for TModBusClient the longest pause
//                  between two OnTimeOutWait calls (wait_gap_max_ms) and the calls per request
//                  (waits_per_req). TModBusClient waits in
//                  three ways: with an OnTimeOutWait that returns at once (sliced), with one that
//                  blocks on the client's socket until the reply or the deadline (as a window's
//                  event loop does), and with none (as the command-line client does).
// The CPU figures are the calling thread's own (the server runs on another thread).

#include "BenchClient.h"
#include "LibModbusServer.h"
#include "ModBusClient.h"

#include <benchmark/benchmark.h>
#include <modbus.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <vector>

#include <poll.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRegisters = 125;

double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Runs request once per iteration and reports latency percentiles and the CPU share.
void Measure(benchmark::State& state, const std::function<bool()>& request) {
    std::vector<double> latencies;
    latencies.reserve(1 << 16);
    const double cpuStart = ThreadCpuSeconds();
    const auto wallStart = Clock::now();
    for (auto _ : state) {
        const auto start = Clock::now();
        if (!request()) {
            state.SkipWithError("request failed");
            return;
        }
        latencies.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    const double cpu = ThreadCpuSeconds() - cpuStart;
    const double wall = std::chrono::duration<double>(Clock::now() - wallStart).count();
    std::sort(latencies.begin(), latencies.end());
    const auto at = [&](double q) { return latencies[static_cast<std::size_t>(q * (latencies.size() - 1))]; };
    state.counters["p50_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["cpu_us_per_req"] = cpu * 1e6 / static_cast<double>(latencies.size());
    state.counters["cpu_pct"] = 100.0 * cpu / wall;
}

enum class THook { ReturnsAtOnce, BlocksOnTheSocket, None };

void ClientRead(benchmark::State& state, int delayMs, THook hook = THook::ReturnsAtOnce) {
    zq::test::TLibModbusServer server(kRegisters);
    server.SetReplyDelay(std::chrono::milliseconds(delayMs));
    zq::TModBusClient client;
    zq::test::ConnectBenchClient(client, server.Port());
    // The longest pause between two OnTimeOutWait calls: a window pumps its messages there.
    Clock::time_point lastWait{};
    double longestGapMs = 0;
    double waits = 0;
    if (hook != THook::None)
        client.OnTimeOutWait = [&](zq::TModBusClient& sender) {
            ++waits;
            const auto now = Clock::now();
            if (lastWait != Clock::time_point{})
                longestGapMs =
                    std::max(longestGapMs, std::chrono::duration<double, std::milli>(now - lastWait).count());
            if (hook == THook::BlocksOnTheSocket) {
                pollfd entry{sender.SocketHandle(), POLLIN, 0};
                poll(&entry, 1, static_cast<int>(sender.RemainingWait().count()));
            }
            lastWait = Clock::now();
        };
    std::vector<std::uint16_t> values(kRegisters);
    Measure(state, [&] {
        lastWait = {};
        return client.ReadHoldingRegisters(0, kRegisters, values);
    });
    state.counters["wait_gap_max_ms"] = longestGapMs;
    state.counters["waits_per_req"] =
        waits / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

void LibmodbusRead(benchmark::State& state, int delayMs) {
    zq::test::TLibModbusServer server(kRegisters);
    server.SetReplyDelay(std::chrono::milliseconds(delayMs));
    modbus_t* context = modbus_new_tcp("127.0.0.1", server.Port());
    modbus_set_response_timeout(context, 3, 0);
    modbus_set_slave(context, 1);
    if (modbus_connect(context) != 0) {
        state.SkipWithError("libmodbus cannot connect");
        modbus_free(context);
        return;
    }
    std::vector<std::uint16_t> values(kRegisters);
    Measure(state,
            [&] { return modbus_read_registers(context, 0, kRegisters, values.data()) == kRegisters; });
    modbus_close(context);
    modbus_free(context);
}

void BM_TModBusClient_Read125(benchmark::State& state) {
    ClientRead(state, 0);
}
void BM_Libmodbus_Read125(benchmark::State& state) {
    LibmodbusRead(state, 0);
}
void BM_TModBusClient_Delayed500(benchmark::State& state) {
    ClientRead(state, 500);
}
void BM_TModBusClient_Delayed500_BlockingHook(benchmark::State& state) {
    ClientRead(state, 500, THook::BlocksOnTheSocket);
}
void BM_TModBusClient_Delayed500_NoHook(benchmark::State& state) {
    ClientRead(state, 500, THook::None);
}
void BM_Libmodbus_Delayed500(benchmark::State& state) {
    LibmodbusRead(state, 500);
}

BENCHMARK(BM_TModBusClient_Read125)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_Libmodbus_Read125)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_TModBusClient_Delayed500)->Unit(benchmark::kMillisecond)->Iterations(6)->UseRealTime();
BENCHMARK(BM_TModBusClient_Delayed500_BlockingHook)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(6)
    ->UseRealTime();
BENCHMARK(BM_TModBusClient_Delayed500_NoHook)->Unit(benchmark::kMillisecond)->Iterations(6)->UseRealTime();
BENCHMARK(BM_Libmodbus_Delayed500)->Unit(benchmark::kMillisecond)->Iterations(6)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
