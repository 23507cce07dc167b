// Listening in the main window against the simulated instrument in real time:
//  - Idle: the whole process's CPU while Listen is on and the instrument is silent, and
//    for comparison while it is off (cpu_share: CPU seconds over wall seconds, 0.002 =
//    0.2 % of a core);
//  - Latency: from a controller message's arrival on the input to its control lit on
//    screen (the field repainted), over messages that arrive at every phase of the
//    listening timer (latency_mean_ms, latency_max_ms).
// Each with the simulated instrument's arrival descriptor (descriptor:1, the path the
// PortMidi driver takes on ALSA: the editor waits on it, and a message after a quiet spell
// is read at once) and without (descriptor:0: the timer of LISTEN_TICK, as with a driver
// that offers none).
//
// Run under a display: tests/support/with-xvfb.sh build/bench/listen_ui_bench
#define BENCH_WITH_WX
#include "bench_support.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "app/listen_ui.h"
#include "app/tonarix_ui.h"
#include "model/setting_editor.h"
#include "model/sent_message.h"
#include "support/gui_test_util.h"
#include "support/simulated_instrument.h"
#include "support/temp_dir.h"
#include "app/assignment_panel_ui.h"
#include "app/picture_panel_ui.h"
#include "widgets/my_text_ctrl_ui.h"

using namespace tonarix;

namespace {

struct Editor {
    testsupport::TempDir dir;
    testsupport::ScopedCwd cwd{dir.path()};
    SimulatedInstrument sim;
    RecordingNotifier notifier;
    MidiPorts ports{sim, notifier};
    ScopedMidiPorts use{ports};
    Tonarix* window = nullptr;

    explicit Editor(bool descriptor) {
        sim.setRealTime(true);
        sim.setArrivalDescriptors(descriptor);
        window = new Tonarix(nullptr, ID_TONARIX, "Tonarix", wxDefaultPosition, wxSize(399, 98), Tonarix::STYLE);
        window->Show();
        guitest::waitFor([&] { return window->IsShownOnScreen(); });
        guitest::pump(300);
        chooseDevices(ports);
    }
    ~Editor() {
        window->Destroy();
        guitest::pump(50);
    }
    ListenUi& listen() { return window->listen(); }
};

// Runs the event loop as the program does (it sleeps until an event or a timer is due).
void runEventLoop(std::chrono::milliseconds length) {
    wxTimer stop;
    stop.Bind(wxEVT_TIMER, [](wxTimerEvent&) { wxEventLoopBase::GetActive()->ScheduleExit(); });
    stop.StartOnce(static_cast<int>(length.count()));
    wxEventLoop loop;
    loop.Run();
}

void BM_ListeningIdle(benchmark::State& state) {
    Editor editor(state.range(2) != 0);
    const bool listening = state.range(0) != 0;
    if (listening) editor.listen().setListening(true);
    runEventLoop(std::chrono::milliseconds(500));  // settled
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = benchsupport::processCpuSeconds();
        runEventLoop(std::chrono::milliseconds(state.range(1)));
        cpu += benchsupport::processCpuSeconds() - cpuStart;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["cpu_share"] = cpu / wall;
    editor.listen().setListening(false);
}
BENCHMARK(BM_ListeningIdle)
    ->ArgNames({"listening", "ms", "descriptor"})
    ->Args({0, 5000, 1})
    ->Args({1, 5000, 1})
    ->Args({1, 5000, 0})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_ArrivalToLitControl(benchmark::State& state) {
    const bool descriptor = state.range(0) != 0;
    Editor editor(descriptor);
    editor.listen().setListening(true);
    constexpr int K4 = 3;
    MyTextCtrl* field = editor.window->assignmentPanel().valueField(K4);
    const MessageKey k = sentBy(assignmentAt(editor.window->settingEditor().workingSetting(), {K4, 1}));
    double total = 0, longest = 0;
    int count = 0;
    for (auto _ : state) {
        // Let the light go out (and, with the descriptor, the ticks stop), then wait a
        // different part of a tick each time.
        runEventLoop(LIT_FOR + std::chrono::milliseconds(50 + count % 10));
        for (int i = 0; descriptor && !editor.listen().waitingForArrival() && i < 100; ++i)
            runEventLoop(std::chrono::milliseconds(10 + count % 10));
        if (descriptor && !editor.listen().waitingForArrival()) state.SkipWithError("the editor never waited");
        const wxColour before = field->GetBackgroundColour();
        const auto sent = std::chrono::steady_clock::now();
        editor.sim.sendShortMessage(static_cast<uint8_t>(0xB0 | (k.channel - 1)), static_cast<uint8_t>(k.number), 64);
        while (field->GetBackgroundColour() == before &&
               std::chrono::steady_clock::now() - sent < std::chrono::seconds(1))
            wxTheApp->Yield(true);
        field->Update();  // painted on screen
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count();
        total += ms;
        longest = std::max(longest, ms);
        ++count;
    }
    state.counters["latency_mean_ms"] = total / count;
    state.counters["latency_max_ms"] = longest;
}
BENCHMARK(BM_ArrivalToLitControl)
    ->ArgName("descriptor")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(50)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return benchsupport::runWithDisplay(argc, argv, "listen_ui_bench"); }
