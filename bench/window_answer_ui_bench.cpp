// How fast the editor's window answers while it waits on the instrument: a thread of its
// own clicks into the dialog through the X server (XTest, a press of the left button on
// the dialog's background, where it does nothing) at irregular moments, and the dialog
// notes when the press reaches it. The answer time is that note minus the moment the
// click was sent, as a user's click would be answered.
//
// ReceiveWait: the Receive data dialog, Receive clicked, a silent instrument.
// FirmwareUpdate: the Send File dialog updating the simulated instrument with a 12 KB
// image in real time (most of an update is the pause after each block, while the block
// travels over the line); the instrument answers each block once it has come.
// Idle: the Receive data dialog doing nothing, for comparison (the toolkit's own time).
//
// Counters: answer_median_ms, answer_max_ms, clicks (the number answered), lost (clicks
// not answered within a second), cpu_share (the window's thread, the clicker left out;
// 0.005 = 0.5% of a core).
//
// Run under a display: tests/support/with-xvfb.sh build/bench/window_answer_ui_bench
#define BENCH_WITH_WX
#include "bench_support.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/timer.h>

#include <algorithm>
#include <cstdlib>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "support/gui_test_util.h"
#include "support/simulated_instrument.h"
#include "support/simulated_rig.h"
#include "support/temp_dir.h"
#include "transfer/receive_data_ui.h"
#include "transfer/sendfile_ui.h"

// Last: Xlib defines macros (Status, None) that the headers above use as names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

using namespace tonarix;
using Clock = std::chrono::steady_clock;

namespace {

// Two spots of the dialog that no control covers, in screen coordinates, far enough apart
// that clicks taking turns on them never make a double click.
std::vector<wxPoint> backgroundSpots(wxDialog& dialog) {
    std::vector<wxPoint> spots;
    const wxRect client(wxPoint(0, 0), dialog.GetClientSize());
    for (int y = client.y + 3; y < client.GetBottom() && spots.size() < 2; y += 4)
        for (int x = client.x + 3; x < client.GetRight() && spots.size() < 2; x += 4) {
            bool covered = false;
            for (wxWindow* child : dialog.GetChildren())
                if (child->IsShown() && child->GetRect().Inflate(2).Contains(x, y)) covered = true;
            if (covered) continue;
            if (spots.empty() || std::abs(spots[0].x - x) + std::abs(spots[0].y - y) > 20) spots.push_back({x, y});
        }
    while (spots.size() < 2) spots.push_back({1 + 30 * static_cast<int>(spots.size()), 1});
    for (wxPoint& p : spots) p = dialog.ClientToScreen(p);
    return spots;
}

double threadCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Clicks at the spot from a thread with its own display connection until stopped.
class Clicker {
public:
    explicit Clicker(wxDialog& dialog) : spots_(backgroundSpots(dialog)) {
        dialog.Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) {
            const long sent = sent_.load();
            if (sent == answered_.load()) return;
            answers_.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sentAt_).count());
            answered_.store(sent);
        });
    }
    ~Clicker() { stop(); }

    void start() {
        thread_ = std::thread([this] { run(); });
    }
    void stop() {
        stopping_ = true;
        if (thread_.joinable()) thread_.join();
    }
    std::vector<double> answers() const { return answers_; }
    long lost() const { return lost_; }

private:
    void run() {
        Display* display = XOpenDisplay(nullptr);
        if (!display) return;
        std::mt19937 random(7);
        std::uniform_int_distribution<int> gap(15, 60);
        for (std::size_t turn = 0; !stopping_; ++turn) {
            const wxPoint at = spots_[turn % spots_.size()];
            XTestFakeMotionEvent(display, -1, at.x, at.y, CurrentTime);
            XFlush(display);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            sentAt_ = Clock::now();
            const long n = sent_.load() + 1;
            sent_.store(n);
            XTestFakeButtonEvent(display, 1, True, CurrentTime);
            XFlush(display);
            const auto deadline = Clock::now() + std::chrono::seconds(1);
            while (answered_.load() != n && Clock::now() < deadline && !stopping_)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (answered_.load() != n) {
                // The last click may be cut short by the end of the run: that is no loss.
                if (!stopping_) ++lost_;
                answered_.store(n);
            }
            XTestFakeButtonEvent(display, 1, False, CurrentTime);
            XFlush(display);
            std::this_thread::sleep_for(std::chrono::milliseconds(gap(random)));
        }
        XCloseDisplay(display);
    }

    std::vector<wxPoint> spots_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::atomic<long> sent_{0}, answered_{0};
    Clock::time_point sentAt_;  // written before sent_ is raised, read after
    std::vector<double> answers_;
    long lost_ = 0;
};

void report(benchmark::State& state, const Clicker& clicker, double cpu, double wall) {
    std::vector<double> answers = clicker.answers();
    std::sort(answers.begin(), answers.end());
    if (answers.empty()) {
        state.SkipWithError("no click was answered");
        return;
    }
    state.counters["answer_median_ms"] = answers[answers.size() / 2];
    state.counters["answer_max_ms"] = answers.back();
    state.counters["clicks"] = static_cast<double>(answers.size());
    state.counters["lost"] = static_cast<double>(clicker.lost());
    state.counters["cpu_share"] = cpu / wall;
}

// Runs the dialog modally as the main window does; during runs the wait (it returns when
// the wait has ended) while the clicker clicks.
template <typename Run>
void measure(benchmark::State& state, wxDialog* dialog, Run during) {
    double cpu = 0, wall = 0;
    std::unique_ptr<Clicker> clicker;
    dialog->CallAfter([&] {
        guitest::pump(300);  // shown and painted
        clicker = std::make_unique<Clicker>(*dialog);
        clicker->start();
        const auto start = Clock::now();
        const double cpuStart = threadCpuSeconds();
        during();
        cpu = threadCpuSeconds() - cpuStart;
        wall = std::chrono::duration<double>(Clock::now() - start).count();
        clicker->stop();
        if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
    });
    dialog->ShowModal();
    if (clicker) report(state, *clicker, cpu, wall);
}

void pressOn(wxWindow* window, int id) {
    wxCommandEvent press(wxEVT_BUTTON, id);
    window->GetEventHandler()->ProcessEvent(press);
}

void BM_ReceiveWait(benchmark::State& state) {
    testsupport::SimulatedRig rig;
    rig.sim.setRealTime(true);
    for (auto _ : state) {
        auto* dialog = new ReceiveData(nullptr);
        wxTimer exit;
        exit.Bind(wxEVT_TIMER, [dialog](wxTimerEvent&) { pressOn(dialog, wxID_CANCEL); });
        measure(state, dialog, [&] {
            exit.StartOnce(static_cast<int>(state.range(0)));
            pressOn(dialog, ID_RD_RECEIVE);  // returns when Exit has ended the wait
        });
        dialog->Destroy();
        guitest::pump(50);
    }
}
BENCHMARK(BM_ReceiveWait)->Arg(5000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_FirmwareUpdate(benchmark::State& state) {
    testsupport::SimulatedRig rig;
    std::filesystem::create_directories("Korvo/bin");
    {
        std::ofstream out("Korvo/bin/fw.bin", std::ios::binary);
        for (int i = 0; i < 12 * 1024; ++i) out.put(static_cast<char>(i * 7 + 3));
    }
    rig.sim.setRealTime(true);
    rig.sim.setAckDelay(MIDI_BYTE_TIME * 1014);  // a block's time on the line
    for (auto _ : state) {
        SendRequest request;
        if (!requestLibrarySend(LibraryKind::Firmware, {"fw.bin"}, request)) state.SkipWithError("no request");
        auto* dialog = new Sendfile(nullptr, request);
        measure(state, dialog, [&] { pressOn(dialog, ID_SF_SEND); });  // returns when the update is done
        dialog->Destroy();
        guitest::pump(50);
    }
}
BENCHMARK(BM_FirmwareUpdate)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_Idle(benchmark::State& state) {
    for (auto _ : state) {
        auto* dialog = new ReceiveData(nullptr);
        measure(state, dialog, [&] {
            // The toolkit's own event loop, as an idle dialog runs it.
            wxEventLoop loop;
            wxTimer stop;
            stop.Bind(wxEVT_TIMER, [&loop](wxTimerEvent&) { loop.Exit(); });
            stop.StartOnce(static_cast<int>(state.range(0)));
            loop.Run();
        });
        dialog->Destroy();
        guitest::pump(50);
    }
}
BENCHMARK(BM_Idle)->Arg(5000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return benchsupport::runWithDisplay(argc, argv, "window_answer_ui_bench"); }
