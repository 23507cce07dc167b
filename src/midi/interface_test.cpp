/*
 * Sends a known SysEx message out, reads back what a loopback returns, and compares the two byte
 * by byte. The test runs in one pass: open the input, send, receive, drop what came before the F0,
 * compare, then write the report. Each step that fails returns early with its own message, and the
 * outcome stays NotRun unless the receiving step was reached. The result carries the counts, the
 * time and the finished text, so a caller has nothing left to work out.
 */
#include "midi/interface_test.h"

#include <algorithm>
#include <cstdio>

#include "midi/output_pace.h"
#include "midi/port_advice.h"
#include "model/message_text.h"

namespace tonarix {

std::vector<uint8_t> interfaceTestMessage() {
    std::vector<uint8_t> m{0xF0, 0x7D};
    // Values stop at 7F because a byte with its top bit set would not be data inside a SysEx.
    // Neighbouring bytes of the whole message always differ, which compareLoopback needs to tell a
    // dropped byte from a matching one.
    for (int b = 0; b < 0x80; ++b) m.push_back(static_cast<uint8_t>(b));
    m.push_back(0xF7);
    return m;
}

// Walks both sequences together and looks one sent byte ahead at a mismatch. With 1 2 3 4 sent and
// 1 3 4 back, the 2 does not match but the next sent byte does, so one is lost and the rest lines
// up again. With 1 9 3 4 back, neither matches, so one is changed and both sides move on.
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
    // Whatever was sent after the reply ran out is lost too: if the first 100 of 131 bytes come
    // back intact, this adds 31.
    lost += sent.size() - i;
}

namespace {

// Rounds to the nearest whole number, so 49.6 becomes "50"; std::to_string would print six
// decimals.
std::string whole(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", value);
    return text;
}

}  // namespace

InterfaceTestResult testInterface(MidiPorts& ports, const WaitControl& control) {
    InterfaceTestResult r;
    const std::vector<uint8_t> message = interfaceTestMessage();
    r.sent = message.size();
    // The input is opened before anything is sent, so that it is already listening when the
    // loopback returns the first bytes.
    MidiInput input = ports.openReplyInput();
    r.inputName = ports.lastPortName(PortSide::Input);
    if (!input) {
        r.message = input.status() == MidiInput::Status::NoDevice
                        ? tx("No MIDI input is chosen: choose the port the output is looped back to.")
                        : capitalised(portOpenProblemText(PortSide::Input, input.portName(), input.openError())) + ".";
        return r;
    }
    // Taken before the send, so the measured time and the rate include the writing and its pauses.
    const std::chrono::microseconds start = ports.driver().now();
    const SendOutcome sent = ports.sendSysExOnce(message, SETTING_FILE_PROFILE);
    r.outputName = ports.lastPortName(PortSide::Output);
    if (sent != SendOutcome::Sent) {
        r.message = sent == SendOutcome::NoDevice ? tx("No MIDI output is chosen.")
                    : sent == SendOutcome::Lost
                        // TRANSLATORS: {problem} is "The MIDI output "NAME" went away (unplugged or switched off)".
                        ? fill(tx("{problem} during the test."),
                               {{"problem", portWentAwayText(PortSide::Output, r.outputName, true)}})
                        : capitalised(portOpenProblemText(PortSide::Output, r.outputName, ports.lastOpenError())) + ".";
        return r;
    }
    SysExReceiveBuffer buffer{};
    WaitControl wait = control;
    // The caller's way to cancel is kept in the copy; only the timeout is replaced.
    wait.timeout = INTERFACE_TEST_WAIT;
    const Reception got = ports.receiveSysEx(input, buffer, wait);
    r.took = ports.driver().now() - start;
    // What came before the F0 is not the test's.
    const uint8_t* end = buffer.data() + got.count;
    // When no F0 is found this equals the end, so back is empty and stray bytes alone count as
    // nothing back. The cast gives both iterators the same const type, which std::find requires.
    const uint8_t* begin = std::find(static_cast<const uint8_t*>(buffer.data()), end, uint8_t{0xF0});
    const std::vector<uint8_t> back(begin, end);
    r.received = back.size();
    const std::string pace = describePace(ports.paceFor(r.outputName));
    // Checked before the empty reply, so that a test cancelled early is not reported as a missing
    // loopback.
    if (got.outcome == ReceiveOutcome::Stopped) {
        r.outcome = InterfaceTestResult::Outcome::Stopped;
        r.message = tx("The test was stopped.");
        return r;
    }
    if (back.empty()) {
        r.outcome = InterfaceTestResult::Outcome::NothingBack;
        // The seconds are the first three characters of the decimal text: 1500 ms becomes
        // "1.500000" and then "1.5". This suits waits under 10 s.
        r.message = fill(tx("Nothing came back from \"{output}\" to \"{input}\" within {seconds} s.\nThat is expected "
                            "unless the output is looped back to the input: connect the interface's MIDI Out to its "
                            "MIDI In with a cable (or choose a loopback port such as \"Midi Through\" on both sides) "
                            "and test again. The instrument itself does not answer this message."),
                         {{"output", r.outputName},
                          {"input", r.inputName},
                          {"seconds", std::to_string(INTERFACE_TEST_WAIT.count() / 1000.0).substr(0, 3)}});
        return r;
    }
    compareLoopback(message, back, r.lost, r.changed);
    r.outcome = r.lost == 0 && r.changed == 0 ? InterfaceTestResult::Outcome::Passed
                                              : InterfaceTestResult::Outcome::Damaged;
    // The lower bound keeps the rate from dividing by zero when the clock did not move. For 131
    // bytes in 0.05 s the report says 50 ms and 2620 bytes/s.
    const double seconds = std::max(1e-6, std::chrono::duration<double>(r.took).count());
    // TRANSLATORS: {pace} is how the output writes: "whole messages", "pieces of at most 64 bytes, 20 ms apart".
    r.message = fill(txn("Loop test from \"{output}\" to \"{input}\": {received} of {sent} byte came back in {ms} ms "
                         "({rate} bytes/s, sent in {pace}).",
                         "Loop test from \"{output}\" to \"{input}\": {received} of {sent} bytes came back in {ms} ms "
                         "({rate} bytes/s, sent in {pace}).",
                         r.sent),
                     {{"output", r.outputName},
                      {"input", r.inputName},
                      {"received", std::to_string(r.received)},
                      {"sent", std::to_string(r.sent)},
                      {"ms", whole(seconds * 1000)},
                      {"rate", whole(static_cast<double>(r.received) / seconds)},
                      {"pace", pace}}) +
                "\n";
    if (r.outcome == InterfaceTestResult::Outcome::Passed) {
        r.message += tx("No byte was lost or changed.");
    } else {
        // TRANSLATORS: {lost} bytes were lost, {changed} bytes came back changed.
        r.message += fill(txn("{lost} byte lost, {changed} changed. The interface drops or garbles SysEx at this pace: "
                              "try smaller pieces or a longer pause (Advanced, in the Device dialog) and test again.",
                              "{lost} bytes lost, {changed} changed. The interface drops or garbles SysEx at this pace: "
                              "try smaller pieces or a longer pause (Advanced, in the Device dialog) and test again.",
                              r.lost),
                          {{"lost", std::to_string(r.lost)}, {"changed", std::to_string(r.changed)}});
    }
    return r;
}

}  // namespace tonarix
