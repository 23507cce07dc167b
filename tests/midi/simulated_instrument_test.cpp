// The simulated instrument itself: other areas' tests rely on it behaving as documented.
#include <gtest/gtest.h>

#include "midi/midi_ports.h"
#include "model/setting_format.h"
#include "support/simulated_instrument.h"

namespace tonarix {
namespace {

using std::chrono::milliseconds;
using Bytes = std::vector<uint8_t>;

const Bytes FIRMWARE_HEADER = {0xF0, 0x00, 0x20, 0x63, 0x00, 0x03, 0x00, 0x04, 0x00, 0x18, 0x00, 0x05, 0x29, 0xF7};
Bytes firmwareBlock(uint8_t index) {
    return {0xF0, 0x00, 0x20, 0x63, 0x00, 0x03, 0x00, 0x7F, 0x00, 0x18, 0x00, index, 0x29, 0x01, 0xF7};
}

struct Rig {
    Rig() { chooseDevices(ports); }

    // Sends the header and the blocks, collecting every reply until a wait times out.
    std::vector<std::string> handshake(int blocks) {
        std::vector<std::string> texts;
        MidiInput in = ports.openReplyInput();
        auto collect = [&] {
            for (;;) {
                const Reply r = ports.waitForReply(in, WaitControl{nullptr, {}, milliseconds(20)});
                if (r.outcome != ReplyOutcome::Received) return;
                texts.push_back(r.text);
            }
        };
        ports.sendSysExOnce(FIRMWARE_HEADER, TRANSFER_HEADER_PROFILE);
        collect();
        ports.openTransferOutput();
        for (int i = 0; i < blocks; ++i) {
            ports.writeTransferChunk(firmwareBlock(static_cast<uint8_t>(i)));
            collect();
        }
        ports.closeTransferOutput();
        return texts;
    }

    SimulatedInstrument sim;
    RecordingNotifier notifier;
    MidiPorts ports{sim, notifier};
};

TEST(SimulatedInstrument, AcknowledgementsFollowTheConfiguration) {
    const uint32_t wrong = makeMessage(0x90, 0x3C, 0x40);
    const uint32_t ack33 = makeMessage(0x90, 0x3C, 0x33);
    struct Case {
        const char* what;
        std::function<void(SimulatedInstrument&)> configure;
        std::vector<std::string> replies;
        int acknowledgements;
    };
    const std::vector<Case> cases = {
        {"default", [](SimulatedInstrument&) {}, {"90 3c 64", "90 3c 64", "90 3c 64"}, 3},
        {"velocity 51", [&](SimulatedInstrument& s) { s.setAckMessage(ack33); }, {"90 3c 33", "90 3c 33", "90 3c 33"}, 3},
        {"wrong note first", [&](SimulatedInstrument& s) { s.setNoiseBeforeAck({wrong}); },
         {"90 3c 40", "90 3c 64", "90 3c 40", "90 3c 64", "90 3c 40", "90 3c 64"}, 3},
        {"scripted", [&](SimulatedInstrument& s) { s.setAckPlan({{wrong}, {}, {makeMessage(0xB0, 7, 5), ack33}}); },
         {"90 3c 40", "b0  7  5", "90 3c 33"}, 2},
        {"silent after one", [](SimulatedInstrument& s) { s.setSilentAfter(1); }, {"90 3c 64"}, 1},
        {"slow", [](SimulatedInstrument& s) { s.setAckDelay(milliseconds(5)); }, {"90 3c 64", "90 3c 64", "90 3c 64"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        c.configure(rig.sim);
        EXPECT_EQ(rig.handshake(2), c.replies);
        EXPECT_EQ(rig.sim.acknowledgementsSent(), c.acknowledgements);
        EXPECT_EQ(rig.sim.openStreamCount(), 0);
    }
}

TEST(SimulatedInstrument, AVanishingInstrumentFailsEverythingUntilTheListIsRebuilt) {
    Rig rig;
    rig.sim.setVanishAfter(1);
    EXPECT_EQ(rig.handshake(2), (std::vector<std::string>{"90 3c 64"}));
    EXPECT_TRUE(rig.sim.vanished());
    // The block written as it vanished is recorded; the next write went nowhere.
    EXPECT_EQ(rig.sim.receivedOn(SimulatedInstrument::INSTRUMENT_OUT).size(), 2u);
    EXPECT_EQ(rig.ports.sendSysExOnce(FIRMWARE_HEADER, TRANSFER_HEADER_PROFILE), SendOutcome::OpenFailed);
    EXPECT_EQ(rig.ports.openReplyInput().openError(), MIDI_HOST_ERROR);

    // A re-scan no longer lists it; the through port stays.
    rig.ports.restartPortMidi();
    std::vector<std::string> ins, outs;
    const DeviceCounts counts = rig.ports.enumerateDevices(ins, outs);
    EXPECT_EQ(counts.inputs, 0);
    EXPECT_EQ(outs, (std::vector<std::string>{"Midi Through Port-0"}));
    EXPECT_EQ(rig.sim.openStreamCount(), 0);
}

TEST(SimulatedInstrument, KeepsSettingMessagesPerBankAndDumpsThemBack) {
    Rig rig;
    Bytes payload(SETTING_PAYLOAD_SIZE);
    for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(i % 0x80);
    const Bytes message = settingDumpMessage(4, payload);
    ASSERT_EQ(message.size(), SETTING_MESSAGE_SIZE);
    ASSERT_EQ(rig.ports.sendSysExOnce(message, SETTING_FILE_PROFILE), SendOutcome::Sent);
    EXPECT_EQ(rig.sim.storedPayload(4), payload);
    EXPECT_EQ(rig.sim.storedPayload(3), Bytes(SETTING_PAYLOAD_SIZE, 0));

    EXPECT_FALSE(rig.sim.sendSettingDump(4)) << "nobody listens yet: the dump is lost, as on a real line";
    rig.sim.sendSettingDumpWhenListening(4, milliseconds(10));
    MidiInput in = rig.ports.openDumpInput(SimulatedInstrument::INSTRUMENT_IN);
    SysExReceiveBuffer buffer{};
    std::atomic<bool> stop{false};
    const Reception r = rig.ports.receiveSysEx(in, buffer, stop);
    EXPECT_EQ(r.outcome, ReceiveOutcome::Complete);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + r.count), message);
}

TEST(SimulatedInstrument, DeliversLikeTheLibrary) {
    EXPECT_EQ(sysExEvents({0xF0, 0x01, 0x02, 0x03, 0x04, 0xF7}).size(), 2u);
    EXPECT_EQ(sysExEvents({0xF0, 0x01, 0x02, 0x03, 0x04, 0xF7})[0].message, 0x030201F0u);
    EXPECT_EQ(sysExEvents({0xF0, 0x01, 0x02, 0x03, 0x04, 0xF7})[1].message, 0x0000F704u);

    Rig rig;
    MidiStream in = nullptr;
    ASSERT_EQ(rig.sim.openInput(&in, SimulatedInstrument::INSTRUMENT_IN, INPUT_BUFFER_SIZE), MIDI_NO_ERROR);
    // Active sensing is dropped by the default filter, the clock is not.
    rig.sim.sendActiveSensing();
    rig.sim.sendClock();
    MidiEvent e;
    EXPECT_EQ(rig.sim.read(in, &e, 1), 1);
    EXPECT_EQ(e.message, 0xF8u);
    // More than the input buffer holds: the overflow is reported once.
    for (int i = 0; i < INPUT_BUFFER_SIZE + 1; ++i) rig.sim.sendNoteOn(1, 60, 1);
    EXPECT_EQ(rig.sim.read(in, &e, 1), MIDI_BUFFER_OVERFLOW);
    EXPECT_EQ(rig.sim.read(in, &e, 1), 1);
    // Nothing reaches an input opened after it was sent.
    EXPECT_TRUE(rig.sim.sendNoteOn(1, 60, 1));
    MidiInput late = rig.ports.openDumpInput(SimulatedInstrument::INSTRUMENT_IN);
    EXPECT_EQ(rig.sim.poll(late.stream()), MIDI_NO_DATA);
    // The through port is no instrument: nothing written there is answered.
    rig.ports.setSelections(0, 1);
    rig.ports.sendSysExOnce(FIRMWARE_HEADER, TRANSFER_HEADER_PROFILE);
    EXPECT_EQ(rig.sim.acknowledgementsSent(), 0);
    EXPECT_EQ(rig.sim.receivedOn(SimulatedInstrument::THROUGH).size(), 1u);
    rig.sim.close(in);
}

}  // namespace
TEST(SimulatedInstrument, DeliversTheLineAsPortMidiPacksItFromAlsa) {
    Rig rig;
    MidiStream in = nullptr;
    ASSERT_EQ(rig.sim.openInput(&in, SimulatedInstrument::INSTRUMENT_IN, INPUT_BUFFER_SIZE), MIDI_NO_ERROR);
    rig.sim.setFilter(in, 0);
    auto readAll = [&] {
        std::vector<uint32_t> got;
        MidiEvent e;
        while (rig.sim.read(in, &e, 1) == 1) got.push_back(e.message);
        return got;
    };
    // A clock while a SysEx message is under way goes into the word being filled.
    rig.sim.sendLineBytes({0xF0, 0x01, 0x02, 0x03, 0x04, 0x05});
    rig.sim.sendLineBytes({0xF8, 0x06, 0x07, 0xF7});
    EXPECT_EQ(readAll(), (std::vector<uint32_t>{0x030201F0, 0x06F80504, 0x0000F707}));
    // Between the bytes of a note it comes first, the note whole after it.
    rig.sim.sendLineBytes({0x90, 0xF8, 0x3C, 0xFE, 0x64});
    EXPECT_EQ(readAll(), (std::vector<uint32_t>{0xF8, 0xFE, makeMessage(0x90, 0x3C, 0x64)}));
    // A filtered input drops the real-time bytes, also those inside SysEx.
    rig.sim.setFilter(in, MIDI_FILT_ALL_REALTIME);
    rig.sim.sendLineBytes({0xF0, 0x01, 0x02, 0x03, 0x04, 0x05});
    rig.sim.sendLineBytes({0xF8, 0x06, 0xFE, 0x07, 0xF7, 0xF8});
    EXPECT_EQ(readAll(), (std::vector<uint32_t>{0x030201F0, 0x07060504, 0x000000F7}));

    // What nobody reads waits in a bounded pool; what comes while it is full is lost.
    rig.sim.setInputPoolSize(3);
    for (uint8_t key = 60; key < 65; ++key) rig.sim.sendNoteOn(1, key, 1);
    EXPECT_EQ(readAll().size(), 3u);
    EXPECT_EQ(rig.sim.poolDrops(), 2);
    // A steady clock fills it as well, filtered or not.
    rig.sim.setClockStream(std::chrono::milliseconds(1));
    rig.sim.sleep(std::chrono::milliseconds(10));
    EXPECT_TRUE(readAll().empty());
    EXPECT_EQ(rig.sim.poolDrops(), 2 + 7);
    rig.sim.close(in);
}

TEST(SimulatedInstrument, AWaitPastTheTimeCeilingFailsInsteadOfHanging) {
    Rig rig;
    rig.sim.setTimeCeiling(std::chrono::seconds(1));
    MidiInput in = rig.ports.openReplyInput();
    ASSERT_TRUE(in);
    rig.sim.setSilentAfter(0);
    const Reply r = rig.ports.waitForReply(in);  // no time limit
    EXPECT_EQ(r.outcome, ReplyOutcome::InputLost);
    EXPECT_TRUE(rig.sim.timeCeilingReached());
    EXPECT_LT(rig.sim.now(), std::chrono::seconds(2));
}

}  // namespace tonarix
