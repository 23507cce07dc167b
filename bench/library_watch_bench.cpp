// What following the library folder costs: the main window takes one stat of the folder
// every half second and lists it again only when that stat says it changed. The listing
// it saves is measured beside it, for folders of 1000 and 10 000 settings.
//
//   build/bench/library_watch_bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "model/library_files.h"

using namespace tonarix;
namespace fs = std::filesystem;

namespace {

// A folder of n small ".syx" files, made once per run and removed at the end.
class Folder {
public:
    explicit Folder(int n) {
        char pattern[] = "/tmp/tonarix-watch-XXXXXX";
        path_ = mkdtemp(pattern) ? pattern : "";
        for (int i = 0; i < n; ++i) std::ofstream(path_ + "/s" + std::to_string(i) + ".syx") << "x";
        // Old enough that the time resolution's rule no longer asks for a new listing.
        fs::last_write_time(path_, fs::file_time_type::clock::now() - std::chrono::hours(1));
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// One tick of the watch over an unchanged folder: a stat and the comparison.
void BM_WatchTickUnchanged(benchmark::State& state) {
    const Folder folder(static_cast<int>(state.range(0)));
    FolderStamp listed = stampFolder(folder.path());
    // The stamp of a listing made long after the folder's last change.
    listed.takenNs += FOLDER_TIME_RESOLUTION_NS * 3600;
    for (auto _ : state) {
        const FolderStamp now = stampFolder(folder.path());
        benchmark::DoNotOptimize(folderMayHaveChanged(listed, now));
    }
}
BENCHMARK(BM_WatchTickUnchanged)->Arg(1000)->Arg(10000);

// What activating the main window costs over an unchanged folder: the list's stamp
// (ListedFolder) asks one stat whether to list again. The folder's last change must lie
// further back than the time resolution, so the run waits that long once.
void BM_ActivationUnchanged(benchmark::State& state) {
    const Folder folder(static_cast<int>(state.range(0)));
    std::this_thread::sleep_for(std::chrono::nanoseconds(FOLDER_TIME_RESOLUTION_NS) + std::chrono::milliseconds(100));
    ListedFolder listed;
    listed.listing(folder.path());
    benchmark::DoNotOptimize(listLibraryFolder(folder.path(), ".syx"));
    for (auto _ : state)
        if (listed.mayHaveChanged(folder.path())) state.SkipWithError("an unchanged folder would be listed again");
}
BENCHMARK(BM_ActivationUnchanged)->Arg(10000);

// The listing a changed folder costs instead.
void BM_ListingTheFolder(benchmark::State& state) {
    const Folder folder(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(listLibraryFolder(folder.path(), ".syx"));
}
BENCHMARK(BM_ListingTheFolder)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
