// How the program reads what arrives on a MIDI input: which bytes of an input event
// belong to the message being gathered, and how long a waiting input sleeps between polls.
//
// A real-time byte (F8-FF: clock, start, stop, active sensing ...) may stand anywhere in
// the MIDI stream, even inside a SysEx message or between the bytes of a note. PortMidi
// packs such a byte into the SysEx word it interrupts ("F8 01 06 15": a clock byte and
// three bytes of the dump). Both readers here skip real-time bytes wherever they stand;
// only a status byte of another message (80-EF, F1-F6) ends what is being gathered.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace tonarix {

// Gathers one SysEx message, event by event, into a caller's buffer.
//  - Before the F0, an event that starts with a status byte other than F0 or F7 is a
//    message of its own (a note, a controller, a real-time message) and is dropped whole;
//    data bytes there are stored for the caller to judge.
//  - A real-time byte is skipped wherever it stands in an event.
//  - Another status byte drops the rest of its event.
//  - The message is complete when an F7 is stored; nothing is stored past the buffer.
class SysExGatherer {
public:
    enum class Step {
        More,      // the event was taken; the message goes on
        Complete,  // an F7 was stored
        TooLong,   // the buffer is full and a further byte came: nothing was stored beyond it
    };
    Step feed(uint32_t eventMessage, uint8_t* buffer, size_t capacity, size_t& count);

private:
    bool inSysEx_ = false;  // an F0 was stored
};

// The message a reply wait sees in an input event, with real-time bytes taken out: the
// first three bytes that are left (status, data 1, data 2 for a note). Nothing for an
// event that carries only real-time traffic (a real-time byte followed by no status byte).
std::optional<uint32_t> replyMessageOf(uint32_t eventMessage);

// The sleeps between the polls of a waiting input.
//
// The input is opened with INPUT_BUFFER_SIZE (512) events, and ALSA's sequencer keeps
// 200 events for an input the program has not read yet. PortMidi drops the real-time
// bytes the program filters only when it reads, so they fill ALSA's pool as much as
// anything else. A DIN line at 31250 baud brings at most 3125 events a second (a
// real-time byte is an event of its own), but a USB interface delivers what its device
// sends: 20 000 clock bytes a second fill the 200 events in 10 ms, and what arrives then
// is lost, the bytes of a dump included. The sleep grows while nothing arrives, but never
// past LONGEST_POLL_INTERVAL = 4 ms, in which 80 such events come: less than half the
// pool, with room for a late wake-up. As soon as data flows the sleep is short again. A
// wait on a silent instrument thus wakes 250 times a second (well under 1 % of a core,
// docs/performance.md).
constexpr std::chrono::microseconds SHORTEST_POLL_INTERVAL{1'000};
constexpr std::chrono::microseconds LONGEST_POLL_INTERVAL{4'000};

class PollPacer {
public:
    // The sleep after a poll that found nothing: twice the last one, up to the longest.
    std::chrono::microseconds next();
    // Data arrived: the next sleep is the shortest again.
    void dataArrived() { last_ = std::chrono::microseconds{0}; }

private:
    std::chrono::microseconds last_{0};
};

}  // namespace tonarix
