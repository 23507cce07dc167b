// The narrow interface between the MIDI port layer and the MIDI library.
// Filled in with the port layer.
#pragma once

namespace tonarix {
class MidiDriver {
public:
    virtual ~MidiDriver() = default;
};
}  // namespace tonarix
