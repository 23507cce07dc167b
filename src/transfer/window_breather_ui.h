// Lets the windows handle their events while a transfer waits on the GUI thread (repaints,
// a Cancel or Exit click, a key). The waits call it between their polls and the pauses
// after writes between their sleeps, at most LONGEST_POLL_INTERVAL (4 ms) apart, so a
// click is answered within a few milliseconds (at most 20 ms is the goal). A yield costs several times what a poll does, so it
// yields only when the window has events waiting, and asks that at most every
// CHECK_SPACING: while data flows the polls come every millisecond, and asking at each
// would cost more than the wait itself (bench/window_answer_ui_bench.cpp,
// bench/receive_wait_ui_bench.cpp).
#pragma once

#include <chrono>

namespace tonarix {

class WindowBreather {
public:
    static constexpr std::chrono::milliseconds CHECK_SPACING{4};

    // Yields to the application's event loop when events are waiting for it (or when there
    // is no telling: no event loop runs); asks at most every CHECK_SPACING. Call it between
    // polls.
    void operator()();

private:
    bool started_ = false;
    std::chrono::steady_clock::time_point last_{};
};

}  // namespace tonarix
