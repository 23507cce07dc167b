// A test's or benchmark's own world for one transfer: a scratch working folder (the
// library lives relative to it), the simulated instrument, the ports over it with the
// instrument chosen on both sides, and those ports installed as the program's.
#pragma once

#include "midi/midi_ports.h"
#include "support/simulated_instrument.h"
#include "support/temp_dir.h"

namespace testsupport {

struct SimulatedRig {
    SimulatedRig() { tonarix::chooseDevices(ports); }
    SimulatedRig(const SimulatedRig&) = delete;
    SimulatedRig& operator=(const SimulatedRig&) = delete;

    TempDir dir;
    ScopedCwd cwd{dir.path()};
    tonarix::SimulatedInstrument sim;
    tonarix::RecordingNotifier notifier;
    tonarix::MidiPorts ports{sim, notifier};
    tonarix::ScopedMidiPorts use{ports};
};

}  // namespace testsupport
