/*
 * Builds the 128 note names once, on first use, and hands out references into that table, or to an
 * empty string for a number outside it.
 */
#include "model/note_names.h"

namespace tonarix {

const std::array<std::string, NOTE_COUNT>& noteNames() {
    static const std::array<std::string, NOTE_COUNT> names = [] {
        static const char* const pitch[12] = {"C", "C#", "D", "D#", "E", "F",
                                              "F#", "G", "G#", "A", "A#", "B"};
        std::array<std::string, NOTE_COUNT> out;
        // For 61, 61 % 12 = 1 and 61 / 12 - 2 = 3 give "C#3".
        for (int n = 0; n < NOTE_COUNT; ++n) out[n] = std::string(pitch[n % 12]) + std::to_string(n / 12 - 2);
        return out;
    }();
    return names;
}

const std::string& noteName(int note) {
    static const std::string none;
    return (note >= 0 && note < NOTE_COUNT) ? noteNames()[note] : none;
}

}  // namespace tonarix
