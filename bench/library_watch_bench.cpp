// What following the library folder costs: the main window takes one stat of the folder
// every half second and lists it again only when that stat says it changed. The listing
// it saves is measured beside it, for a folder of 1000 settings.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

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
BENCHMARK(BM_WatchTickUnchanged)->Arg(1000);

// The listing a changed folder costs instead.
void BM_ListingTheFolder(benchmark::State& state) {
    const Folder folder(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(listLibraryFolder(folder.path(), ".syx"));
}
BENCHMARK(BM_ListingTheFolder)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
