#include "midi/interface_test.h"

#include <algorithm>
#include <cstdio>

#include "midi/output_pace.h"
#include "midi/port_advice.h"

namespace tonarix {

std::vector<uint8_t> interfaceTestMessage() {
    std::vector<uint8_t> m{0xF0, 0x7D};
    for (int b = 0; b < 0x80; ++b) m.push_back(static_cast<uint8_t>(b));
    m.push_back(0xF7);
    return m;
}

void compareLoopback(const std::vector<uint8_t>& sent, const std::vector<uint8_t>& got, size_t& lost,
                     size_t& changed) {
    lost = 0;
    changed = 0;
    size_t i = 0, j = 0;
    while (i < sent.size() && j < got.size()) {
        if (sent[i] == got[j]) {
            ++i, ++j;
        } else if (i + 1 < sent.size() && sent[i + 1] == got[j]) {
            ++lost, ++i;  // a byte dropped: the reply goes on with the next one
        } else {
            ++changed, ++i, ++j;
        }
    }
    lost += sent.size() - i;
}

namespace {

std::string quoted(const std::string& name) { return "\"" + name + "\""; }

}  // namespace

InterfaceTestResult testInterface(MidiPorts& ports, const WaitControl& control) {
    InterfaceTestResult r;
    const std::vector<uint8_t> message = interfaceTestMessage();
    r.sent = message.size();
    MidiInput input = ports.openReplyInput();
    r.inputName = ports.lastPortName(PortSide::Input);
    if (!input) {
        r.message = input.status() == MidiInput::Status::NoDevice
                        ? "No MIDI input is chosen: choose the port the output is looped back to."
                        : capitalised(portOpenProblemText(PortSide::Input, input.portName(), input.openError())) + ".";
        return r;
    }
    const std::chrono::microseconds start = ports.driver().now();
    const SendOutcome sent = ports.sendSysExOnce(message, SETTING_FILE_PROFILE);
    r.outputName = ports.lastPortName(PortSide::Output);
    if (sent != SendOutcome::Sent) {
        r.message = sent == SendOutcome::NoDevice ? "No MIDI output is chosen."
                    : sent == SendOutcome::Lost
                        ? portWentAwayText(PortSide::Output, r.outputName, true) + " during the test."
                        : capitalised(portOpenProblemText(PortSide::Output, r.outputName, ports.lastOpenError())) + ".";
        return r;
    }
    SysExReceiveBuffer buffer{};
    WaitControl wait = control;
    wait.timeout = INTERFACE_TEST_WAIT;
    const Reception got = ports.receiveSysEx(input, buffer, wait);
    r.took = ports.driver().now() - start;
    // What came before the F0 is not the test's.
    const uint8_t* end = buffer.data() + got.count;
    const uint8_t* begin = std::find(static_cast<const uint8_t*>(buffer.data()), end, uint8_t{0xF0});
    const std::vector<uint8_t> back(begin, end);
    r.received = back.size();
    const std::string pace = describePace(ports.paceFor(r.outputName));
    const std::string route = quoted(r.outputName) + " to " + quoted(r.inputName);
    if (got.outcome == ReceiveOutcome::Stopped) {
        r.outcome = InterfaceTestResult::Outcome::Stopped;
        r.message = "The test was stopped.";
        return r;
    }
    if (back.empty()) {
        r.outcome = InterfaceTestResult::Outcome::NothingBack;
        r.message = "Nothing came back from " + route + " within " +
                    std::to_string(INTERFACE_TEST_WAIT.count() / 1000.0).substr(0, 3) +
                    " s.\nThat is expected unless the output is looped back to the input: connect the interface's "
                    "MIDI Out to its MIDI In with a cable (or choose a loopback port such as \"Midi Through\" on "
                    "both sides) and test again. The instrument itself does not answer this message.";
        return r;
    }
    compareLoopback(message, back, r.lost, r.changed);
    r.outcome = r.lost == 0 && r.changed == 0 ? InterfaceTestResult::Outcome::Passed
                                              : InterfaceTestResult::Outcome::Damaged;
    const double seconds = std::max(1e-6, std::chrono::duration<double>(r.took).count());
    char rate[160];
    std::snprintf(rate, sizeof rate, "%zu of %zu bytes came back in %.0f ms (%.0f bytes/s, sent in %s).", r.received,
                  r.sent, seconds * 1000, static_cast<double>(r.received) / seconds, pace.c_str());
    r.message = "Loop test from " + route + ": " + rate + "\n";
    if (r.outcome == InterfaceTestResult::Outcome::Passed) {
        r.message += "No byte was lost or changed.";
    } else {
        r.message += std::to_string(r.lost) + " bytes lost, " + std::to_string(r.changed) +
                     " changed. The interface drops or garbles SysEx at this pace: try smaller pieces or a longer "
                     "pause (Advanced, in the Device dialog) and test again.";
    }
    return r;
}

}  // namespace tonarix
