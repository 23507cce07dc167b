// The acknowledgement wait of a firmware transfer: any events arriving on the reply
// input (opened, filtered and drained as the transfer does), read one by one.
//
// Invariants:
// - every event the filter lets through (real-time messages are dropped) gives one
//   reply, in order, whose text is its first three bytes that are no real-time bytes
//   (status, data 1 and data 2 of a note) in lower-case hex, each right-aligned in two
//   places ("90 3c 64", "b0  7  5");
// - the transfer takes a reply text for an acknowledgement exactly when the event is a
//   note-on on channel 1, key 60, velocity 51 or 100: no other event can release a block;
// - when nothing more comes the wait ends by its time limit, and a lost instrument
//   ends it the same way with the driver's error; every stream is closed afterwards.
#include <cstdint>
#include <cstdio>

#include "fuzz_support.h"
#include "midi/midi_ports.h"
#include "support/simulated_instrument.h"
#include "transfer/sendfile.h"

using namespace tonarix;
using namespace std::chrono_literals;

namespace {

std::string twoPlaces(std::uint8_t v) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    s += v >= 16 ? digits[v >> 4] : ' ';
    s += digits[v & 15];
    return s;
}

std::string expectedText(std::uint32_t message) {
    return twoPlaces(messageStatus(message)) + " " + twoPlaces(messageData1(message)) + " " +
           twoPlaces(messageData2(message));
}

// The event without the real-time bytes packed into it.
std::uint32_t withoutRealTime(std::uint32_t m) {
    std::uint32_t out = 0;
    int n = 0;
    for (int i = 0; i < 4; ++i) {
        const std::uint8_t b = eventByte(m, i);
        if (b < 0xF8 && n < 3) out |= std::uint32_t(b) << (8 * n++);
    }
    return out;
}

bool isAcknowledgementEvent(std::uint32_t m) {
    return messageStatus(m) == 0x90 && messageData1(m) == 0x3C && (messageData2(m) == 0x33 || messageData2(m) == 0x64);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A set-up byte, then steps: a step byte and what the step takes.
    fuzz::Reader in(data, size);
    const bool vanishAtEnd = in.flag();
    std::vector<MidiEvent> events;
    while (in.remaining() > 0 && events.size() < static_cast<std::size_t>(INPUT_BUFFER_SIZE)) {
        switch (in.range(0, 3)) {
            case 0:
            {  // an acknowledgement or a near miss: status, key and velocity changed or not
                const std::uint8_t how = in.byte();
                const std::uint8_t status = (how & 1) ? in.byte() : 0x90;
                const std::uint8_t key = (how & 2) ? in.byte() : 0x3C;
                const std::uint8_t velocity = (how & 4) ? in.byte() : ((how & 8) ? 0x33 : 0x64);
                events.push_back({makeMessage(status, key, velocity), 0});
            }
                break;
            case 1:  // clock or active sensing
                events.push_back({makeMessage(in.flag() ? 0xF8 : 0xFE), 0});
                break;
            case 2:  // any event, all four bytes
                events.push_back({in.word(), 0});
                break;
            case 3:  // SysEx bytes split as PortMidi delivers them
                for (const auto& e : sysExEvents(in.bytes(static_cast<std::size_t>(in.range(0, 16)))))
                    if (events.size() < static_cast<std::size_t>(INPUT_BUFFER_SIZE)) events.push_back(e);
                break;
        }
    }

    SimulatedInstrument sim;
    RecordingNotifier notifier;
    MidiPorts ports(sim, notifier);
    chooseDevices(ports);
    {
        // Something that arrived before the transfer started is drained, not taken as a reply.
        sim.whenInputOpens([&] { sim.sendShortMessage(0x90, 0x3C, 0x64); });
        MidiInput input = ports.openReplyInput();
        fuzz::check(input.isOpen(), "the reply input does not open");
        sim.sendEvents(events);

        for (const MidiEvent& e : events) {
            const std::uint8_t status = messageStatus(e.message);
            if ((status & 0x80) && (INPUT_FILTER & midiFilterBit(status))) continue;
            const std::uint32_t message = withoutRealTime(e.message);
            const Reply reply = ports.waitForReply(input, WaitControl{nullptr, {}, 5ms});
            fuzz::check(reply.outcome == ReplyOutcome::Received, "an event that came was not read");
            fuzz::check(reply.text == expectedText(message),
                        "reply text \"" + reply.text + "\", expected \"" + expectedText(message) + "\"");
            fuzz::check(isTransferAcknowledgement(reply.text) == isAcknowledgementEvent(message),
                        "the text \"" + reply.text + "\" and the event disagree about being an acknowledgement");
        }
        if (vanishAtEnd) sim.vanish();
        const Reply last = ports.waitForReply(input, WaitControl{nullptr, {}, 5ms});
        fuzz::check(last.outcome == ReplyOutcome::TimedOut, "a reply came from nowhere: \"" + last.text + "\"");
        if (vanishAtEnd) fuzz::check(last.lastDriverError == MIDI_HOST_ERROR, "a lost instrument gave no error");
    }
    fuzz::check(sim.openStreamCount() == 0, "a stream stayed open after the transfer");
    return 0;
}
