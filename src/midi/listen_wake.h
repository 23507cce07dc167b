// When a listener reads its input: on a timer while the instrument plays, not at all while
// it is silent and the input can wake the program on arrival (MidiDriver::arrivalDescriptor).
//
// A silent instrument read from a 10 ms timer wakes the program 100 times a second for
// nothing. With an arrival descriptor the owner instead waits on it in its main loop
// (or poll(2)). An arrival clears the descriptor and reads at once; then reads go on
// every tick while messages keep coming and for LISTEN_LINGER after the last one, which
// also covers the descriptor waking a moment before the stream's own queue holds the
// event, and keeps reading while something still changes on ticks (a control that is
// still lit). Only then does the owner go back to waiting, in an order that loses
// nothing: clear the descriptor, read once more, and wait only when that read found
// nothing (what arrives after the clear makes the descriptor readable again).
//
// Typical use (the editor's Listen):
//     woken by the descriptor:  wake.woken(now); then read as a tick does
//     after every read:         switch (wake.afterRead(now, heard, canWait, busy)) ...
#pragma once

#include <chrono>

#include "midi/midi_ports.h"

namespace tonarix {

// How long reads go on after the last arrival. Longer than a lit control stays lit, so
// that it goes out on a tick, and than INPUT_LOST_AFTER (midi_ports.h), so that an input
// that fails after a wake-up (its port went away: the announcement wakes it) is read
// long enough to be called lost.
constexpr std::chrono::milliseconds LISTEN_LINGER{500};
static_assert(LISTEN_LINGER > INPUT_LOST_AFTER, "a failing input is read until it is lost");

class ListenWake {
public:
    using Clock = std::chrono::steady_clock;

    enum class Next {
        Tick,          // read again at the next tick
        ClearAndRead,  // clear the descriptor, read at once, and ask again
        Wait,          // stop the ticks and wait on the descriptor
    };

    // The descriptor woke the owner: it reads now and ticks for LISTEN_LINGER at least.
    void woken(Clock::time_point now);
    // After each read. heard: the read found messages (or anything to show). canWait: the
    // input is open and has an arrival descriptor. busy: the owner still has work on ticks.
    Next afterRead(Clock::time_point now, bool heard, bool canWait, bool busy);
    bool waiting() const { return waiting_; }

private:
    Clock::time_point lastArrival_{};
    bool cleared_ = false;  // the descriptor was cleared since the last arrival
    bool waiting_ = false;
};

}  // namespace tonarix
