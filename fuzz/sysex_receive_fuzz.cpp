// Gathering one SysEx message (a setting dump) from a stream of input events, as the
// receive dialog does, against the simulated instrument. The input is a script: SysEx
// bytes (split into 4-byte events by the simulator, as PortMidi delivers them), whole
// setting dumps, short messages, raw events and real-time bytes, in two batches; the
// second arrives a few milliseconds later, and the instrument may vanish or the user
// press Exit while the reception waits between them.
//
// Invariants:
// - what is stored, and how the reception ends (complete, too long, stopped, timed out),
//   is exactly what the gathering rule gives for the events that were delivered: the
//   input drops real-time messages, a real-time byte is skipped wherever it stands, before
//   the F0 an event led by another status byte is a message of its own, a status byte
//   other than F0/F7 drops the rest of its event, F7 completes, nothing is stored past the
//   500-byte buffer;
// - the buffer beyond the stored bytes is untouched;
// - a reception that lost its instrument reports the driver error;
// - every stream is closed afterwards.
// The Receive data dialog's reception on the same events keeps "pelra" exactly when the
// message is a complete setting dump, then byte for byte; anything else leaves the last
// dump as it was and says why.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

#include "fuzz_support.h"
#include "midi/midi_ports.h"
#include "transfer/receive_data.h"

#define SETTING_PAYLOAD_SIZE SIM_SETTING_PAYLOAD_SIZE
#define SETTING_MESSAGE_SIZE SIM_SETTING_MESSAGE_SIZE
#include "support/simulated_instrument.h"
#undef SETTING_PAYLOAD_SIZE
#undef SETTING_MESSAGE_SIZE
#include "model/setting_format.h"

using namespace tonarix;
using namespace std::chrono_literals;

namespace {

constexpr std::size_t MAX_EVENTS = INPUT_BUFFER_SIZE;  // the input's queue never overflows
constexpr std::uint8_t FILL = 0xA5;

struct Gathered {
    fuzz::Bytes bytes;
    bool complete = false;
    bool tooLong = false;
    bool inSysEx = false;
    bool ended() const { return complete || tooLong; }
};

// The gathering rule, applied to the events the input lets through.
void gather(const std::vector<MidiEvent>& events, Gathered& g) {
    for (const MidiEvent& e : events) {
        if (g.ended()) return;
        const std::uint8_t status = messageStatus(e.message);
        if ((status & 0x80) && (INPUT_FILTER & midiFilterBit(status))) continue;  // dropped by the input
        if (!g.inSysEx && (status & 0x80) && status != 0xF0 && status != 0xF7) continue;
        for (int i = 0; i < 4; ++i) {
            const std::uint8_t b = eventByte(e.message, i);
            if (b >= 0xF8) continue;
            if ((b & 0x80) && b != 0xF0 && b != 0xF7) break;
            if (g.bytes.size() == SYSEX_RECEIVE_CAPACITY) {
                g.tooLong = true;
                return;
            }
            g.bytes.push_back(b);
            if (b == 0xF0) g.inSysEx = true;
            if (b == 0xF7) {
                g.complete = true;
                return;
            }
        }
    }
}

// Appends as many events as fit into room (the input's queue holds MAX_EVENTS of both
// batches together); returns how many.
std::size_t append(std::vector<MidiEvent>& to, const std::vector<MidiEvent>& events, std::size_t room) {
    const std::size_t n = std::min(events.size(), room);
    to.insert(to.end(), events.begin(), events.begin() + static_cast<std::ptrdiff_t>(n));
    return n;
}

const char* dumpName(DumpOutcome o) {
    switch (o) {
        case DumpOutcome::Dump: return "Dump";
        case DumpOutcome::NotSetting: return "NotSetting";
        case DumpOutcome::TooLong: return "TooLong";
        case DumpOutcome::Stopped: return "Stopped";
        case DumpOutcome::InputLost: return "InputLost";
        case DumpOutcome::InputFailed: return "InputFailed";
        case DumpOutcome::KeepFailed: return "KeepFailed";
    }
    return "?";
}

void checkReceiveDialog(const std::vector<MidiEvent>* batch, int delayB, const Gathered& both) {
    const fuzz::Bytes previous = {0xF0, 0x00, 0x20, 0x63, 0x11, 0xF7};  // what an earlier reception kept
    fuzz::putFile(RECEIVED_DUMP, previous);
    SimulatedInstrument sim;
    RecordingNotifier notifier;
    MidiPorts ports(sim, notifier);
    chooseDevices(ports);
    sim.whenInputOpens([&] {
        sim.sendEvents(batch[0]);
        sim.sendEvents(batch[1], std::chrono::milliseconds(delayB));
    });
    std::atomic<bool> stop{false};
    int polls = 0;
    // Exit is pressed well after the second batch has arrived.
    const DumpResult r = receiveDump(ports, SimulatedInstrument::INSTRUMENT_IN, stop, [&] {
        if (++polls == 150) stop = true;
    });
    fuzz::check(sim.openStreamCount() == 0, "the dialog's reception left its input open");
    fuzz::Bytes kept;
    fuzz::check(fuzz::getFile(RECEIVED_DUMP, kept), "\"pelra\" is gone");
    DumpOutcome expected = DumpOutcome::Stopped;
    if (both.tooLong)
        expected = DumpOutcome::TooLong;
    else if (both.complete)
        expected = settingMessageProblem(both.bytes).empty() ? DumpOutcome::Dump : DumpOutcome::NotSetting;
    fuzz::check(r.outcome == expected,
                std::string("the dialog's reception ended ") + dumpName(r.outcome) + ", expected " + dumpName(expected));
    if (expected == DumpOutcome::Dump) {
        fuzz::check(kept == both.bytes, "\"pelra\" is not the dump received");
        fuzz::check(r.count == both.bytes.size(), "the byte count is not the dump's");
        fuzz::check(r.proposedName == bankNameFor(both.bytes[SETTING_BANK_OFFSET]), "wrong name proposed");
        fuzz::check(r.message.empty(), "a dump came with a message: " + r.message);
    } else {
        fuzz::check(kept == previous, "\"pelra\" changed although no dump was kept");
        fuzz::check(!r.message.empty(), "no reason given for keeping nothing");
    }
}

const char* name(ReceiveOutcome o) {
    switch (o) {
        case ReceiveOutcome::Complete: return "Complete";
        case ReceiveOutcome::Stopped: return "Stopped";
        case ReceiveOutcome::TimedOut: return "TimedOut";
        case ReceiveOutcome::TooLong: return "TooLong";
        case ReceiveOutcome::NoInput: return "NoInput";
        case ReceiveOutcome::InputLost: return "InputLost";
    }
    return "?";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Three bytes of set-up, then steps: a step byte and what the step takes.
    fuzz::Reader in(data, size);
    const int vanishAt = in.range(0, 200);  // 0: never; else at that empty poll
    const int stopAt = in.range(0, 200);
    const int delayB = in.range(1, 100);  // ms until the second batch arrives

    std::vector<MidiEvent> batch[2];
    int current = 0;
    std::size_t total = 0;
    while (in.remaining() > 0 && total < MAX_EVENTS) {
        std::vector<MidiEvent> events;
        switch (in.range(0, 5)) {
            case 0: {  // SysEx bytes, split as PortMidi delivers them
                const auto bytes = in.bytes(static_cast<std::size_t>(in.range(0, 64)));
                events = sysExEvents(bytes);
                break;
            }
            case 1: {  // a whole setting dump with a payload from the input
                const int bank = in.range(0, 12);
                auto payload = in.bytes(371);
                payload.resize(371, 0);
                for (auto& b : payload) b &= 0x7F;
                events = sysExEvents(settingDumpMessage(bank, payload));
                break;
            }
            case 2: {  // a short message: a note, a controller ...
                const auto status = in.byte();
                const auto d1 = in.byte();
                const auto d2 = in.byte();
                events.push_back({makeMessage(status, d1, d2), 0});
                break;
            }
            case 3:  // any event
                events.push_back({in.word(), 0});
                break;
            case 4:  // clock or active sensing
                events.push_back({makeMessage(in.flag() ? 0xF8 : 0xFE), 0});
                break;
            case 5:
                current = 1;
                break;
        }
        total += append(batch[current], events, MAX_EVENTS - total);
    }

    SimulatedInstrument sim;
    RecordingNotifier notifier;
    MidiPorts ports(sim, notifier);
    chooseDevices(ports);
    const auto device = ports.resolveInputDevice();
    fuzz::check(device.has_value(), "no input device after choosing one");

    Reception r;
    SysExReceiveBuffer buffer;
    // When the instrument vanished and the user stopped, in the simulator's time (-1: never).
    std::chrono::microseconds vanishedAt{-1}, stoppedAt{-1};
    buffer.fill(FILL);
    {
        MidiInput input = ports.openDumpInput(*device);
        fuzz::check(input.isOpen(), "the instrument's input does not open");
        sim.sendEvents(batch[0]);
        sim.sendEvents(batch[1], std::chrono::milliseconds(delayB));

        std::atomic<bool> stop{false};
        int emptyPolls = 0;
        WaitControl control;
        control.stopRequested = &stop;
        control.timeout = 300ms;
        control.betweenPolls = [&] {
            ++emptyPolls;
            if (emptyPolls == vanishAt) {
                sim.vanish();
                vanishedAt = sim.now();
            }
            if (emptyPolls == stopAt) {
                stop = true;
                stoppedAt = sim.now();
            }
        };
        r = ports.receiveSysEx(input, buffer, control);
    }
    fuzz::check(sim.openStreamCount() == 0, "a stream stayed open after the reception");

    Gathered first, both;
    gather(batch[0], first);
    both = first;
    gather(batch[1], both);

    fuzz::check(r.count <= SYSEX_RECEIVE_CAPACITY, "stored more than the buffer holds");
    const fuzz::Bytes got(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(r.count));
    for (std::size_t i = r.count; i < buffer.size(); ++i)
        fuzz::check(buffer[i] == FILL, "a byte past the stored ones was written");

    auto expectEnded = [&](const Gathered& g) {
        fuzz::check(got == g.bytes, "stored " + fuzz::hex(got) + ", expected " + fuzz::hex(g.bytes));
        fuzz::check(r.outcome == (g.complete ? ReceiveOutcome::Complete : ReceiveOutcome::TooLong),
                    std::string("the reception ended ") + name(r.outcome));
    };
    auto expectWaiting = [&](const Gathered& g) {
        fuzz::check(got == g.bytes, "stored " + fuzz::hex(got) + ", expected " + fuzz::hex(g.bytes));
        // Stopped when the user stopped, lost when the instrument vanished (unless the time
        // limit came first), otherwise timed out.
        const bool fits = (r.outcome == ReceiveOutcome::Stopped && stoppedAt.count() >= 0) ||
                          (r.outcome == ReceiveOutcome::InputLost && vanishedAt.count() >= 0) ||
                          (r.outcome == ReceiveOutcome::TimedOut && stoppedAt.count() < 0);
        fuzz::check(fits, std::string("an unfinished reception ended ") + name(r.outcome));
    };

    if (first.ended()) {
        expectEnded(first);  // the first batch is read before any wait
    } else {
        // The input is read right before each callback: what arrived by then is read.
        const std::chrono::microseconds second = std::chrono::milliseconds(delayB);
        auto endsBefore = [](std::chrono::microseconds at, std::chrono::microseconds t) {
            return at.count() >= 0 && at < t;
        };
        const std::chrono::microseconds justAfter = second + std::chrono::microseconds(1);
        const bool missesSecond = endsBefore(stoppedAt, second) || endsBefore(vanishedAt, second);
        const bool readsSecond = !endsBefore(stoppedAt, justAfter) && !endsBefore(vanishedAt, justAfter);
        // Right at the moment the second batch arrives either is right.
        const bool endedNow = r.outcome == ReceiveOutcome::Complete || r.outcome == ReceiveOutcome::TooLong;
        const bool gotSecond = readsSecond || (!missesSecond && (got.size() != first.bytes.size() || endedNow));
        const Gathered& g = gotSecond ? both : first;
        if (g.ended())
            expectEnded(g);
        else
            expectWaiting(g);
        // After the instrument vanished the input is read once more unless the time limit
        // comes within the next sleep.
        if (vanishedAt.count() >= 0 && vanishedAt + LONGEST_POLL_INTERVAL < std::chrono::microseconds(300ms) &&
            (r.outcome == ReceiveOutcome::TimedOut || r.outcome == ReceiveOutcome::InputLost))
            fuzz::check(r.lastDriverError == MIDI_HOST_ERROR, "a lost instrument gave no driver error");
    }

    checkReceiveDialog(batch, delayB, both);
    return 0;
}
