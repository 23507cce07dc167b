// A firmware update of a realistic 64 KB image against the simulated instrument, which
// acknowledges every header and block at once.
//
// FirmwareTransferRealTime runs the transfer in real time once and reports, beside the
// total wall time, what the pauses after the writes add up to and what the bytes alone
// need on a 31250-baud MIDI line (10 bits a byte), and the CPU the process used: the
// program sleeps through its pauses and between polls, so the CPU share stays small.
// The instrument answers each block once it has come over the line (its wire time after
// the write), late in the pause after it, as a real one does.
//
// FirmwareTransferUnderClockRealTime does the same while a keyboard on the line sends a
// timing clock 400 times a second and ALSA keeps at most 200 unread events for the
// program's input: the pauses keep reading the input, so no acknowledgement is lost and
// the update takes as long as on a quiet line (drops counts what the pool lost).
//
// WaitingForASilentInstrument waits three seconds for an acknowledgement that never
// comes and reports the CPU share of that wait.
//
// FirmwareTransferWork runs the same transfer on the simulator's virtual clock, where
// pauses and polls cost nothing: what is left is the program's own work per transfer
// (reading, packing once, framing the blocks, the port layer and the simulator).
//
// Run: build-*/bench/transfer_firmware_bench
#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "support/simulated_instrument.h"
#include "support/temp_dir.h"
#include "transfer/sendfile.h"

using namespace tonarix;

namespace {

constexpr std::size_t IMAGE_SIZE = 64 * 1024;

// A firmware-like image: mostly code-like bytes with all 8 bits in use.
void writeImage() {
    std::filesystem::create_directories("Korvo/bin");
    std::ofstream out("Korvo/bin/fw.bin", std::ios::binary);
    uint32_t x = 12345;
    for (std::size_t i = 0; i < IMAGE_SIZE; ++i) {
        x = x * 1103515245u + 12345u;
        out.put(static_cast<char>(x >> 16));
    }
}

struct Transfer {
    HandshakeResult result;
    std::size_t bytesOnLine = 0;
    double pauseSeconds = 0;
    int poolDrops = 0;
};

// The time a block of the transfer needs on the line.
constexpr std::chrono::microseconds BLOCK_WIRE_TIME = MIDI_BYTE_TIME * 1014;

Transfer runOnce(bool realTime, std::chrono::microseconds clockInterval = {}) {
    SimulatedInstrument sim;
    sim.setRealTime(realTime);
    sim.setAckDelay(BLOCK_WIRE_TIME);
    sim.setInputPoolSize(200);
    if (clockInterval.count() > 0) sim.setClockStream(clockInterval);
    RecordingNotifier notifier;
    MidiPorts ports(sim, notifier);
    chooseDevices(ports);
    std::atomic<bool> stop{false};
    FileSender sender(LibraryKind::Firmware, {"fw.bin"}, {sendSizeText(IMAGE_SIZE)});
    Transfer t;
    t.result = sender.runHandshakeTransfer(ports, stop);
    for (const SimSysEx& m : sim.received()) t.bytesOnLine += m.bytes.size();
    for (auto p : sim.pauses()) t.pauseSeconds += std::chrono::duration<double>(p).count();
    t.poolDrops = sim.poolDrops();
    return t;
}

void realTimeTransfer(benchmark::State& state, std::chrono::microseconds clockInterval) {
    testsupport::TempDir dir;
    testsupport::ScopedCwd cwd(dir.path());
    writeImage();
    Transfer last;
    double wall = 0, cpu = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = benchsupport::processCpuSeconds();
        last = runOnce(true, clockInterval);
        cpu += benchsupport::processCpuSeconds() - cpuStart;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!last.result.completed()) state.SkipWithError(last.result.message.c_str());
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["blocks"] = last.result.blocksTotal;
    state.counters["wall_s"] = wall / runs;
    state.counters["pauses_s"] = last.pauseSeconds;
    state.counters["line_s"] = static_cast<double>(last.bytesOnLine) * 10.0 / 31250.0;
    state.counters["cpu_s"] = cpu / runs;
    state.counters["cpu_pct"] = 100.0 * cpu / wall;
    state.counters["drops"] = last.poolDrops;
}

void BM_FirmwareTransferRealTime(benchmark::State& state) { realTimeTransfer(state, {}); }
BENCHMARK(BM_FirmwareTransferRealTime)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_FirmwareTransferUnderClockRealTime(benchmark::State& state) {
    realTimeTransfer(state, std::chrono::microseconds(2500));
}
BENCHMARK(BM_FirmwareTransferUnderClockRealTime)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_FirmwareTransferWork(benchmark::State& state) {
    testsupport::TempDir dir;
    testsupport::ScopedCwd cwd(dir.path());
    writeImage();
    int blocks = 0;
    for (auto _ : state) {
        const Transfer t = runOnce(false);
        if (!t.result.completed()) state.SkipWithError(t.result.message.c_str());
        blocks = t.result.blocksTotal;
    }
    state.counters["blocks"] = blocks;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(IMAGE_SIZE));
}
BENCHMARK(BM_FirmwareTransferWork)->Unit(benchmark::kMillisecond);

// The wait for an acknowledgement that does not come: the transfer sleeps between polls,
// so a waiting update costs next to no CPU until the user cancels it.
void BM_WaitingForASilentInstrument(benchmark::State& state) {
    testsupport::TempDir dir;
    testsupport::ScopedCwd cwd(dir.path());
    writeImage();
    double wall = 0, cpu = 0;
    for (auto _ : state) {
        SimulatedInstrument sim;
        sim.setRealTime(true);
        sim.setSilentAfter(0);
        RecordingNotifier notifier;
        MidiPorts ports(sim, notifier);
        chooseDevices(ports);
        std::atomic<bool> stop{false};
        std::thread cancel([&] {
            std::this_thread::sleep_for(std::chrono::seconds(3));
            stop = true;
        });
        FileSender sender(LibraryKind::Firmware, {"fw.bin"}, {""});
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = benchsupport::processCpuSeconds();
        const HandshakeResult r = sender.runHandshakeTransfer(ports, stop);
        cpu += benchsupport::processCpuSeconds() - cpuStart;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cancel.join();
        if (r.outcome != HandshakeOutcome::Cancelled) state.SkipWithError("the wait did not end with Cancel");
    }
    state.counters["wall_s"] = wall / static_cast<double>(state.iterations());
    state.counters["cpu_pct"] = 100.0 * cpu / wall;
}
BENCHMARK(BM_WaitingForASilentInstrument)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
