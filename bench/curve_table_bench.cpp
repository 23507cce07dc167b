// The curve editor recomputes the response table on every pointer move during a
// drag, up to four times a redraw (the current curve and three kept ones).
#include <benchmark/benchmark.h>

#include "curve/curve_model.h"

using namespace tonarix;

static void BM_ComputeResponseTable(benchmark::State& state) {
    const CurveKeyPoints source = BuiltinCurves[static_cast<std::size_t>(state.range(0))].points;
    ResponseTable table{};
    for (auto _ : state) {
        CurveKeyPoints points = source;
        computeResponseTable(points, table);
        benchmark::DoNotOptimize(table.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel(BuiltinCurves[static_cast<std::size_t>(state.range(0))].name);
}
BENCHMARK(BM_ComputeResponseTable)->DenseRange(0, static_cast<int>(BUILTIN_CURVE_COUNT) - 1);

// One redraw's worth: the current curve plus three shown kept curves.
static void BM_RedrawFourTables(benchmark::State& state) {
    const CurveKeyPoints curves[4] = {StartCurve, BuiltinCurves[0].points, BuiltinCurves[3].points,
                                      BuiltinCurves[9].points};
    ResponseTable table{};
    for (auto _ : state) {
        for (const auto& c : curves) {
            CurveKeyPoints points = c;
            computeResponseTable(points, table);
            benchmark::DoNotOptimize(table.data());
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RedrawFourTables);

BENCHMARK_MAIN();
