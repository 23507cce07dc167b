// How long a setting and a 64 KB firmware image take at the default pace (whole messages)
// and at 256 bytes / 20 ms. The simulated instrument runs on its virtual clock and answers
// each firmware block once it has come over the line, so the time counted is the program's
// own: the pauses it keeps after and between the pieces, which is what a transfer takes on a
// real line (the bytes are on the line during those pauses). The counter transfer_s is that
// time for one transfer.
//
// Run: build/bench/output_pace_bench
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>

#include "midi/midi_ports.h"
#include "model/atomic_file.h"
#include "model/device_setting.h"
#include "model/setting_format.h"
#include "support/simulated_instrument.h"
#include "support/temp_dir.h"
#include "transfer/sendfile.h"

namespace {

using namespace tonarix;

constexpr std::size_t IMAGE_SIZE = 64 * 1024;

OutputPace paceOf(const benchmark::State& state) {
    return OutputPace{static_cast<size_t>(state.range(0)), std::chrono::milliseconds(state.range(1))};
}

void BM_SettingSend(benchmark::State& state) {
    const std::vector<uint8_t> message = buildSettingMessage(settingImageOf(startupDefaultSetting()), 3);
    double seconds = 0;
    for (auto _ : state) {
        SimulatedInstrument sim;
        RecordingNotifier notifier;
        MidiPorts ports(sim, notifier);
        chooseDevices(ports);
        ports.setOutputPace(paceOf(state));
        const auto start = sim.now();
        if (ports.sendSysExOnce(message, SETTING_FILE_PROFILE) != SendOutcome::Sent) state.SkipWithError("not sent");
        seconds = std::chrono::duration<double>(sim.now() - start).count();
    }
    state.counters["transfer_s"] = seconds;
}
BENCHMARK(BM_SettingSend)->Args({0, 0})->Args({256, 20})->Unit(benchmark::kMicrosecond);

void BM_Firmware64K(benchmark::State& state) {
    testsupport::TempDir dir;
    testsupport::ScopedCwd cwd(dir.path());
    std::vector<uint8_t> image(IMAGE_SIZE);
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 31 + (i >> 9));
    ensureFolderOf(sendFilePath(LibraryKind::Firmware, "fw.bin"));
    writeFileAtomically(sendFilePath(LibraryKind::Firmware, "fw.bin"), image);
    double seconds = 0;
    for (auto _ : state) {
        SimulatedInstrument sim;
        sim.setAckDelay(MIDI_BYTE_TIME * 1014);
        RecordingNotifier notifier;
        MidiPorts ports(sim, notifier);
        chooseDevices(ports);
        ports.setOutputPace(paceOf(state));
        std::atomic<bool> stop{false};
        FileSender sender(LibraryKind::Firmware, {"fw.bin"}, {sendSizeText(IMAGE_SIZE)});
        const auto start = sim.now();
        const HandshakeResult r = sender.runHandshakeTransfer(ports, stop);
        if (!r.completed()) state.SkipWithError(r.message.c_str());
        seconds = std::chrono::duration<double>(sim.now() - start).count();
    }
    state.counters["transfer_s"] = seconds;
}
BENCHMARK(BM_Firmware64K)->Args({0, 0})->Args({256, 20})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
