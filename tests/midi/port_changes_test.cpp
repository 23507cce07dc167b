// Ports that appear and go away, ports other programs hold, and the pace of an output: the
// port layer over the simulated instrument, which announces its ports as ALSA's sequencer
// does and can be unplugged at any byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "midi/midi_ports.h"
#include "midi/port_advice.h"
#include "model/setting_format.h"
#include "support/simulated_instrument.h"

namespace tonarix {
namespace {

using Bytes = std::vector<uint8_t>;
using std::chrono::microseconds;
using std::chrono::milliseconds;

class PortChangesTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(sim.openStreamCount(), 0); }

    static std::vector<SimDevice> throughOnly() { return {{"Midi Through Port-0", true, true, false}}; }

    SimulatedInstrument sim;
    RecordingNotifier notifier;
    MidiPorts ports{sim, notifier};
};

Bytes pattern(size_t length) {
    Bytes m(length);
    for (size_t i = 1; i + 1 < length; ++i) m[i] = static_cast<uint8_t>(i & 0x7F);
    m.front() = 0xF0;
    m.back() = 0xF7;
    return m;
}

TEST_F(PortChangesTest, APortPluggedInLaterIsListedAndTheChoiceFollowsItsName) {
    sim.setDevices(throughOnly());
    chooseDevices(ports, 0, 0);  // the through port on both sides
    EXPECT_EQ(ports.outputNames(), std::vector<std::string>{"Midi Through Port-0"});
    EXPECT_FALSE(ports.portsMayHaveChanged());
    EXPECT_FALSE(ports.refreshIfChanged()) << "nothing announced: nothing re-scanned";
    const int starts = sim.initializeCalls();

    // The keyboard is plugged in: it comes first in the list, the through port moves down.
    sim.setDevices(SimulatedInstrument::defaultDevices());
    EXPECT_TRUE(ports.portsMayHaveChanged());
    EXPECT_TRUE(ports.refreshIfChanged());
    EXPECT_GT(sim.initializeCalls(), starts) << "PortMidi lists a new port only after a restart";
    EXPECT_EQ(ports.outputNames(), (std::vector<std::string>{"Korvo USB MIDI", "Midi Through Port-0"}));
    EXPECT_EQ(ports.chosenOutputName(), "Midi Through Port-0");
    EXPECT_EQ(ports.getSelections().output, 1);
    EXPECT_EQ(ports.resolveOutputDevice(), SimulatedInstrument::THROUGH);
    EXPECT_FALSE(ports.refreshIfChanged());
}

TEST_F(PortChangesTest, AChosenPortThatWentAwayIsNamedAndChosenAgainWhenItIsBack) {
    chooseDevices(ports);  // the instrument on both sides
    sim.unplug();
    EXPECT_TRUE(ports.refreshIfChanged());
    EXPECT_EQ(ports.chosenOutputName(), "");
    EXPECT_EQ(ports.sendSysExOnce(pattern(8), SETTING_FILE_PROFILE), SendOutcome::NoDevice);
    EXPECT_EQ(notifier.messages, std::vector<std::string>{disconnectedPortText(false, "Korvo USB MIDI")});
    EXPECT_EQ(notifier.messages[0],
              "The Midi Output device \"Korvo USB MIDI\" is not connected any more.\n"
              "Connect it again, or choose another one with Device.");

    // Back: the next transfer looks again and uses it, without the device dialog.
    sim.plug();
    notifier.messages.clear();
    EXPECT_EQ(ports.sendSysExOnce(pattern(8), SETTING_FILE_PROFILE), SendOutcome::Sent);
    EXPECT_TRUE(notifier.messages.empty());
    EXPECT_EQ(sim.receivedOn(SimulatedInstrument::INSTRUMENT_OUT).size(), 1u);
    EXPECT_EQ(ports.chosenInputName(), "Korvo USB MIDI");
}

TEST_F(PortChangesTest, NoRescanWhileAStreamIsOpen) {
    chooseDevices(ports);
    MidiInput in = ports.openReplyInput();
    ASSERT_TRUE(in);
    sim.setDevices(throughOnly());
    const int starts = sim.initializeCalls();
    EXPECT_FALSE(ports.rescan()) << "re-initialising PortMidi would close the open stream";
    EXPECT_FALSE(ports.refreshIfChanged());
    EXPECT_EQ(sim.initializeCalls(), starts);
    in.close();
    EXPECT_TRUE(ports.refreshIfChanged());
}

TEST_F(PortChangesTest, TheMonitorsWayBackToAPortThatLeft) {
    chooseDevices(ports);
    const std::optional<int32_t> id = ports.findPort(PortSide::Input, "Korvo USB MIDI");
    ASSERT_TRUE(id);
    MidiInput in = ports.openDumpInput(*id);
    ASSERT_TRUE(in);
    EXPECT_EQ(in.portName(), "Korvo USB MIDI");
    EXPECT_FALSE(ports.inputGone(in));
    sim.unplug();
    EXPECT_TRUE(ports.inputGone(in));
    in.close();
    EXPECT_FALSE(ports.findPort(PortSide::Input, "Korvo USB MIDI"));
    sim.plug();
    const std::optional<int32_t> again = ports.findPort(PortSide::Input, "Korvo USB MIDI");
    ASSERT_TRUE(again);
    MidiInput back = ports.openDumpInput(*again);
    EXPECT_TRUE(back);
    EXPECT_FALSE(ports.inputGone(back));
    EXPECT_TRUE(sim.sendNoteOn(1, 60, 100)) << "the reopened input listens";
}

// An unplugged USB device leaves its streams open and silent: the waits end on the
// sequencer's word, well within a second, with the error that names it.
TEST_F(PortChangesTest, WaitsOnAnUnpluggedInputEndAtOnce) {
    chooseDevices(ports);
    {
        MidiInput in = ports.openReplyInput();
        ASSERT_TRUE(in);
        sim.whenInputOpens([] {});
        const microseconds start = sim.now();
        int polls = 0;
        const Reply r = ports.waitForReply(in, WaitControl{nullptr, [&] {
                                                                if (++polls == 3) sim.unplug();
                                                            },
                                                            std::chrono::seconds(20)});
        EXPECT_EQ(r.outcome, ReplyOutcome::InputLost);
        EXPECT_EQ(r.lastDriverError, MIDI_PORT_GONE);
        EXPECT_LT(sim.now() - start, milliseconds(1000));
    }
    sim.plug();
    ports.rescan();
    {
        MidiInput in = ports.openReplyInput();
        ASSERT_TRUE(in);
        sim.setUnplugAtByte(200);
        sim.sendSettingDump(3);
        SysExReceiveBuffer buffer{};
        const Reception r = ports.receiveSysEx(in, buffer, WaitControl{nullptr, {}, std::chrono::seconds(20)});
        EXPECT_EQ(r.outcome, ReceiveOutcome::InputLost);
        EXPECT_EQ(r.lastDriverError, MIDI_PORT_GONE);
        EXPECT_EQ(r.count, 200u) << "what came before the cut was read";
        ASSERT_TRUE(sim.unpluggedAt());
        EXPECT_LT(sim.now() - *sim.unpluggedAt(), milliseconds(1000));
    }
}

TEST_F(PortChangesTest, AWriteToAPortThatWentAwayIsLost) {
    chooseDevices(ports);
    sim.setUnplugAtByte(100);
    EXPECT_EQ(ports.sendSysExOnce(pattern(385), SETTING_FILE_PROFILE), SendOutcome::Lost);
    EXPECT_EQ(ports.lastPortName(PortSide::Output), "Korvo USB MIDI");
    const auto got = sim.receivedOn(SimulatedInstrument::INSTRUMENT_OUT);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].cut);
    EXPECT_EQ(got[0].bytes.size(), 100u);
}

TEST_F(PortChangesTest, BusyAndRefusedPortsAreToldByName) {
    struct Case {
        int error;
        const char* words;
    };
    const Case cases[] = {
        {MIDI_PORT_BUSY, "the MIDI output \"Korvo USB MIDI\" is in use by another program"},
        {MIDI_PORT_NOT_PERMITTED, "no permission to open the MIDI output \"Korvo USB MIDI\" (check that your user"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        std::vector<SimDevice> devices = SimulatedInstrument::defaultDevices();
        for (SimDevice& d : devices) d.openError = d.instrument ? c.error : 0;
        SimulatedInstrument held(devices);
        MidiPorts p(held, notifier);
        chooseDevices(p);
        EXPECT_EQ(p.sendSysExOnce(pattern(8), SETTING_FILE_PROFILE), SendOutcome::OpenFailed);
        EXPECT_EQ(p.lastOpenError(), c.error);
        const std::string text = portOpenProblemText(PortSide::Output, p.lastPortName(PortSide::Output), c.error);
        EXPECT_EQ(text.rfind(c.words, 0), 0u) << text;
        MidiInput in = p.openReplyInput();
        EXPECT_FALSE(in);
        EXPECT_EQ(in.openError(), c.error);
        EXPECT_EQ(in.portName(), "Korvo USB MIDI");
        EXPECT_TRUE(held.received().empty());
    }
    EXPECT_NE(portOpenProblemText(PortSide::Input, "UM-ONE", MIDI_PORT_NOT_PERMITTED).find("/dev/snd/seq"),
              std::string::npos);
}

TEST(OutputPace, PiecesAreWholeEventsOfFourBytes) {
    const std::pair<size_t, size_t> cases[] = {{0, 0}, {1, 4}, {4, 4}, {7, 4}, {256, 256}, {255, 252}, {1000, 1000}};
    for (const auto& [wish, piece] : cases) EXPECT_EQ(pieceSizeFor(wish), piece) << wish;
}

TEST_F(PortChangesTest, APacedOutputWritesPiecesWithPausesAndTheProtocolPauseAfter) {
    chooseDevices(ports);
    ports.setOutputPace(OutputPace{256, milliseconds(20)});
    const Bytes setting = pattern(385);
    EXPECT_EQ(ports.sendSysExOnce(setting, SETTING_FILE_PROFILE), SendOutcome::Sent);
    const auto got = sim.receivedOn(SimulatedInstrument::INSTRUMENT_OUT);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].bytes, setting) << "split between bytes, nothing changed";
    EXPECT_EQ(got[0].parts, (std::vector<size_t>{256, 129}));
    // Only the protocol's pause is recorded as the pause after the write.
    EXPECT_EQ(sim.pauses(), std::vector<microseconds>{pauseAfterWrite(Pause::Short, 385)});

    // A pace of whole messages writes in one piece, as before.
    sim.clearRecords();
    ports.setOutputPace(OutputPace{});
    EXPECT_EQ(ports.sendSysExOnce(setting, SETTING_FILE_PROFILE), SendOutcome::Sent);
    EXPECT_TRUE(sim.received().at(0).parts.empty());
}

TEST_F(PortChangesTest, APacedMessageStopsAtTheFirstPieceAfterThePortWentAway) {
    chooseDevices(ports);
    ports.setOutputPace(OutputPace{64, milliseconds(5)});
    sim.setUnplugAtByte(150);
    EXPECT_EQ(ports.sendSysExOnce(pattern(385), SETTING_FILE_PROFILE), SendOutcome::Lost);
    const auto got = sim.receivedOn(SimulatedInstrument::INSTRUMENT_OUT);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].cut);
    EXPECT_EQ(got[0].parts, (std::vector<size_t>{64, 64, 22})) << "no piece after the one it went away in";
    EXPECT_EQ(sim.storedPayload(0), Bytes(SETTING_PAYLOAD_SIZE, 0)) << "the instrument kept nothing";
}

}  // namespace
}  // namespace tonarix

namespace tonarix {
namespace {

// Floods. ALSA's sequencer keeps 200 events for an input the program has not read; a USB
// interface can deliver 20 000 real-time bytes a second, one event each, so the pool is
// full after 10 ms. PortMidi drops real-time bytes only when the program reads, so the
// reads must come more often than that, also while nothing the program wants arrives.
TEST(Floods, ADumpUnder20000ClockBytesASecondArrivesWhole) {
    for (const int run : {0, 1, 2}) {
        SCOPED_TRACE(run);
        SimulatedInstrument sim;
        RecordingNotifier notifier;
        MidiPorts ports(sim, notifier);
        chooseDevices(ports);
        sim.setInputPoolSize(200);
        sim.setClockStream(microseconds(50));
        const Bytes dump = settingDumpMessage(5, Bytes(SETTING_PAYLOAD_SIZE, static_cast<uint8_t>(0x11 * run)));
        // The dump comes a while after the wait began, when the sleeps between polls have grown.
        sim.whenInputOpens([&] { sim.sendLineBytes(dump, milliseconds(300 + 7 * run)); });
        MidiInput in = ports.openReplyInput();
        ASSERT_TRUE(in);
        SysExReceiveBuffer buffer{};
        const Reception r = ports.receiveSysEx(in, buffer, WaitControl{nullptr, {}, std::chrono::seconds(5)});
        ASSERT_EQ(r.outcome, ReceiveOutcome::Complete);
        EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(r.count)), dump);
        EXPECT_EQ(sim.poolDrops(), 0);
    }
}

// The full line (a clock byte every 320 us) while a firmware update waits for each
// acknowledgement: no acknowledgement is lost, the update goes through.
TEST(Floods, AFirmwareHandshakeUnderAFullLineOfClock) {
    SimulatedInstrument sim;
    RecordingNotifier notifier;
    MidiPorts ports(sim, notifier);
    chooseDevices(ports);
    sim.setInputPoolSize(200);
    sim.setClockStream(MIDI_BYTE_TIME);
    sim.setAckDelay(milliseconds(400));  // after the pause: the wait itself must read the pool
    MidiInput in = ports.openReplyInput();
    ASSERT_TRUE(in);
    MidiPorts::ListeningDuringPauses listening(ports, in);
    ASSERT_EQ(ports.sendSysExOnce(Bytes{0xF0, 0x00, 0x20, 0x63, 0x00, 0x03, 0x00, 0x04, 0x00, 0x18, 0x00, 0x02, 0x29, 0xF7},
                                  TRANSFER_HEADER_PROFILE),
              SendOutcome::Sent);
    for (int block = 0; block < 2; ++block) {
        const Reply r = ports.waitForReply(in, WaitControl{nullptr, {}, std::chrono::seconds(5)});
        ASSERT_EQ(r.outcome, ReplyOutcome::Received) << "block " << block;
        EXPECT_EQ(r.text, "90 3c 64");
        if (block == 0) {
            ASSERT_EQ(ports.openTransferOutput(), SendOutcome::Sent);
        }
        Bytes frame(1014, 0x01);
        frame.front() = 0xF0;
        frame[7] = 0x7F;
        frame.back() = 0xF7;
        for (int i = 1; i < 7; ++i) frame[static_cast<size_t>(i)] = Bytes{0x00, 0x20, 0x63, 0x00, 0x03, 0x00}[static_cast<size_t>(i - 1)];
        EXPECT_TRUE(ports.writeTransferChunk(frame));
    }
    ports.closeTransferOutput();
    EXPECT_EQ(sim.poolDrops(), 0);
}

}  // namespace
}  // namespace tonarix
