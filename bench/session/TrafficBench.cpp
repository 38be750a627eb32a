// The traffic monitor's recording:
//   BM_TrafficAppend        appending one entry of a 125-register reply (259 bytes) to a full ring
//                           of 100,000 such entries (target: under 1 us);
//   BM_TrafficFullRing      the heap a ring of 100,000 such entries holds (target: at most 40 MB);
//   BM_RecordingCost        a 125-register read on loopback from the libmodbus test server, with
//                           the recorder attached and without, alternating request by request in
//                           the same run: the median of each and the difference as a share of the
//                           round trip (target: at most 1%); and the recorder's own time per round
//                           trip (the five entries a read makes), measured on its own.

#include "BenchClient.h"
#include "LibModbusServer.h"
#include "ModBusClient.h"
#include "session/traffic/TrafficRecorder.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using namespace zq;
using Clock = std::chrono::steady_clock;

std::vector<std::uint8_t> Reply125() {
    std::vector<std::uint8_t> reply = {0, 1, 0, 0, 0, 253, 1, 3, 250};
    reply.resize(259, 0x5A);
    return reply;
}

TTrafficVerdict ReplyVerdict(std::span<const std::uint8_t> reply) {
    TTrafficVerdict verdict;
    verdict.RequestTid = 1;
    verdict.Function = 3;
    verdict.Count = 125;
    verdict.Registers = 125;
    verdict.RoundTripUs = 80;
    verdict.Bytes = reply;
    return verdict;
}

void BM_TrafficAppend(benchmark::State& state) {
    TTrafficRecorder recorder;
    const auto reply = Reply125();
    for (std::size_t i = 0; i < TTrafficRing::kDefaultCapacity; ++i)
        recorder.TrafficBytes(TTrafficDirection::Received, reply);
    for (auto _ : state)
        recorder.TrafficBytes(TTrafficDirection::Received, reply);
    state.counters["entries"] = static_cast<double>(recorder.Ring().Size());
}

void BM_TrafficFullRing(benchmark::State& state) {
    const auto reply = Reply125();
    for (auto _ : state) {
        const std::size_t before = mallinfo2().uordblks;
        auto recorder = std::make_unique<TTrafficRecorder>();
        for (std::size_t i = 0; i < TTrafficRing::kDefaultCapacity + 1000; ++i)
            recorder->TrafficBytes(TTrafficDirection::Received, reply);
        const std::size_t after = mallinfo2().uordblks;
        state.counters["heap_MB"] = static_cast<double>(after - before) / 1048576.0;
        state.counters["entries"] = static_cast<double>(recorder->Ring().Size());
    }
}

// The calling thread's CPU time: on a shared machine wall times carry other processes' work.
double ThreadCpuUs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_RecordingCost(benchmark::State& state) {
    constexpr int kRegisters = 125;
    zq::test::TLibModbusServer server(kRegisters);
    TModBusClient client;
    zq::test::ConnectBenchClient(client, server.Port());
    client.OnTimeOutWait = [](TModBusClient&) {};
    // A full ring, as after the first hour of polling: appends recycle its memory.
    TTrafficRecorder recorder;
    const auto fill = Reply125();
    for (std::size_t i = 0; i < TTrafficRing::kDefaultCapacity; ++i)
        recorder.TrafficBytes(TTrafficDirection::Received, fill);
    std::vector<std::uint16_t> values(kRegisters);
    std::vector<double> on;
    std::vector<double> off;
    double cpuOn = 0;
    double cpuOff = 0;
    bool record = false;
    for (auto _ : state) {
        record = !record;
        client.SetTrafficObserver(record ? &recorder : nullptr);
        const auto start = Clock::now();
        const double cpuStart = ThreadCpuUs();
        if (!client.ReadHoldingRegisters(0, kRegisters, values))
            state.SkipWithError("read failed");
        (record ? cpuOn : cpuOff) += ThreadCpuUs() - cpuStart;
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        (record ? on : off).push_back(us);
    }
    client.SetTrafficObserver(nullptr);

    // The recorder's own part of a read: request, reply, verdict, on a full ring.
    const std::vector<std::uint8_t> request = {0, 1, 0, 0, 0, 6, 1, 3, 0, 0, 0, 125};
    const auto reply = Reply125();
    constexpr int kOwn = 200000;
    const double ownStart = ThreadCpuUs();
    for (int i = 0; i < kOwn; ++i) {
        recorder.TrafficBytes(TTrafficDirection::Sent, request);
        recorder.TrafficBytes(TTrafficDirection::Received, reply);
        recorder.TrafficVerdict(ReplyVerdict(reply));
    }
    const double ownUs = (ThreadCpuUs() - ownStart) / kOwn;

    const double medianOn = Median(on);
    const double medianOff = Median(off);
    state.counters["rtt_off_us"] = medianOff;
    state.counters["rtt_on_us"] = medianOn;
    state.counters["on_vs_off_pct"] = 100.0 * (medianOn - medianOff) / medianOff;
    // CPU of the client's thread per read, and the recorder's CPU per read as a share of it.
    const double cpuPerReadOff = cpuOff / static_cast<double>(off.size());
    state.counters["cpu_off_us"] = cpuPerReadOff;
    state.counters["cpu_on_vs_off_pct"] =
        100.0 * (cpuOn / static_cast<double>(on.size()) - cpuPerReadOff) / cpuPerReadOff;
    state.counters["recorder_cpu_us"] = ownUs;
    state.counters["recorder_pct_of_rtt"] = 100.0 * ownUs / medianOff;
}

} // namespace

BENCHMARK(BM_TrafficAppend)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_TrafficFullRing)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RecordingCost)->Unit(benchmark::kMicrosecond)->Iterations(40000);

BENCHMARK_MAIN();
