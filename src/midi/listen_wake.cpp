#include "midi/listen_wake.h"

namespace tonarix {

void ListenWake::woken(Clock::time_point now) {
    lastArrival_ = now;
    cleared_ = false;
    waiting_ = false;
}

ListenWake::Next ListenWake::afterRead(Clock::time_point now, bool heard, bool canWait, bool busy) {
    if (heard) woken(now);
    waiting_ = false;
    // Without a descriptor (none offered, or the input is closed: paused, lent to a
    // transfer, gone) only ticks notice anything, the reopening included.
    if (!canWait || busy || now - lastArrival_ < LISTEN_LINGER) return Next::Tick;
    if (!cleared_) {
        // What came between the last read and the clear is read next; what comes after
        // the clear wakes the descriptor again.
        cleared_ = true;
        return Next::ClearAndRead;
    }
    waiting_ = true;
    return Next::Wait;
}

}  // namespace tonarix
