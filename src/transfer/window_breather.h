// Lets a window handle its events while a transfer waits on the GUI thread, but not at
// every poll of the wait (a poll comes every millisecond): handling events that often
// costs more CPU than the wait itself.
#pragma once

#include <chrono>

namespace tonarix {

class WindowBreather {
public:
    static constexpr std::chrono::milliseconds INTERVAL{10};

    // Calls handleEvents when INTERVAL has passed since it last did (or at once the first
    // time); otherwise does nothing.
    template <class F>
    void operator()(F&& handleEvents) {
        const auto now = std::chrono::steady_clock::now();
        if (started_ && now - last_ < INTERVAL) return;
        started_ = true;
        last_ = now;
        handleEvents();
    }

private:
    bool started_ = false;
    std::chrono::steady_clock::time_point last_{};
};

}  // namespace tonarix
