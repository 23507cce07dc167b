// What the user is told when a transfer finds no MIDI port to use, and what to do
// about it. Every dialog that sends or receives says it the same way, so that the
// way out (the main window's "Device") is always named.
#pragma once

#include <string>

namespace tonarix {

// The two directions of MIDI traffic (also how the command line names its ports).
enum class PortSide { Input, Output };

enum class PortProblem {
    NotChosen,   // no port chosen in this run (the Device dialog was never opened)
    OpenFailed,  // a port was chosen but could not be opened (none there, gone, busy)
};

// "no MIDI output is open" / "the MIDI input could not be opened"
std::string portProblemText(PortSide side, PortProblem problem);

// The next step, for a dialog that sits over the main window; closeHow says how it is
// left, a message id ("close this window with \"Exit\""). Ends with a full stop.
std::string portAdvice(PortSide side, PortProblem problem, const std::string& closeHow);

// what (a message id with {problem}, "Nothing was sent: {problem}."), a line break, and
// the advice.
std::string portFailureText(const char* what, PortSide side, PortProblem problem,
                            const std::string& closeHow);

// Why a port could not be opened, naming it (no full stop):
//   MIDI_PORT_BUSY          "the MIDI output "X" is in use by another program (close it there ...)"
//   MIDI_PORT_NOT_PERMITTED "no permission to open the MIDI output "X" (check ...)"
//   MIDI_PORT_GONE          "the MIDI output "X" is not connected any more"
//   any other error         "the MIDI output "X" could not be opened (the library's text)"
std::string portOpenProblemText(PortSide side, const std::string& name, int error);
// True for the three errors above that have words of their own.
bool portOpenProblemIsKnown(int error);

// The text with its first letter in capitals (a phrase above at the start of a sentence).
std::string capitalised(std::string text);

// A port that left the system while a transfer used it: "the MIDI input "X" went away
// (unplugged or switched off)" (no full stop).
// sentenceStart: "The MIDI input ...".
std::string portWentAwayText(PortSide side, const std::string& name, bool sentenceStart = false);

}  // namespace tonarix
