// How a heard message is written: the tab-separated line of `tonarix-cli monitor`, the
// columns of the editor's monitor window and the quiet note under the picture
// ("K4 · layer 2 · CC 7 = 64"). One place for the words, so that the editor and the
// command line name a message alike.
#pragma once

#include <string>
#include <vector>

#include "midi/heard_message.h"
#include "model/sent_message.h"

namespace tonarix {

// --- the command line: note-on, note-off, cc, program, pitch-bend, channel-pressure,
// poly-pressure, sysex, clock, start, continue, stop, active-sensing, reset
// (system-common and real-time for the rest of the system messages).
const char* monitorKindWord(HeardKind kind);

// The controls as the command line lists them: "K4/2,K5/1", "Pitch Bend/-" for a control
// without layers, "-" for none.
std::string controlLayersWords(const std::vector<ControlLayer>& where);

// One line without its line feed: seconds (three decimals), channel ("03", "--"), kind,
// number ("-" where none; the byte count for SysEx), value ("-" where none), and with
// withControls the matching controls.
std::string monitorLine(double seconds, const HeardMessage& message, bool withControls,
                        const std::vector<ControlLayer>& controls);

// --- the editor: "Note on", "CC", "Pitch bend", "SysEx", "Clock", ... (message ids: tx() shows them)
const char* monitorKindName(HeardKind kind);
// The number with its name from the program's tables: "007 Channel Volume" for a
// controller, "C3" for a note (as the value fields name it), "001 GrandPno" for a
// program, "12 bytes: F0 00 20 63 ..." for SysEx; "" for a kind without a number.
std::string monitorNumberText(const HeardMessage& message);
// The value: "64", "-8192" for pitch bend, "" where none.
std::string monitorValueText(const HeardMessage& message);
// The matching controls in words: "K4 (layer 2)", "K4 (layers 1, 2), S1 (layer 3)",
// "Pitch Bend"; "" for none.
std::string controlsText(const std::vector<ControlLayer>& where);
// The message as the note under the picture says it: "CC 7 = 64", "Note C3 = 100",
// "Program 5", "Pitch bend = -120", "SysEx of 12 bytes".
std::string messageShortText(const HeardMessage& message);

}  // namespace tonarix
