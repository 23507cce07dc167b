// What an import costs against the size of the library it goes into: 1000 setting files
// (or the number given as the second argument) dropped into a library of 0, 1000 and
// 10 000 settings, planned, checked for name clashes and written as the editor does it
// (app/library_exchange.h). The folder is listed once per import, so the time per file
// stays flat as the library grows; each file is written safely (a temporary file, fsync,
// rename), which is most of what is left.
//
//   build/bench/library_import_bench
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/library_exchange.h"
#include "model/atomic_file.h"
#include "model/device_setting.h"
#include "model/setting_format.h"
#include "support/temp_dir.h"

using namespace tonarix;
namespace fs = std::filesystem;

namespace {

void BM_ImportIntoLibrary(benchmark::State& state) {
    const int existing = static_cast<int>(state.range(0));
    const int imported = static_cast<int>(state.range(1));
    testsupport::TempDir dir;
    testsupport::ScopedCwd cwd(dir.path());
    const std::vector<std::uint8_t> message = buildSettingMessage(settingImageOf(startupDefaultSetting()));
    if (!ensureLibraryFolder(LibraryKind::Setting)) state.SkipWithError("no library folder");
    for (int i = 0; i < existing; ++i) writeFileAtomically(syxPath("old" + std::to_string(i) + ".syx"), message);
    fs::create_directories("in");
    std::vector<std::string> sources;
    for (int i = 0; i < imported; ++i) {
        sources.push_back("in/new" + std::to_string(i) + ".syx");
        writeFileAtomically(sources.back(), message);
    }
    for (auto _ : state) {
        const ImportPlan plan = planImport(sources);
        LibraryEntries entries;
        benchmark::DoNotOptimize(importClashCount(plan, entries));
        const ImportOutcome outcome = commitImport(plan, entries, [](const ImportItem&) { return ClashChoice::Skip; });
        if (outcome.written.size() != sources.size()) state.SkipWithError("not every file was written");
        state.PauseTiming();
        for (const auto& [kind, name] : outcome.written) fs::remove(libraryFilePath(kind, name));
        state.ResumeTiming();
    }
    // The wall time per imported file.
    state.counters["per_file"] = benchmark::Counter(static_cast<double>(imported) * static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ImportIntoLibrary)
    ->Args({0, 1000})
    ->Args({1000, 1000})
    ->Args({10000, 1000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
