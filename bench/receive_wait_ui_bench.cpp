// The editor waiting for a dump: the Receive data dialog on a real display, Receive
// clicked, and a silent instrument until Exit (after 3 and after 20 seconds). The wait
// sleeps between polls and lets the window handle its events after each sleep; cpu_share
// is the CPU the whole process used divided by the wall time (0.005 = 0.5% of a core).
// The start of a wait repaints the dialog once (new texts, buttons greyed) at a cost of a
// few tens of milliseconds; steady_share is the share between the two waits, the cost of
// waiting itself.
//
// Run under a display: tests/support/with-xvfb.sh build/bench/receive_wait_ui_bench
#define BENCH_WITH_WX
#include "bench_support.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/timer.h>

#include <chrono>
#include <cstdio>

#include "support/gui_test_util.h"
#include "support/simulated_instrument.h"
#include "support/simulated_rig.h"
#include "support/temp_dir.h"
#include "transfer/receive_data_ui.h"

using namespace tonarix;

namespace {

void BM_ReceiveDialogWaiting(benchmark::State& state) {
    testsupport::SimulatedRig rig;
    rig.sim.setRealTime(true);
    double cpu = 0, wall = 0;
    const int waitMs = static_cast<int>(state.range(0));
    const bool receiving = state.range(1) != 0;
    for (auto _ : state) {
        // As the main window runs it: modal. Receive is clicked once the dialog runs, Exit
        // some seconds later; without Receive the dialog just sits there as long.
        auto* dialog = new ReceiveData(nullptr);
        wxTimer exit;
        exit.Bind(wxEVT_TIMER, [dialog](wxTimerEvent&) {
            wxCommandEvent press(wxEVT_BUTTON, wxID_CANCEL);
            dialog->GetEventHandler()->ProcessEvent(press);
        });
        double cpuStart = 0;
        std::chrono::steady_clock::time_point start;
        dialog->CallAfter([&] {
            guitest::pump(300);  // shown and painted
            exit.StartOnce(waitMs);
            start = std::chrono::steady_clock::now();
            cpuStart = benchsupport::processCpuSeconds();
            if (!receiving) return;
            wxCommandEvent receive(wxEVT_BUTTON, ID_RD_RECEIVE);
            dialog->GetEventHandler()->ProcessEvent(receive);  // returns when the wait has ended
        });
        dialog->ShowModal();
        cpu += benchsupport::processCpuSeconds() - cpuStart;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        dialog->Destroy();
        guitest::pump(50);
    }
    state.counters["cpu_share"] = cpu / wall;
    state.counters["wait_s"] = wall / static_cast<double>(state.iterations());
    // The marginal share against the shorter run of the same kind measured just before.
    static double shortCpu = 0, shortWall = 0;
    if (shortWall > 0 && wall > shortWall) state.counters["steady_share"] = (cpu - shortCpu) / (wall - shortWall);
    shortCpu = cpu;
    shortWall = wall;
}
BENCHMARK(BM_ReceiveDialogWaiting)->Args({3000, 0})->Args({20000, 0})->Args({3000, 1})->Args({20000, 1})->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return benchsupport::runWithDisplay(argc, argv, "receive_wait_ui_bench"); }
