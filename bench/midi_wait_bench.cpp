// How much CPU the program uses while it waits for the instrument: a dump reception
// and a firmware reply wait on a silent instrument, each for a few seconds of real time.
// The counter cpu_share is the CPU time used divided by the wall time, as a share of one
// core (1.0 = a core kept fully busy). A wait that sleeps between polls stays near 0.01.
//
// Run: build-<name>/bench/midi_wait_bench
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>

#include "midi/midi_ports.h"
#include "support/simulated_instrument.h"

namespace {

using namespace tonarix;
using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds WAIT{3000};

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Rig {
    Rig() {
        sim.setRealTime(true);
        sim.setSilentAfter(0);
        chooseDevices(ports);
    }
    SimulatedInstrument sim;
    RecordingNotifier notifier;
    MidiPorts ports{sim, notifier};
};

template <typename Wait>
void measure(benchmark::State& state, Wait wait) {
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        const double cpuBefore = cpuSeconds();
        const auto wallBefore = Clock::now();
        wait();
        cpu += cpuSeconds() - cpuBefore;
        wall += std::chrono::duration<double>(Clock::now() - wallBefore).count();
    }
    state.counters["cpu_share"] = cpu / wall;
    state.counters["wait_s"] = wall / double(state.iterations());
}

void BM_DumpReceptionWaiting(benchmark::State& state) {
    Rig rig;
    MidiInput input = rig.ports.openDumpInput(SimulatedInstrument::INSTRUMENT_IN);
    SysExReceiveBuffer buffer{};
    measure(state, [&] {
        const Reception r = rig.ports.receiveSysEx(input, buffer, WaitControl{nullptr, {}, WAIT});
        benchmark::DoNotOptimize(r.count);
    });
}

void BM_ReplyWaiting(benchmark::State& state) {
    Rig rig;
    MidiInput input = rig.ports.openReplyInput(nullptr);
    measure(state, [&] {
        const Reply r = rig.ports.waitForReply(input, WaitControl{nullptr, {}, WAIT});
        benchmark::DoNotOptimize(r.text);
    });
}

// For comparison: the same wait polling without a pause, as a spinning loop would.
void BM_SpinningPollForComparison(benchmark::State& state) {
    Rig rig;
    MidiInput input = rig.ports.openReplyInput(nullptr);
    measure(state, [&] {
        const auto end = Clock::now() + std::chrono::milliseconds(1000);
        while (Clock::now() < end) benchmark::DoNotOptimize(rig.sim.poll(input.stream()));
    });
}

BENCHMARK(BM_DumpReceptionWaiting)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplyWaiting)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpinningPollForComparison)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
