// What the setting checker and the sheet cost: the editor checks the setting after every
// change (a wheel step included) to keep the signs on the picture up to date, so a check
// must stay far below a frame; a sheet is made on a click and may take longer.
//
//     build/bench/setting_check_bench
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "model/device_setting.h"
#include "model/setting_check.h"
#include "sheet/sheet_content.h"
#include "sheet/sheet_render.h"

using namespace tonarix;

namespace {

// Something to check on every layer: two knobs alike, a sustain on a knob, all notes off.
DeviceSetting troubled() {
    DeviceSetting s = startupDefaultSetting();
    s.at(3, 1) = {KIND_CONTROLLER, 1, 74, 0};
    s.at(4, 2) = {KIND_CONTROLLER, 1, 64, 0};
    s.at(FIRST_BUTTON, 3) = {KIND_CONTROLLER, 1, 123, 0};
    return s;
}

void BM_CheckDefaults(benchmark::State& state) {
    const DeviceSetting s = startupDefaultSetting();
    for (auto _ : state) benchmark::DoNotOptimize(checkSetting(s));
}
BENCHMARK(BM_CheckDefaults);

void BM_CheckTroubled(benchmark::State& state) {
    const DeviceSetting s = troubled();
    for (auto _ : state) benchmark::DoNotOptimize(checkSetting(s));
}
BENCHMARK(BM_CheckTroubled);

void BM_Sheet(benchmark::State& state, SheetFormat format) {
    const SheetContent content = sheetContent(troubled(), "Live1", "2027-01-03");
    std::vector<std::uint8_t> bytes;
    for (auto _ : state) {
        renderSheet(content, format, SheetPaper::A4, bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK_CAPTURE(BM_Sheet, html, SheetFormat::Html)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Sheet, pdf, SheetFormat::Pdf)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Sheet, png, SheetFormat::Png)->Unit(benchmark::kMillisecond);

// The editor's preview of one page.
void BM_PreviewPage(benchmark::State& state) {
    const SheetContent content = sheetContent(troubled(), "Live1", "2027-01-03");
    for (auto _ : state) benchmark::DoNotOptimize(renderSheetPage(content, 1, SheetPaper::A4, 0.75));
}
BENCHMARK(BM_PreviewPage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
