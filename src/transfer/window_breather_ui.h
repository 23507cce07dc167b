// Lets the windows handle their events while a transfer waits on the GUI thread (repaints,
// a Cancel or Exit click), but not at every poll of the wait: a yield costs several times
// what a poll does, and yielding at every poll (up to 50 a second on a quiet line, 1000
// while data flows) would keep the editor's wait above half a percent of a core. A tenth of
// a second between yields is not felt as a delay of a click
// (bench/receive_wait_ui_bench.cpp).
#pragma once

#include <chrono>

namespace tonarix {

class WindowBreather {
public:
    static constexpr std::chrono::milliseconds INTERVAL{100};

    // Yields to the application's event loop when INTERVAL has passed since it last did
    // (or at once the first time); otherwise does nothing. Call it between polls.
    void operator()();

private:
    bool started_ = false;
    std::chrono::steady_clock::time_point last_{};
};

}  // namespace tonarix
