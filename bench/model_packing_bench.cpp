// Packing speed: a firmware image of a few hundred kilobytes is packed once per
// transfer, a setting message on every save, send and load.
#include <benchmark/benchmark.h>

#include <random>

#include "model/setting_format.h"

using namespace tonarix;

namespace {

std::vector<std::uint8_t> randomBytes(std::size_t n) {
    // The fixed seed gives every run the same bytes, so timings stay comparable; the cast keeps
    // the low 8 bits of each draw, so bit 7 is often set.
    std::mt19937 rng(1);
    std::vector<std::uint8_t> b(n);
    for (auto& x : b) x = static_cast<std::uint8_t>(rng());
    return b;
}

void BM_Pack(benchmark::State& state) {
    const auto data = randomBytes(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(packSevenInEight(data));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
// 324 bytes is one raw setting image: 46 groups of 7 and a last one of 2, packed to 46 * 8 + 3 =
// 371 bytes.
BENCHMARK(BM_Pack)->Arg(324)->Arg(512 * 1024)->Arg(8 * 1024 * 1024);

void BM_Unpack(benchmark::State& state) {
    const auto packed = packSevenInEight(randomBytes(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(unpackEightInSeven(packed));
    // Counts unpacked bytes, not the larger packed input, so the rate compares directly with
    // BM_Pack.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Unpack)->Arg(324)->Arg(512 * 1024);

void BM_SettingMessageRoundTrip(benchmark::State& state) {
    const SettingImage image = settingImageOf(startupDefaultSetting());
    for (auto _ : state) {
        const auto message = buildSettingMessage(image);
        // A fresh zeroed image each pass, so its clearing is part of the measured time.
        SettingImage back{};
        benchmark::DoNotOptimize(settingImageFromMessage(message, back));
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(BM_SettingMessageRoundTrip);

}  // namespace

BENCHMARK_MAIN();
