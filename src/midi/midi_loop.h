// A MIDI loop that the chosen ports may form: the input and the output are one port of a
// loopback or a virtual cable ("Midi Through Port-0" both ways), so that what goes out
// comes straight back in, and anything that passes its input on to that output (a
// sequencer's "MIDI thru", a second program) sends it round again. The program itself
// never echoes what it hears; the device dialog and tonarix-cli warn once.
#pragma once

#include <string>

namespace tonarix {

// Whether the two chosen ports are such a loop: the same name, and a name that says
// loopback, through, virtual or cable. An instrument's own input and output share a name
// and are no loop.
bool formsMidiLoop(const std::string& inputName, const std::string& outputName);

// The warning, naming the port.
std::string midiLoopWarningText(const std::string& portName);

}  // namespace tonarix
