// What the benchmark programs share: the process's CPU time, and the start of a benchmark
// program that needs a display (wxWidgets started, errors to stderr).
#pragma once

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>

namespace benchsupport {

// User and system CPU seconds of the whole process so far.
inline double processCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

}  // namespace benchsupport

#ifdef BENCH_WITH_WX
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

namespace benchsupport {

// main() of a benchmark program with windows: run it under tests/support/with-xvfb.sh.
inline int runWithDisplay(int argc, char** argv, const char* program) {
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "%s: no display (run it under tests/support/with-xvfb.sh)\n", program);
        return 1;
    }
    wxLog::SetActiveTarget(new wxLogStderr);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    wxEntryCleanup();
    return 0;
}

}  // namespace benchsupport
#endif
