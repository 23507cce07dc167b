// What the curve editor costs: one canvas redraw (tables, grid, curves, markers and the
// copy to the screen) and the CPU the open editor uses while the user does nothing.
//
// Needs a display; run it in a private Xvfb:
//     tests/support/with-xvfb.sh build/bench/ccurve_redraw_ui_bench
// The idle measurement runs the real event loop for a few seconds and reports
// cpu_percent (user + system time over wall time, from getrusage) and the number of
// redraws that happened meanwhile.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/timer.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "curve/ccurve_ui.h"

using namespace tonarix;

namespace {

Ccurve* editorDialog = nullptr;

// Runs the event loop for a while, as the program's modal loop would.
void runEventLoop(std::chrono::milliseconds duration) {
    wxEventLoop loop;
    wxTimer stop;
    stop.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { loop.Exit(); });
    stop.StartOnce(static_cast<int>(duration.count()));
    loop.Run();
}

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + 1e-6 * (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// An editor with a dragged curve and `shown` kept curves on display.
void prepareEditor(int shown) {
    CurveEditor& e = editorDialog->editor();
    e.initialise();
    e.loadBuiltin(0);
    for (int k = 0; k < KEPT_CURVE_SLOTS; ++k) {
        e.loadBuiltin(k + 3);
        e.keep(k);
    }
    e.loadBuiltin(2);
    e.emptySlots();
    for (int k = 0; k < shown; ++k) {
        e.kept[k].points = BuiltinCurves[k + 3].points;
        e.kept[k].occupied = e.kept[k].shown = true;
    }
}

// The work without a window: the current table and one per shown slot.
void BM_PrepareScene(benchmark::State& state) {
    prepareEditor(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(editorDialog->editor().prepareRedraw());
}
BENCHMARK(BM_PrepareScene)->Arg(0)->Arg(3);

// Drawing into the off-screen bitmap: background, grid, curves, markers, polygon.
void BM_DrawOffscreen(benchmark::State& state) {
    prepareEditor(static_cast<int>(state.range(0)));
    const CanvasScene scene = editorDialog->editor().prepareRedraw();
    wxBitmap bitmap(CANVAS_WIDTH, CANVAS_HEIGHT, 24);
    const wxBitmap marker = keyPointMarkerBitmap();
    for (auto _ : state) {
        wxMemoryDC dc(bitmap);
        drawCurveCanvas(dc, scene, marker);
    }
}
BENCHMARK(BM_DrawOffscreen)->Arg(0)->Arg(3)->Unit(benchmark::kMicrosecond);

// One whole redraw as a drag step does it: tables, off-screen drawing, output column,
// and the copy to the shown canvas, painted at once.
void BM_RedrawCanvas(benchmark::State& state) {
    prepareEditor(static_cast<int>(state.range(0)));
    for (auto _ : state) editorDialog->redrawCanvas();
}
BENCHMARK(BM_RedrawCanvas)->Arg(0)->Arg(3)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The open editor left alone for three seconds.
void BM_IdleEditor(benchmark::State& state) {
    prepareEditor(3);
    editorDialog->redrawCanvas();
    runEventLoop(std::chrono::milliseconds(300));  // let the first paints settle
    for (auto _ : state) {
        const unsigned long redrawsBefore = editorDialog->redrawCount();
        const double cpuBefore = cpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        runEventLoop(std::chrono::seconds(3));
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        state.counters["cpu_percent"] = 100.0 * (cpuSeconds() - cpuBefore) / wall;
        state.counters["idle_redraws"] = static_cast<double>(editorDialog->redrawCount() - redrawsBefore);
    }
}
BENCHMARK(BM_IdleEditor)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    wxApp::SetInstance(new wxApp);
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv)) {
        std::fprintf(stderr, "cannot start wxWidgets (DISPLAY %s): run under tests/support/with-xvfb.sh\n",
                     std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "unset");
        return 1;
    }
    wxTheApp->CallOnInit();
    delete wxLog::SetActiveTarget(new wxLogStderr);

    // The editor lists the curve library of the working directory: use a scratch one.
    char scratch[] = "/tmp/ccurve-bench-XXXXXX";
    if (!mkdtemp(scratch) || chdir(scratch) != 0) {
        std::perror("scratch folder");
        return 1;
    }
    editorDialog = new Ccurve(nullptr);
    editorDialog->Show();
    runEventLoop(std::chrono::milliseconds(300));

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    editorDialog->Destroy();
    runEventLoop(std::chrono::milliseconds(50));
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    wxEntryCleanup();
    return 0;
}
