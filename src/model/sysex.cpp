/*
 * Recognises the maker's messages and takes a run of bytes apart into SysEx messages, dropping
 * real-time bytes on the way. The splitter appends each finished message to the caller's vector
 * and stops at the first fault, returning its text.
 */
#include "model/sysex.h"

#include "model/message_text.h"

#include <algorithm>

namespace tonarix {

bool isKorvoMessage(const std::uint8_t* m, std::size_t n) {
    // The length test comes first: four bytes, F0 and the three identifier bytes, must exist
    // before they are read.
    return n >= MANUFACTURER_OFFSET + KORVO_MANUFACTURER.size() && m[0] == SYSEX_START &&
           std::equal(KORVO_MANUFACTURER.begin(), KORVO_MANUFACTURER.end(), m + MANUFACTURER_OFFSET);
}

std::vector<std::uint8_t> withoutRealTimeBytes(const std::uint8_t* bytes, std::size_t count) {
    std::vector<std::uint8_t> out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        if (!isRealTimeByte(bytes[i])) out.push_back(bytes[i]);
    return out;
}

std::string splitSysExMessages(const std::uint8_t* b, std::size_t n, std::vector<SysExMessage>& out) {
    std::size_t i = 0;
    while (i < n) {
        if (isRealTimeByte(b[i])) {
            ++i;
            continue;
        }
        if (b[i] != SYSEX_START) return fill(tx("byte {offset} lies outside any system exclusive message"), {{"offset", std::to_string(i)}});
        SysExMessage m;
        m.offset = i;
        m.bytes.push_back(SYSEX_START);
        std::size_t end = i + 1;
        for (; end < n; ++end) {
            if (isRealTimeByte(b[end])) continue;
            if (b[end] >= 0x80) break;
            m.bytes.push_back(b[end]);
        }
        if (end == n || b[end] != SYSEX_END)
            return fill(tx("the message at byte {offset} is cut short (it does not end with F7)"),
                        {{"offset", std::to_string(i)}});
        m.bytes.push_back(SYSEX_END);
        out.push_back(std::move(m));
        // Goes on behind the F7: F0 00 F8 20 F7 at offset 0 is stored as F0 00 20 F7, and the next
        // search starts at 5.
        i = end + 1;
    }
    return {};
}

}  // namespace tonarix
