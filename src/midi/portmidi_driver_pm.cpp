// The only file that includes portmidi.h.
#include "midi/portmidi_driver.h"

#include <portmidi.h>

namespace tonarix {
namespace {
class PortMidiDriver : public MidiDriver {};
}  // namespace

std::unique_ptr<MidiDriver> makePortMidiDriver() { return std::make_unique<PortMidiDriver>(); }
}  // namespace tonarix
