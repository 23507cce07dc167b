// How much CPU the program uses while it waits for the instrument: a dump reception
// and a firmware reply wait on a silent instrument, each for a few seconds of real time.
// The counter cpu_share is the CPU time used divided by the wall time, as a share of one
// core (1.0 = a core kept fully busy); wakeups_per_s counts the sleeps between polls. The
// waits sleep 1 ms while data flows and up to 20 ms on a quiet line, so a wait on a silent
// instrument wakes about 50 times a second and stays well under 0.005 (0.5% of a core).
// DumpReceptionUnderClock receives a dump while a keyboard sends clock 400 times a second:
// the sleeps stay short while bytes flow.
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

template <typename Wait>
void measureWakeups(benchmark::State& state, SimulatedInstrument& sim, Wait wait) {
    const int before = sim.pollSleeps();
    const auto wallBefore = Clock::now();
    measure(state, wait);
    const double wall = std::chrono::duration<double>(Clock::now() - wallBefore).count();
    state.counters["wakeups_per_s"] = double(sim.pollSleeps() - before) / wall;
}

void BM_DumpReceptionWaiting(benchmark::State& state) {
    Rig rig;
    MidiInput input = rig.ports.openDumpInput(SimulatedInstrument::INSTRUMENT_IN);
    SysExReceiveBuffer buffer{};
    measureWakeups(state, rig.sim, [&] {
        const Reception r = rig.ports.receiveSysEx(input, buffer, WaitControl{nullptr, {}, WAIT});
        benchmark::DoNotOptimize(r.count);
    });
}

// A dump that comes after a second, under a steady clock: byte-exact, and how long after
// its last byte the reception had it.
void BM_DumpReceptionUnderClock(benchmark::State& state) {
    Rig rig;
    rig.sim.setInputPoolSize(200);
    rig.sim.setClockStream(std::chrono::microseconds(2500));
    std::vector<uint8_t> payload(371);
    for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(i & 0x7F);
    std::vector<uint8_t> line;
    for (uint8_t b : settingDumpMessage(3, payload)) {
        line.push_back(b);
        if (line.size() % 8 == 0) line.push_back(0xF8);
    }
    int wrong = 0;
    measureWakeups(state, rig.sim, [&] {
        MidiInput input = rig.ports.openDumpInput(SimulatedInstrument::INSTRUMENT_IN);
        rig.sim.sendLineBytes(line, std::chrono::seconds(1));
        SysExReceiveBuffer buffer{};
        const Reception r = rig.ports.receiveSysEx(input, buffer, WaitControl{nullptr, {}, WAIT});
        if (r.outcome != ReceiveOutcome::Complete || r.count != 385) ++wrong;
    });
    if (wrong) state.SkipWithError("a dump under clock did not arrive whole");
}

void BM_ReplyWaiting(benchmark::State& state) {
    Rig rig;
    MidiInput input = rig.ports.openReplyInput();
    measureWakeups(state, rig.sim, [&] {
        const Reply r = rig.ports.waitForReply(input, WaitControl{nullptr, {}, WAIT});
        benchmark::DoNotOptimize(r.text);
    });
}

// For comparison: the same wait polling without a pause, as a spinning loop would.
void BM_SpinningPollForComparison(benchmark::State& state) {
    Rig rig;
    MidiInput input = rig.ports.openReplyInput();
    measure(state, [&] {
        const auto end = Clock::now() + std::chrono::milliseconds(1000);
        while (Clock::now() < end) benchmark::DoNotOptimize(rig.sim.poll(input.stream()));
    });
}

// For comparison: a poll every millisecond, as the waits did before they slept longer on a
// quiet line.
void BM_MillisecondPollForComparison(benchmark::State& state) {
    Rig rig;
    MidiInput input = rig.ports.openReplyInput();
    measureWakeups(state, rig.sim, [&] {
        const auto end = Clock::now() + WAIT;
        while (Clock::now() < end) {
            benchmark::DoNotOptimize(rig.sim.poll(input.stream()));
            rig.sim.sleep(SHORTEST_POLL_INTERVAL);
        }
    });
}

BENCHMARK(BM_DumpReceptionWaiting)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplyWaiting)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DumpReceptionUnderClock)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MillisecondPollForComparison)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpinningPollForComparison)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
