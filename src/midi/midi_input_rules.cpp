/*
 * Picks the bytes that matter out of packed four-byte input events and sets the sleep between
 * polls. The gatherer builds one message over many events, while replyMessageOf judges each event
 * alone.
 */
#include "midi/midi_input_rules.h"

#include <algorithm>

#include "midi/midi_driver.h"

namespace tonarix {

SysExGatherer::Step SysExGatherer::feed(uint32_t eventMessage, uint8_t* buffer, size_t capacity, size_t& count) {
    const uint8_t first = eventByte(eventMessage, 0);
    // Outside a SysEx message, an event led by a status byte is a message of its own.
    if (!inSysEx_ && (first & 0x80) && first != 0xF0 && first != 0xF7) return Step::More;
    for (int i = 0; i < 4; ++i) {
        const uint8_t b = eventByte(eventMessage, i);
        if (isRealTimeByte(b)) continue;
        if ((b & 0x80) && b != 0xF0 && b != 0xF7) break;
        // Tested after the skips above, so a clock byte arriving at a full buffer is not taken for
        // an overrun.
        if (count >= capacity) return Step::TooLong;
        buffer[count++] = b;
        // Never cleared again, so each message needs a new gatherer.
        if (b == 0xF0) inSysEx_ = true;
        if (b == 0xF7) return Step::Complete;
    }
    return Step::More;
}

std::optional<uint32_t> replyMessageOf(uint32_t eventMessage) {
    int start = 0;
    if (isRealTimeByte(eventByte(eventMessage, 0))) {
        // A real-time message, unless another message's status byte was packed behind it.
        start = -1;
        for (int i = 1; i < 4 && start < 0; ++i) {
            const uint8_t b = eventByte(eventMessage, i);
            if ((b & 0x80) && !isRealTimeByte(b)) start = i;
        }
        if (start < 0) return std::nullopt;
    }
    uint32_t message = 0;
    int taken = 0;
    // F8 90 3C 40 starts at index 1 and gives 0x403C90.
    for (int i = start; i < 4 && taken < 3; ++i) {
        const uint8_t b = eventByte(eventMessage, i);
        if (isRealTimeByte(b)) continue;
        message |= uint32_t(b) << (8 * taken++);
    }
    return message;
}

std::chrono::microseconds PollPacer::next() {
    // Zero means no sleep yet; the sleeps then run 1, 2, 4, 8, 16, 20, 20 ms.
    last_ = last_.count() == 0 ? SHORTEST_POLL_INTERVAL : std::min(last_ * 2, LONGEST_POLL_INTERVAL);
    return last_;
}

}  // namespace tonarix
