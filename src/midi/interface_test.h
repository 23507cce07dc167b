// "Test interface": with the output looped back to the input (a cable from the
// interface's MIDI Out to its MIDI In, or a loopback port such as Midi Through on both
// sides), a test SysEx carrying every 7-bit byte value is written in the output's pace
// and read back; the report says how many bytes were lost or changed and how fast they
// came back. The Device dialog and tonarix-cli selftest both run this.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "midi/midi_ports.h"

namespace tonarix {

// F0 7D (the ID for non-commercial use, which no instrument acts on), 00 01 ... 7F, F7:
// 131 bytes.
std::vector<uint8_t> interfaceTestMessage();

// How long the test waits for the message to come back.
constexpr std::chrono::milliseconds INTERFACE_TEST_WAIT{1500};

struct InterfaceTestResult {
    enum class Outcome {
        Passed,        // came back whole and unchanged
        Damaged,       // came back with bytes lost or changed
        NothingBack,   // nothing came back in INTERFACE_TEST_WAIT
        NotRun,        // a port could not be used: message says why
        Stopped,       // stopped by the user
    };
    Outcome outcome = Outcome::NotRun;
    size_t sent = 0;
    size_t received = 0;
    size_t lost = 0;
    size_t changed = 0;
    std::chrono::microseconds took{0};  // from the first byte written to the last one back
    std::string inputName, outputName;
    std::string message;  // the report, for the user (several lines)
};

// Bytes lost and changed between what was sent and what came back: a byte missing in
// the reply counts as lost (the reply catches up with the message after it), a byte in
// its place with another value as changed.
void compareLoopback(const std::vector<uint8_t>& sent, const std::vector<uint8_t>& got, size_t& lost,
                     size_t& changed);

// Runs the test on the chosen input and output of ports. control: Cancel and the window's
// events while it waits; its timeout is not used (INTERFACE_TEST_WAIT is).
InterfaceTestResult testInterface(MidiPorts& ports, const WaitControl& control = {});

}  // namespace tonarix
