// The program's MIDI driver over PortMidi.
#pragma once

#include <memory>

#include "midi/midi_driver.h"

namespace tonarix {
std::unique_ptr<MidiDriver> makePortMidiDriver();
}  // namespace tonarix
