// Lets the windows handle their events while a transfer waits on the GUI thread (repaints,
// a Cancel or Exit click), but not at every poll of the wait (a poll comes every
// millisecond): handling events that often costs more CPU than the wait itself.
#pragma once

#include <chrono>

namespace tonarix {

class WindowBreather {
public:
    static constexpr std::chrono::milliseconds INTERVAL{10};

    // Yields to the application's event loop when INTERVAL has passed since it last did
    // (or at once the first time); otherwise does nothing. Call it between polls.
    void operator()();

private:
    bool started_ = false;
    std::chrono::steady_clock::time_point last_{};
};

}  // namespace tonarix
