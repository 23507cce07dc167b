// Note names "C-2" … "G8" for MIDI notes 0–127: one table for the value fields,
// the editor's note list and the command-line tool.
#pragma once

#include <array>
#include <string>

namespace tonarix {

constexpr int NOTE_COUNT = 128;

// The name of a note, e.g. 0 -> "C-2", 60 -> "C3", 127 -> "G8"; empty outside 0–127.
const std::string& noteName(int note);
const std::array<std::string, NOTE_COUNT>& noteNames();

}  // namespace tonarix
