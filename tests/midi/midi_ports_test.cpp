// The port layer against the simulated instrument.
#include <gtest/gtest.h>

#include <atomic>
#include <numeric>

#include "midi/midi_ports.h"
#include "model/setting_format.h"
#include "support/simulated_instrument.h"

namespace tonarix {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using Bytes = std::vector<uint8_t>;

// The ports are declared after the simulator and the notifier they are built on, so they are
// destroyed first and can still close a stream in their destructor.
class MidiPortsTest : public ::testing::Test {
protected:
    // This runs after the test body's locals are gone but before the fixture's own members are. An
    // input held in a local has closed itself by now, while a transfer output left open in the
    // member ports would still be counted and fail the test.
    void TearDown() override {
        // Every stream opened is closed on every way out.
        EXPECT_EQ(sim.openStreamCount(), 0);
    }

    SimulatedInstrument sim;
    RecordingNotifier notifier;
    MidiPorts ports{sim, notifier};
};

Bytes message(std::initializer_list<uint8_t> bytes) { return Bytes(bytes); }

// ---------------------------------------------------------------------------
// Device lists and tables

TEST_F(MidiPortsTest, TablesStartUnchosenAndSelectionsAtZero) {
    // DEVICE_NOT_CHOSEN and DEVICE_NONE are different states. The first means no device list was
    // ever read and makes a transfer give a notice; the second means the list was read and has
    // nothing at that position, and the open then fails without one.
    for (int32_t id : ports.inputDeviceIds()) ASSERT_EQ(id, DEVICE_NOT_CHOSEN);
    for (int32_t id : ports.outputDeviceIds()) ASSERT_EQ(id, DEVICE_NOT_CHOSEN);
    EXPECT_EQ(ports.getSelections().input, 0);
    EXPECT_EQ(ports.getSelections().output, 0);
    EXPECT_EQ(sim.initializeCalls(), 0) << "nothing touches the library before the device dialog";
}

TEST_F(MidiPortsTest, EnumerationListsOutputsFirstForDevicesThatAreBoth) {
    // Enumerating writes the slots it fills and leaves the others alone. Setting the tables to
    // DEVICE_NONE first is what makes input slot 1 and output slot 2 read as empty below.
    ports.resetDeviceTables(DEVICE_NONE);
    std::vector<std::string> ins, outs;
    const DeviceCounts counts = ports.enumerateDevices(ins, outs);

    EXPECT_EQ(counts.inputs, 1);
    EXPECT_EQ(counts.outputs, 2);
    EXPECT_EQ(ins, (std::vector<std::string>{"Korvo USB MIDI"}));
    // The through port is both input and output: listed only as an output.
    EXPECT_EQ(outs, (std::vector<std::string>{"Korvo USB MIDI", "Midi Through Port-0"}));
    EXPECT_EQ(ports.inputDeviceIds()[0], SimulatedInstrument::INSTRUMENT_IN);
    EXPECT_EQ(ports.outputDeviceIds()[0], SimulatedInstrument::INSTRUMENT_OUT);
    EXPECT_EQ(ports.outputDeviceIds()[1], SimulatedInstrument::THROUGH);
    EXPECT_EQ(ports.inputDeviceIds()[1], DEVICE_NONE);
    EXPECT_EQ(ports.outputDeviceIds()[2], DEVICE_NONE);
    EXPECT_EQ(ports.outputDeviceIds()[DEVICE_TABLE_SIZE - 1], DEVICE_NONE);
    EXPECT_EQ(sim.initializeCalls(), 1) << "the first count initialises the library";
}

TEST_F(MidiPortsTest, EnumerationSkipsDevicesWithoutDirectionAndKeepsMissingNamesEmpty) {
    // The tables hold the library's ids, not positions in the lists: the device without a
    // direction uses up id 0, so the input gets 1 and the output 2. The nameless input keeps its
    // place in the list, so that names and table slots stay in step.
    sim.setDevices({{"dead", false, false, false}, {"", true, false, false}, {"out", false, true, false}});
    std::vector<std::string> ins, outs;
    const DeviceCounts counts = ports.enumerateDevices(ins, outs);
    EXPECT_EQ(counts.inputs, 1);
    EXPECT_EQ(counts.outputs, 1);
    EXPECT_EQ(ins, (std::vector<std::string>{""}));
    EXPECT_EQ(ports.inputDeviceIds()[0], 1);
    EXPECT_EQ(ports.outputDeviceIds()[0], 2);
}

TEST_F(MidiPortsTest, RefreshWithFewerDevicesKeepsIdsBeyondTheNewLists) {
    std::vector<SimDevice> many;
    for (int i = 0; i < 4; ++i) many.push_back({"out" + std::to_string(i), false, true, false});
    many.push_back({"in", true, false, false});
    sim.setDevices(many);
    chooseDevices(ports);
    ASSERT_EQ(ports.outputDeviceIds()[3], 3);

    // The simulator changes its devices here, but the library keeps the list it made when it was
    // initialised. A refresh therefore needs restartPortMidi before enumerateDevices.
    sim.setDevices({{"in", true, false, false}, {"out", false, true, false}});
    std::vector<std::string> ins, outs;
    ports.enumerateDevices(ins, outs);
    EXPECT_EQ(outs.size(), 4u) << "without a restart the library still lists what it found";

    ports.restartPortMidi();
    ins.clear();
    outs.clear();
    const DeviceCounts counts = ports.enumerateDevices(ins, outs);
    EXPECT_EQ(counts.outputs, 1);
    EXPECT_EQ(counts.inputs, 1);
    // The new output has id 1 because the input now comes first, so slot 0 changes from 0 to 1.
    // Slot 1 still holds its old 1, and slots 2 and 3 hold ids that no present device has. A
    // caller that must not see such leftovers resets the tables before it enumerates.
    EXPECT_EQ(ports.outputDeviceIds()[0], 1);
    EXPECT_EQ(ports.inputDeviceIds()[0], 0);
    // Positions past the new lists keep the ids they held.
    EXPECT_EQ(ports.outputDeviceIds()[1], 1);
    EXPECT_EQ(ports.outputDeviceIds()[2], 2);
    EXPECT_EQ(ports.outputDeviceIds()[3], 3);
    EXPECT_EQ(sim.terminateCalls(), 1);
}

TEST_F(MidiPortsTest, MoreDevicesThanTheTableHoldsAreNotListed) {
    // Every device is an output, so ids and table positions run alike and the last slot must hold
    // DEVICE_TABLE_SIZE - 1. The 20 left over are missing from the count and from the names too; a
    // listed name without a slot could be selected but not resolved.
    std::vector<SimDevice> devices(DEVICE_TABLE_SIZE + 20, SimDevice{"out", false, true, false});
    sim.setDevices(devices);
    std::vector<std::string> ins, outs;
    const DeviceCounts counts = ports.enumerateDevices(ins, outs);
    EXPECT_EQ(counts.outputs, DEVICE_TABLE_SIZE);
    EXPECT_EQ(outs.size(), static_cast<size_t>(DEVICE_TABLE_SIZE));
    EXPECT_EQ(ports.outputDeviceIds()[DEVICE_TABLE_SIZE - 1], DEVICE_TABLE_SIZE - 1);
}

TEST_F(MidiPortsTest, ResolvingReadsTheTableAtTheSelectionAtTheMomentOfUse) {
    // Input position 0 and output position 1 are selected, and the second output is the through
    // port.
    chooseDevices(ports, 0, 1);
    EXPECT_EQ(ports.resolveOutputDevice(), SimulatedInstrument::THROUGH);
    EXPECT_EQ(ports.resolveInputDevice(), SimulatedInstrument::INSTRUMENT_IN);
    // Positions no device fills, inside and outside the table, name no device.
    for (int32_t position : {2, 7, DEVICE_TABLE_SIZE - 1, DEVICE_TABLE_SIZE, -1}) {
        ports.setSelections(position, position);
        // The optional holds DEVICE_NONE here and is not empty. An empty one is kept for tables
        // that were never filled, the case that gives a notice. DEVICE_TABLE_SIZE and -1 must be
        // caught by a range check before the table is read.
        EXPECT_EQ(ports.resolveOutputDevice(), DEVICE_NONE) << position;
        EXPECT_EQ(ports.resolveInputDevice(), DEVICE_NONE) << position;
    }
    EXPECT_TRUE(notifier.messages.empty());
}

// ---------------------------------------------------------------------------
// Before the device dialog was ever opened

TEST_F(MidiPortsTest, BeforeTheDialogEveryTransferSaysNotOpenedAndOpensNothing) {
    // Each case makes its call, checks the call's own result and names the one notice expected
    // from it.
    struct Case {
        const char* what;
        std::function<void()> run;
        const char* text;
    };
    const Bytes curve = message({0xF0, 0x01, 0xF7});
    const std::vector<Case> cases = {
        {"sendSysExOnce",
         [&] { EXPECT_EQ(ports.sendSysExOnce(curve, CURVE_MESSAGE_PROFILE), SendOutcome::NoDevice); },
         MIDI_OUTPUT_NOT_OPENED_TEXT},
        {"openTransferOutput", [&] { EXPECT_EQ(ports.openTransferOutput(), SendOutcome::NoDevice); },
         MIDI_OUTPUT_NOT_OPENED_TEXT},
        {"openReplyInput",
         [&] {
             MidiInput in = ports.openReplyInput();
             EXPECT_FALSE(in);
             EXPECT_EQ(in.status(), MidiInput::Status::NoDevice);
             // Waiting on an input that was never opened returns at once and adds no notice: the
             // list compared below has room for the one from openReplyInput alone.
             EXPECT_EQ(ports.waitForReply(in).outcome, ReplyOutcome::NoInput);
         },
         MIDI_INPUT_NOT_OPENED_TEXT},
        {"resolveInputDevice", [&] { EXPECT_EQ(ports.resolveInputDevice(), std::nullopt); },
         MIDI_INPUT_NOT_OPENED_TEXT},
        {"resolveOutputDevice", [&] { EXPECT_EQ(ports.resolveOutputDevice(), std::nullopt); },
         MIDI_OUTPUT_NOT_OPENED_TEXT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each case, so the comparison after the run proves exactly one notice per
        // call, not merely that one was given at some time.
        notifier.messages.clear();
        c.run();
        EXPECT_EQ(notifier.messages, (std::vector<std::string>{c.text}));
    }
    EXPECT_TRUE(sim.opens().empty());
    EXPECT_TRUE(sim.received().empty());
    EXPECT_FALSE(ports.transferOutputOpen());
    // The cases compare against the constants and would follow a changed wording. The literal
    // texts here pin what the user reads.
    EXPECT_EQ(std::string(MIDI_OUTPUT_NOT_OPENED_TEXT), "The Midi Output device is not opened!");
    EXPECT_EQ(std::string(MIDI_INPUT_NOT_OPENED_TEXT), "The Midi Input device is not opened!");
}

// ---------------------------------------------------------------------------
// No device at all (the dialog was opened, both lists empty)

TEST_F(MidiPortsTest, WithoutDevicesResolvingGivesNoneAndEveryOpenFailsQuietly) {
    sim.setDevices({});
    // Reading the empty lists is enough to leave the unchosen state. From here on the results are
    // OpenFailed where they were NoDevice before, and the notifier stays silent.
    chooseDevices(ports);
    EXPECT_EQ(ports.resolveOutputDevice(), DEVICE_NONE);
    EXPECT_EQ(ports.resolveInputDevice(), DEVICE_NONE);
    EXPECT_EQ(ports.sendSysExOnce(message({0xF0, 0xF7}), CURVE_MESSAGE_PROFILE), SendOutcome::OpenFailed);
    EXPECT_EQ(ports.openTransferOutput(), SendOutcome::OpenFailed);
    EXPECT_FALSE(ports.transferOutputOpen());

    MidiInput reply = ports.openReplyInput();
    EXPECT_EQ(reply.status(), MidiInput::Status::OpenFailed);
    EXPECT_EQ(reply.openError(), MIDI_INVALID_DEVICE_ID);
    EXPECT_EQ(ports.waitForReply(reply).outcome, ReplyOutcome::NoInput);

    MidiInput dump = ports.openDumpInput(DEVICE_NONE);
    SysExReceiveBuffer buffer{};
    std::atomic<bool> stop{false};
    // This call has a stop flag that stays false and is given no timeout, so the reception has to
    // return because of the unopened input; nothing else here would end it.
    EXPECT_EQ(ports.receiveSysEx(dump, buffer, stop).outcome, ReceiveOutcome::NoInput);

    EXPECT_TRUE(notifier.messages.empty()) << "a failed open shows no message box";
    EXPECT_TRUE(sim.filtersSet().empty()) << "a failed input is neither filtered nor drained";
    EXPECT_TRUE(sim.pauses().empty()) << "nothing was written, so nothing to wait for";
}

// ---------------------------------------------------------------------------
// Sending

struct ProfileCase {
    const char* use;
    OutputProfile profile;
    size_t length;
    int32_t bufferSize;
    int32_t latency;
    // The whole wait expected after the write: the profile's fixed pause, or the time the bytes
    // need on the line plus MIDI_LINE_MARGIN where that is longer.
    microseconds pause;
};

TEST_F(MidiPortsTest, EachProfileOpensWritesPausesAndCloses) {
    chooseDevices(ports);
    const ProfileCase cases[] = {
        // 142 bytes need 45.4 ms on the line: the long pause is longer.
        {"curve message", CURVE_MESSAGE_PROFILE, 142, 0, 1, PAUSE_LONG},
        // 385 bytes need 123.2 ms on the line: longer than the short pause.
        {"setting file", SETTING_FILE_PROFILE, 385, 0, 1, microseconds(385 * 320) + MIDI_LINE_MARGIN},
        {"transfer header", TRANSFER_HEADER_PROFILE, 14, 512, 0, PAUSE_SHORT},
    };
    for (const ProfileCase& c : cases) {
        SCOPED_TRACE(c.use);
        // The records are emptied so that each profile is judged by its own single open, write and
        // pause.
        sim.clearRecords();
        // The filler is below 0x80 and so a plain data byte. An F7 among it would end the message
        // early, since sending stops at the first one.
        Bytes m(c.length, 0x11);
        m.front() = 0xF0;
        m.back() = 0xF7;
        EXPECT_EQ(ports.sendSysExOnce(m, c.profile), SendOutcome::Sent);

        ASSERT_EQ(sim.opens().size(), 1u);
        EXPECT_EQ(sim.opens()[0].deviceId, SimulatedInstrument::INSTRUMENT_OUT);
        EXPECT_FALSE(sim.opens()[0].input);
        EXPECT_EQ(sim.opens()[0].bufferSize, c.bufferSize);
        EXPECT_EQ(sim.opens()[0].latency, c.latency);
        ASSERT_EQ(sim.received().size(), 1u);
        EXPECT_EQ(sim.received()[0].bytes, m);
        EXPECT_EQ(sim.received()[0].when, 0);
        EXPECT_EQ(sim.pauses(), (std::vector<microseconds>{c.pause}));
        EXPECT_EQ(sim.clockStarts(), 1);
        EXPECT_EQ(sim.openStreamCount(), 0);
    }
}

TEST_F(MidiPortsTest, AMessageEndsAtItsFirstF7AndOneWithoutF7IsNotSent) {
    chooseDevices(ports);
    // The bytes behind the first F7 are dropped, including the second F7: four of the seven
    // arrive.
    ports.sendSysExOnce(message({0xF0, 0x01, 0x02, 0xF7, 0x03, 0x04, 0xF7}), SETTING_FILE_PROFILE);
    ASSERT_EQ(sim.received().size(), 1u);
    EXPECT_EQ(sim.received()[0].bytes, message({0xF0, 0x01, 0x02, 0xF7}));

    // The library reads until an F7: a message without one must not make it read on.
    sim.clearRecords();
    // The outcome is still Sent although nothing was written. Sent tells that the device could be
    // opened, not that bytes left, so a caller that needs to know must check its message for an F7
    // beforehand.
    EXPECT_EQ(ports.sendSysExOnce(message({0xF0, 0x01, 0x02}), SETTING_FILE_PROFILE), SendOutcome::Sent);
    EXPECT_TRUE(sim.received().empty());
    EXPECT_EQ(sim.opens().size(), 1u);
}

TEST_F(MidiPortsTest, PauseNeverShorterThanTheLineNeeds) {
    // MIDI sends 10 bits for a byte at 31250 baud, which is 320 microseconds. 385 bytes need 385 *
    // 320 = 123 200 and 1014 bytes need 324 480, both beyond the fixed pauses; 14 bytes need 4
    // 480, so the short pause stands.
    struct Case {
        Pause kind;
        size_t bytes;
        microseconds expected;
    } cases[] = {
        {Pause::Short, 0, PAUSE_SHORT},
        {Pause::Short, 14, PAUSE_SHORT},
        {Pause::Long, 0, PAUSE_LONG},
        {Pause::Long, 142, PAUSE_LONG},
        {Pause::Short, 385, microseconds(123'200) + MIDI_LINE_MARGIN},
        {Pause::Long, 1014, microseconds(324'480) + MIDI_LINE_MARGIN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pauseAfterWrite(c.kind, c.bytes), c.expected) << c.bytes;
        // A second check that does not depend on the expected column: no pause may end before the
        // last byte can have left the line.
        EXPECT_GE(pauseAfterWrite(c.kind, c.bytes), MIDI_BYTE_TIME * static_cast<int64_t>(c.bytes));
    }
}

TEST_F(MidiPortsTest, TransferOutputStaysOpenAcrossChunks) {
    chooseDevices(ports);
    ports.writeTransferChunk(message({0xF0, 0x7F, 0xF7}));  // not open: only the pause
    EXPECT_TRUE(sim.received().empty());
    // The pause is kept even though nothing could be written, and it is the fixed long one, as
    // three bytes need less than a millisecond.
    EXPECT_EQ(sim.pauses(), (std::vector<microseconds>{PAUSE_LONG}));

    sim.clearRecords();
    ASSERT_EQ(ports.openTransferOutput(), SendOutcome::Sent);
    EXPECT_TRUE(ports.transferOutputOpen());
    Bytes chunk(1014, 0x22);
    chunk.front() = 0xF0;
    chunk.back() = 0xF7;
    for (int i = 0; i < 3; ++i) ports.writeTransferChunk(chunk);
    EXPECT_EQ(sim.openStreamCount(), 1);
    ports.closeTransferOutput();
    ports.closeTransferOutput();  // a second close does nothing

    ASSERT_EQ(sim.opens().size(), 1u);
    EXPECT_EQ(sim.opens()[0].bufferSize, 1024);
    EXPECT_EQ(sim.opens()[0].latency, 0);
    EXPECT_EQ(sim.received().size(), 3u);
    // Each of the three writes waits for its own 1014 bytes. Neither opening nor closing adds a
    // pause, and all three went through the one stream opened above.
    EXPECT_EQ(sim.pauses(), std::vector<microseconds>(3, pauseAfterWrite(Pause::Long, 1014)));
    EXPECT_FALSE(ports.transferOutputOpen());
}

TEST_F(MidiPortsTest, DestroyingThePortsClosesATransferOutputLeftOpen) {
    {
        // A second set of ports in an inner scope, so that its destructor runs while the simulator
        // can still be asked for its open streams.
        MidiPorts local(sim, notifier);
        chooseDevices(local);
        ASSERT_EQ(local.openTransferOutput(), SendOutcome::Sent);
        ASSERT_EQ(sim.openStreamCount(), 1);
    }
    EXPECT_EQ(sim.openStreamCount(), 0);
}

// ---------------------------------------------------------------------------
// Waiting for a reply

TEST_F(MidiPortsTest, ReplyTextFollowsTheTwoPlaceHexFormat) {
    // A place is two characters wide and filled with a blank, not a zero: 0x07 gives \" 7\", which
    // makes two blanks in a row in \"b0  7  5\". Callers compare this text with fixed strings, so
    // the padding is part of what they rely on.
    struct Case {
        uint32_t message;
        const char* text;
    } cases[] = {
        {makeMessage(0x90, 0x3C, 0x64), "90 3c 64"},
        {makeMessage(0x90, 0x3C, 0x33), "90 3c 33"},
        {makeMessage(0xB0, 0x07, 0x05), "b0  7  5"},
        {makeMessage(0x80, 0x00, 0x00), "80  0  0"},
        {makeMessage(0xC3, 0x7F, 0x10), "c3 7f 10"},
    };
    chooseDevices(ports);
    MidiInput in = ports.openReplyInput();
    ASSERT_TRUE(in);
    for (const auto& c : cases) {
        // The first check takes the message through the simulator, the input and the wait; the
        // last one calls formatReply directly. Both must give the same text.
        sim.sendShortMessage(messageStatus(c.message), messageData1(c.message), messageData2(c.message));
        const Reply r = ports.waitForReply(in);
        EXPECT_EQ(r.outcome, ReplyOutcome::Received);
        EXPECT_EQ(r.text, c.text);
        // Three bytes are printed whatever the status: c3 is a program change, which has one data
        // byte in MIDI, and its third place is shown all the same.
        EXPECT_EQ(formatReply(c.message), c.text);
    }
}

TEST_F(MidiPortsTest, ReplyInputIsFilteredAndDrainedBeforeTheTransfer) {
    chooseDevices(ports);
    // Stale traffic that is already waiting when the input opens is thrown away.
    sim.whenInputOpens([&] {
        // These are sent from inside the opening, so they are already waiting when openReplyInput
        // drains the stream. Without the drain, the stale note would be taken as the first reply.
        sim.sendNoteOn(1, 60, 100);
        sim.sendShortMessage(0xB0, 7, 100);
    });
    MidiInput in = ports.openReplyInput();
    ASSERT_TRUE(in);
    EXPECT_EQ(sim.filtersSet(), (std::vector<int32_t>{INPUT_FILTER}));
    // The clock is started for a reply input, unlike for a dump input, where the receiving tests
    // expect none.
    EXPECT_EQ(sim.clockStarts(), 1);
    ASSERT_EQ(sim.opens().size(), 1u);
    EXPECT_EQ(sim.opens()[0].bufferSize, INPUT_BUFFER_SIZE);

    sim.sendActiveSensing();
    sim.sendClock();
    sim.sendNoteOn(1, 0x3C, 0x33);
    const Reply r = ports.waitForReply(in);
    EXPECT_EQ(r.text, "90 3c 33") << "real-time messages are filtered, the stale notes drained";
    ports.closeInput(in);
    EXPECT_FALSE(in);
}

TEST_F(MidiPortsTest, ReplyWaitSleepsBetweenPollsAndRunsTheCallback) {
    chooseDevices(ports);
    MidiInput in = ports.openReplyInput();
    // The reply comes due 200 ms from now, so the wait finds an empty input again and again until
    // then.
    sim.sendShortMessage(0x90, 0x3C, 0x64, milliseconds(200));
    int callbacks = 0;
    WaitControl control;
    control.betweenPolls = [&] { ++callbacks; };
    const Reply r = ports.waitForReply(in, control);
    EXPECT_EQ(r.text, "90 3c 64");
    // 1 + 2 ms, then 4 ms a sleep: about 50 wake-ups instead of 200.
    EXPECT_GE(callbacks, 200 / 4);
    EXPECT_LE(callbacks, 200 / 4 + 3);
    EXPECT_EQ(sim.pollSleeps(), callbacks) << "one timed sleep after each empty poll";
    // Sleeps of 1 and 2 ms and then 50 of 4 ms reach 203 ms, the first wake-up past the reply's
    // 200. A reply thus waits at most one longest sleep before it is read.
    EXPECT_LT(sim.now(), milliseconds(200) + LONGEST_POLL_INTERVAL + microseconds(1)) << "no byte waits longer";
}

TEST(PollPacer, SleepsGrowWhileQuietUpToTheBoundAndShrinkWhenDataFlows) {
    // next both returns the coming sleep and moves on to a longer one, so calling it without
    // sleeping would already lengthen the following wait.
    PollPacer pacer;
    const microseconds expected[] = {microseconds(1000), microseconds(2000), microseconds(4000),
                                     microseconds(4000)};
    for (microseconds e : expected) EXPECT_EQ(pacer.next(), e);
    // Arriving data starts the row again at the shortest sleep, since more bytes are likely to
    // follow closely.
    pacer.dataArrived();
    EXPECT_EQ(pacer.next(), SHORTEST_POLL_INTERVAL);
    // The bound keeps a full input buffer out of reach between two polls at 31250 baud,
    // and ALSA's pool of 200 events half empty under 20 000 real-time bytes a second.
    EXPECT_LT(LONGEST_POLL_INTERVAL * 8, MIDI_BYTE_TIME * INPUT_BUFFER_SIZE + microseconds(1));
    // 4 ms at 20 000 bytes a second is 80 events, below the 100 that are half the pool.
    EXPECT_LE(LONGEST_POLL_INTERVAL * 20'000 / std::chrono::seconds(1), 100);
}

TEST(MidiInputRules, ARepliesMessageLeavesRealTimeBytesOut) {
    struct Case {
        // The lowest byte is the first on the line: 0x643CF890 reads 90 F8 3C 64. Taking the
        // real-time byte out closes the gap, and the first three bytes left are the message, 90 3C
        // 64.
        uint32_t event;
        // Empty when no status byte leads what is left: 0x150601F8 without its F8 starts with 01,
        // a data byte from the middle of a SysEx message.
        std::optional<uint32_t> message;
    } cases[] = {
        {makeMessage(0x90, 0x3C, 0x64), makeMessage(0x90, 0x3C, 0x64)},
        {makeMessage(0xB0, 0x07, 0x05), makeMessage(0xB0, 0x07, 0x05)},
        {0x643CF890, makeMessage(0x90, 0x3C, 0x64)},  // 90 F8 3C 64: a clock between the note's bytes
        {0x643C90F8, makeMessage(0x90, 0x3C, 0x64)},  // F8 90 3C 64: packed in front of it
        {0x64FE3C90, makeMessage(0x90, 0x3C, 0x64)},  // 90 3C FE 64
        {makeMessage(0xF8), std::nullopt},            // a clock of its own
        {0x0000F8FE, std::nullopt},                   // active sensing and a clock
        {0x150601F8, std::nullopt},                   // a clock inside a SysEx word: no reply
        {0x030201F0, 0x0201F0u},                      // a SysEx word: its first three bytes, as before
    };
    for (const Case& c : cases) EXPECT_EQ(replyMessageOf(c.event), c.message) << std::hex << c.event;
}

TEST(MidiInputRules, GatheringSkipsRealTimeBytesWhereverTheyStand) {
    struct Case {
        const char* what;
        std::vector<uint32_t> events;
        Bytes stored;
        // The step returned for the last event. The steps before it are overwritten in the loop
        // and not checked.
        SysExGatherer::Step last;
    } cases[] = {
        {"a clock packed with three bytes of the message",
         {0x632000F0, 0x150601F8, 0x00F70201},
         {0xF0, 0x00, 0x20, 0x63, 0x01, 0x06, 0x15, 0x01, 0x02, 0xF7},
         SysExGatherer::Step::Complete},
        {"real-time bytes in every place of a word",
         {0x6320F8F0, 0x01FEF803, 0xF7FFFA02},
         {0xF0, 0x20, 0x63, 0x03, 0x01, 0x02, 0xF7},
         SysExGatherer::Step::Complete},
        {"a real-time message before the message is no part of it",
         {makeMessage(0xF8), makeMessage(0xFE), 0x01F700F0},
         {0xF0, 0x00, 0xF7},
         SysExGatherer::Step::Complete},
        {"another status byte drops the rest of its event",
         {0x632000F0, 0x05900403, makeMessage(0x80, 0x3C, 0x00), 0x0000F706},
         {0xF0, 0x00, 0x20, 0x63, 0x03, 0x04, 0x06, 0xF7},
         SysExGatherer::Step::Complete},
        {"no F7 yet", {0x632000F0, 0xF8F8F8F8}, {0xF0, 0x00, 0x20, 0x63}, SysExGatherer::Step::More},
        // An end without a start ends the reception with what came: the caller tells the
        // user that it was no dump, instead of waiting on behind a message already over.
        {"a stray F7 before any F0", {makeMessage(0x90, 0x3C, 0x40), 0x000000F7}, {0xF7},
         SysExGatherer::Step::Complete},
        {"a message that fills the buffer exactly", {0x632000F0, 0x05040302, 0x09080706, 0xF70C0B0A},
         {0xF0, 0x00, 0x20, 0x63, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0xF7}, SysExGatherer::Step::Complete},
        {"one byte past the buffer", {0x632000F0, 0x05040302, 0x09080706, 0x0D0C0B0A, 0x00F70F0E},
         {0xF0, 0x00, 0x20, 0x63, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D}, SysExGatherer::Step::TooLong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SysExGatherer g;
        // 16 places make the two boundary cases come out even. Four full events fill them with the
        // F7 in the last place, which is Complete; in the case after it the fifth event starts
        // with 0E, the 17th byte, which is TooLong before its F7 is looked at.
        uint8_t buffer[16] = {};
        size_t count = 0;
        SysExGatherer::Step step = SysExGatherer::Step::More;
        // The message is built up across calls: the gatherer and count carry on from one event to
        // the next, so both must be new for each message. In the case with 0x05900403, 03 and 04
        // are stored, the 90 drops the 05 behind it, and the later 06 F7 still completes the
        // message.
        for (uint32_t e : c.events) step = g.feed(e, buffer, sizeof buffer, count);
        EXPECT_EQ(Bytes(buffer, buffer + count), c.stored);
        EXPECT_EQ(step, c.last);
    }
    // Skipped real-time bytes take no room: a full buffer is only passed by a byte of the message.
    SysExGatherer g;
    uint8_t small[4] = {};
    size_t count = 0;
    EXPECT_EQ(g.feed(0x030201F0, small, sizeof small, count), SysExGatherer::Step::More);
    EXPECT_EQ(g.feed(0xF8F8F8F8, small, sizeof small, count), SysExGatherer::Step::More);
    // The first event filled all four places with F0 01 02 03, and that alone was still More. The
    // 04 is the first byte without a place; it is refused, not written, so count stays at 4.
    EXPECT_EQ(g.feed(0xF8F8F804, small, sizeof small, count), SysExGatherer::Step::TooLong);
    EXPECT_EQ(count, 4u);
}

TEST_F(MidiPortsTest, AnInputThatKeepsFailingIsLostAfterAQuarterSecond) {
    chooseDevices(ports);
    MidiInput reply = ports.openReplyInput();
    // Both inputs are opened before the device goes, because an open afterwards would fail and
    // there would be nothing to lose.
    MidiInput dump = ports.openDumpInput(SimulatedInstrument::INSTRUMENT_IN);
    sim.vanish();
    const microseconds start = sim.now();
    // No stop flag and no timeout are given, so the loss itself has to end the wait.
    const Reply r = ports.waitForReply(reply);
    EXPECT_EQ(r.outcome, ReplyOutcome::InputLost);
    EXPECT_EQ(r.lastDriverError, MIDI_HOST_ERROR);
    EXPECT_GE(sim.now() - start, INPUT_LOST_AFTER);
    // The loss can be noticed no earlier than the first poll after INPUT_LOST_AFTER, so the bound
    // leaves room for two of the longest sleeps, 8 ms.
    EXPECT_LT(sim.now() - start, INPUT_LOST_AFTER + LONGEST_POLL_INTERVAL * 2);

    SysExReceiveBuffer buffer{};
    const Reception got = ports.receiveSysEx(dump, buffer, WaitControl{});
    EXPECT_EQ(got.outcome, ReceiveOutcome::InputLost);
    EXPECT_EQ(got.lastDriverError, MIDI_HOST_ERROR);
}

// A keyboard that sends clock, through ALSA: during the pause after a long block nobody
// read the input, its pool filled with clock bytes and the acknowledgement was lost.
TEST_F(MidiPortsTest, ThePauseAfterABlockReadsTheInputAndKeepsTheAcknowledgement) {
    Bytes block(1014, 0x22);
    block.front() = 0xF0;
    block.back() = 0xF7;
    for (const bool listen : {false, true}) {
        SCOPED_TRACE(listen ? "listening during the pause" : "deaf during the pause");
        // Each pass gets its own simulator and ports, so that clock bytes and drops from the deaf
        // pass cannot reach the listening one.
        SimulatedInstrument line;
        MidiPorts p(line, notifier);
        chooseDevices(p);
        line.setInputPoolSize(200);
        // One clock byte a millisecond fills a pool of 200 in about 200 ms, while 1014 bytes keep
        // the line busy for more than 324. The reply is due 20 ms before the pause ends, so an
        // unread pool is full by then. The input's filter does not prevent this: the deaf pass
        // drops events although its input was opened with it.
        line.setClockStream(milliseconds(1));
        MidiInput in = p.openReplyInput();
        ASSERT_TRUE(in);
        ASSERT_EQ(p.openTransferOutput(), SendOutcome::Sent);
        // The instrument answers once the block has come over the line.
        line.sendShortMessage(0x90, 0x3C, 0x64, pauseAfterWrite(Pause::Long, block.size()) - milliseconds(20));
        const microseconds start = line.now();
        {
            // The listening lasts as long as this object. The optional lets one pass go without it
            // while both run the same write, and the braces end it before the reply is waited for.
            std::optional<MidiPorts::ListeningDuringPauses> listening;
            if (listen) listening.emplace(p, in);
            p.writeTransferChunk(block);
        }
        EXPECT_EQ(line.now() - start, pauseAfterWrite(Pause::Long, block.size())) << "the pause is as long";
        EXPECT_EQ(line.pauses(), (std::vector<microseconds>{pauseAfterWrite(Pause::Long, block.size())}));
        // The reply read during the pause must have been kept for this wait. The 100 ms let the
        // deaf pass end as timed out, as its reply is gone for good.
        const Reply r = p.waitForReply(in, WaitControl{nullptr, {}, milliseconds(100)});
        if (listen) {
            EXPECT_EQ(r.text, "90 3c 64");
            EXPECT_EQ(line.poolDrops(), 0);
        } else {
            EXPECT_EQ(r.outcome, ReplyOutcome::TimedOut) << r.text;
            EXPECT_GT(line.poolDrops(), 0);
        }
        p.closeTransferOutput();
    }
}

TEST_F(MidiPortsTest, ReplyWaitEndsOnStopOrTimeout) {
    chooseDevices(ports);
    sim.setSilentAfter(0);
    MidiInput in = ports.openReplyInput();

    std::atomic<bool> stop{false};
    int polls = 0;
    // The flag is raised inside the fifth callback. A count of exactly five shows that the wait
    // looks at the flag again before it goes on to another round.
    WaitControl stopping{&stop, [&] {
                             if (++polls == 5) stop = true;
                         },
                         {}};
    EXPECT_EQ(ports.waitForReply(in, stopping).outcome, ReplyOutcome::Stopped);
    EXPECT_EQ(polls, 5);

    // A stop raised before the wait ends it before it reads, even with a reply waiting.
    sim.sendNoteOn(1, 0x3C, 0x64);
    // The flag is still raised from the first wait. Ending here must leave the note unread,
    // because the next wait, with the flag lowered, has to return it.
    EXPECT_EQ(ports.waitForReply(in, stopping).outcome, ReplyOutcome::Stopped);
    stop = false;
    EXPECT_EQ(ports.waitForReply(in, WaitControl{&stop, {}, {}}).text, "90 3c 64");

    const microseconds before = sim.now();
    const Reply timedOut = ports.waitForReply(in, WaitControl{nullptr, {}, milliseconds(250)});
    EXPECT_EQ(timedOut.outcome, ReplyOutcome::TimedOut);
    EXPECT_GE(sim.now() - before, milliseconds(250));
    // The time limit is looked at between sleeps of at most 4 ms, so the wait may run over by one
    // of them; 260 leaves some room above that.
    EXPECT_LT(sim.now() - before, milliseconds(260));
}

TEST_F(MidiPortsTest, VanishedDeviceKeepsTheWaitGoingWithItsErrorReported) {
    chooseDevices(ports);
    MidiInput in = ports.openReplyInput();
    sim.vanish();
    // 50 ms is well under the quarter second after which a failing input counts as lost, so the
    // timeout wins. The driver's error is reported with it, which lets a caller tell a failing
    // device from a silent one.
    const Reply r = ports.waitForReply(in, WaitControl{nullptr, {}, milliseconds(50)});
    EXPECT_EQ(r.outcome, ReplyOutcome::TimedOut);
    EXPECT_EQ(r.lastDriverError, MIDI_HOST_ERROR);
    // The table still holds the id of the vanished device, so this is a failed open and not the
    // missing choice that gives a notice.
    EXPECT_EQ(ports.sendSysExOnce(message({0xF0, 0xF7}), SETTING_FILE_PROFILE), SendOutcome::OpenFailed);
}

TEST_F(MidiPortsTest, FirmwareHandshakeRunsUnderAcknowledgements) {
    chooseDevices(ports);
    // Two unrelated messages come ahead of the acknowledgement, so a caller that took the first
    // reply for the answer would fail here.
    sim.setNoiseBeforeAck({makeMessage(0x90, 0x3C, 0x40), makeMessage(0xB0, 0x01, 0x02)});
    MidiInput in = ports.openReplyInput();
    const Bytes header = {0xF0, 0x00, 0x20, 0x63, 0x00, 0x03, 0x00, 0x04, 0x00, 0x18, 0x00, 0x02, 0x29, 0xF7};
    ASSERT_EQ(ports.sendSysExOnce(header, TRANSFER_HEADER_PROFILE), SendOutcome::Sent);

    auto nextAccepted = [&] {
        // Messages other than the two accepted texts are skipped. Each wait is limited to 100 ms,
        // so a missing acknowledgement comes back as a timeout, and the comparison of its text
        // then fails the test instead of looping on.
        for (;;) {
            const Reply r = ports.waitForReply(in, WaitControl{nullptr, {}, milliseconds(100)});
            if (r.outcome != ReplyOutcome::Received) return r;
            if (r.text == "90 3c 64" || r.text == "90 3c 33") return r;
        }
    };
    ASSERT_EQ(nextAccepted().text, "90 3c 64");
    ASSERT_EQ(ports.openTransferOutput(), SendOutcome::Sent);
    for (uint8_t block = 0; block < 2; ++block) {
        Bytes m = {0xF0, 0x00, 0x20, 0x63, 0x00, 0x03, 0x00, 0x7F, 0x00, 0x18, 0x00, block, 0x29, 0x05, 0xF7};
        ports.writeTransferChunk(m);
        // The acknowledgement of the last block is not waited for. It is still counted below: one
        // for the header and one for each of the two blocks make 3.
        if (block == 0) {
            ASSERT_EQ(nextAccepted().text, "90 3c 64");
        }
    }
    ports.closeTransferOutput();
    in.close();
    EXPECT_EQ(sim.acknowledgementsSent(), 3);
    EXPECT_EQ(sim.receivedOn(SimulatedInstrument::INSTRUMENT_OUT).size(), 3u);
}

// ---------------------------------------------------------------------------
// Receiving a dump

class ReceiveTest : public MidiPortsTest {
protected:
    void SetUp() override {
        chooseDevices(ports);
        // The result may be dereferenced because chooseDevices has filled the tables; before that
        // it would be empty.
        input = ports.openDumpInput(*ports.resolveInputDevice());
        ASSERT_TRUE(input);
    }
    void TearDown() override {
        // The input is a member and outlives the test body, so it has to be closed before the base
        // class counts the open streams.
        input.close();
        MidiPortsTest::TearDown();
    }
    // This passes the stop flag and no timeout. A test that uses it must send a message that ends
    // or is too long, or raise the flag from the callback; otherwise the reception waits on.
    Reception receive(std::function<void()> betweenPolls = {}) {
        return ports.receiveSysEx(input, buffer, stop, std::move(betweenPolls));
    }
    // Count marks the valid part. The buffer is shared by all receptions of a test, so what lies
    // behind it may come from an earlier one.
    Bytes stored(const Reception& r) const { return Bytes(buffer.begin(), buffer.begin() + r.count); }

    MidiInput input;
    SysExReceiveBuffer buffer{};
    std::atomic<bool> stop{false};
};

TEST_F(ReceiveTest, DumpInputIsOpenedFilteredWithoutClock) {
    EXPECT_EQ(sim.filtersSet(), (std::vector<int32_t>{INPUT_FILTER}));
    EXPECT_EQ(INPUT_FILTER & MIDI_FILT_SYSEX, 0) << "a dump passes the filter";
    EXPECT_EQ(sim.clockStarts(), 0);
    ASSERT_EQ(sim.opens().size(), 1u);
    EXPECT_EQ(sim.opens()[0].bufferSize, INPUT_BUFFER_SIZE);
}

TEST_F(ReceiveTest, StatusBytesDropTheRestOfTheirEventAndF7EndsMidEvent) {
    sim.sendEvents({
        {0x632000F0, 0},                           // F0 00 20 63: four bytes stored
        {makeMessage(0x90, 0x3C, 0x64), 0},        // a note-on: nothing stored
        {0x05F80403, 0},                           // 03 04, a clock byte skipped, 05
        {0x07900606, 0},                           // 06 06, then a note's status byte drops the 07
        {0x00F70201, 0},                           // 01 02 F7: complete; the 00 is ignored
        {0x7F7F7FF0, 0},                           // never read
    });
    // The events contribute 4, 0, 3, 2 and 3 bytes, which makes the 12 compared below. Reading
    // stops at the F7, so the sixth event, which would start a new message, stays behind.
    const Reception r = receive();
    EXPECT_EQ(r.outcome, ReceiveOutcome::Complete);
    EXPECT_EQ(stored(r), message({0xF0, 0x00, 0x20, 0x63, 0x03, 0x04, 0x05, 0x06, 0x06, 0x01, 0x02, 0xF7}));
}

// PortMidi packs a clock byte into the SysEx word it interrupts ("F8 01 06 15"); the
// input's filter drops it, and where a driver lets it through the reception skips it.
TEST_F(ReceiveTest, ClockBytesInsideADumpOnTheLineCostNoByte) {
    Bytes payload(SETTING_PAYLOAD_SIZE);
    for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>((i * 7) & 0x7F);
    const Bytes dump = settingDumpMessage(3, payload);
    Bytes line;
    for (size_t i = 0; i < dump.size(); ++i) {
        line.push_back(dump[i]);
        // A clock follows the bytes at 4, 13, 22 and so on. A step of nine does not divide into
        // words of four, so the clocks fall into changing places of the packed events.
        if (i % 9 == 4) line.push_back(0xF8);
        if (i % 50 == 7) line.push_back(0xFE);
    }
    for (const bool filtered : {true, false}) {
        SCOPED_TRACE(filtered ? "filtered input" : "unfiltered input");
        // The new input takes the member's place, and the old stream must be closed by the
        // assignment: TearDown closes a single one and expects none left.
        input = ports.openDumpInput(SimulatedInstrument::INSTRUMENT_IN);
        // With the filter off the real-time bytes reach the reception itself, so this pass tests
        // the skipping and the other one the filter.
        if (!filtered) sim.setFilter(input.stream(), 0);
        sim.sendLineBytes(line);
        const Reception r = receive();
        EXPECT_EQ(r.outcome, ReceiveOutcome::Complete);
        EXPECT_EQ(stored(r), dump);
    }
}

TEST_F(ReceiveTest, DataBeforeF0IsStoredForTheCallerToJudge) {
    // Complete means that an F7 came, not that the message began with F0. The caller has to check
    // the start before it uses the bytes.
    sim.sendSysExBytes({0x01, 0x02, 0xF0, 0x00, 0x20, 0x63, 0xF7});
    const Reception r = receive();
    EXPECT_EQ(r.outcome, ReceiveOutcome::Complete);
    EXPECT_EQ(stored(r), message({0x01, 0x02, 0xF0, 0x00, 0x20, 0x63, 0xF7}));
}

TEST_F(ReceiveTest, ASettingDumpArrivesWholeThroughNoise) {
    Bytes payload(SETTING_PAYLOAD_SIZE);
    std::iota(payload.begin(), payload.end(), 0);
    // The count runs up through all byte values; cutting them to seven bits keeps status bytes out
    // of the payload, where an F7 would end the dump early.
    for (auto& b : payload) b &= 0x7F;
    const Bytes dump = settingDumpMessage(3, payload);
    std::vector<MidiEvent> events = sysExEvents(dump);
    // The later position is filled first, so that this insertion does not move position 20. Both
    // go in as whole events between those of the dump.
    events.insert(events.begin() + 40, MidiEvent{0xFE, 0});                          // active sensing
    events.insert(events.begin() + 20, MidiEvent{makeMessage(0x90, 0x30, 0x40), 0});  // a key pressed
    sim.sendNoteOn(1, 0x30, 0x40);                                                   // before the dump
    sim.sendEvents(events, milliseconds(30));

    int polls = 0;
    const Reception r = receive([&] { ++polls; });
    EXPECT_EQ(r.outcome, ReceiveOutcome::Complete);
    EXPECT_EQ(stored(r), dump);
    EXPECT_EQ(r.count, SETTING_MESSAGE_SIZE);
    EXPECT_GE(polls, 4) << "the wait ran the callback between polls";
}

TEST_F(ReceiveTest, AMessageLongerThanTheBufferEndsAsTooLongWithoutOverrun) {
    struct Case {
        size_t length;
        ReceiveOutcome outcome;
        size_t count;
    } cases[] = {
        {SYSEX_RECEIVE_CAPACITY - 1, ReceiveOutcome::Complete, SYSEX_RECEIVE_CAPACITY - 1},
        {SYSEX_RECEIVE_CAPACITY, ReceiveOutcome::Complete, SYSEX_RECEIVE_CAPACITY},
        {SYSEX_RECEIVE_CAPACITY + 1, ReceiveOutcome::TooLong, SYSEX_RECEIVE_CAPACITY},
        {1200, ReceiveOutcome::TooLong, SYSEX_RECEIVE_CAPACITY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        input = ports.openDumpInput(SimulatedInstrument::INSTRUMENT_IN);  // a fresh input each time
        sim.sendOverlongSysEx(c.length);
        // At exactly the capacity the F7 takes the last place and the message is complete. One
        // byte more is TooLong, and the count stays at the capacity whether the message was over
        // by one or by far.
        const Reception r = receive();
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.count, c.count);
        EXPECT_EQ(buffer[0], 0xF0);
        // Nothing past the buffer, and its last places hold the message's own bytes.
        EXPECT_EQ(buffer[SYSEX_RECEIVE_CAPACITY - 2], c.length == SYSEX_RECEIVE_CAPACITY - 1 ? 0xF7 : 498 & 0x7F);
    }
}

TEST_F(ReceiveTest, StopEndsTheWaitWithWhatCameSoFar) {
    // Eight bytes without an F7: the reception stores them and keeps waiting, so the flag raised
    // in the third callback is what ends it.
    sim.sendSysExBytes({0xF0, 0x00, 0x20, 0x63, 0x00, 0x03, 0x00, 0x03});
    int polls = 0;
    const Reception r = receive([&] {
        if (++polls == 3) stop = true;
    });
    EXPECT_EQ(r.outcome, ReceiveOutcome::Stopped);
    EXPECT_EQ(stored(r), message({0xF0, 0x00, 0x20, 0x63, 0x00, 0x03, 0x00, 0x03}));
    EXPECT_EQ(polls, 3);

    // A raised flag is seen before the first read.
    sim.sendSysExBytes({0xF0, 0xF7});
    // The flag is still up, so the whole message just sent is left unread. The count is 0 and not
    // the earlier 8, as every reception starts at the front of the buffer.
    EXPECT_EQ(receive().count, 0u);
}

TEST_F(ReceiveTest, ASilentOrVanishedDeviceEndsOnTheTimeoutWithItsError) {
    Reception r = ports.receiveSysEx(input, buffer, WaitControl{nullptr, {}, milliseconds(40)});
    EXPECT_EQ(r.outcome, ReceiveOutcome::TimedOut);
    // Silence is no error: an input that works but has nothing to read leaves the driver error at
    // 0.
    EXPECT_EQ(r.lastDriverError, 0);
    sim.vanish();
    r = ports.receiveSysEx(input, buffer, WaitControl{nullptr, {}, milliseconds(40)});
    // 40 ms of failing reads stay under the limit for a lost input, so this ends as a timeout that
    // carries the error.
    EXPECT_EQ(r.outcome, ReceiveOutcome::TimedOut);
    EXPECT_EQ(r.lastDriverError, MIDI_HOST_ERROR);
}

TEST_F(ReceiveTest, AnInputClosesItselfOnEveryWayOut) {
    ASSERT_EQ(sim.openStreamCount(), 1);
    {
        // A second stream on the same device: the ports do not close an input that someone else
        // holds, so the count goes to 2.
        MidiInput scoped = ports.openDumpInput(SimulatedInstrument::INSTRUMENT_IN);
        EXPECT_EQ(sim.openStreamCount(), 2);
        MidiInput moved = std::move(scoped);
        // Moving hands the stream over and leaves the source empty. If both kept it, the end of
        // the scope would close it twice.
        EXPECT_FALSE(scoped);
        EXPECT_EQ(sim.openStreamCount(), 2);
    }
    EXPECT_EQ(sim.openStreamCount(), 1);
    ports.closeInput(input);
    // Closing again does nothing, and the status stays Closed, apart from NoDevice and OpenFailed,
    // which tell that there was never a stream.
    ports.closeInput(input);
    EXPECT_EQ(input.status(), MidiInput::Status::Closed);
    EXPECT_EQ(sim.openStreamCount(), 0);
}

// ---------------------------------------------------------------------------
// The device choice of the run

TEST(ProcessMidiPorts, BuiltInInstanceHasNoDevicesAndTestsCanInstallTheirOwn) {
    // A reference to the instance in use before the test's own is installed, kept to check at the
    // end that it is back.
    MidiPorts& builtIn = midiPorts();
    std::vector<std::string> ins, outs;
    EXPECT_EQ(builtIn.enumerateDevices(ins, outs).outputs, 0);

    SimulatedInstrument sim;
    RecordingNotifier notifier;
    MidiPorts mine(sim, notifier);
    {
        // The test's ports replace the built-in ones until this object goes. They are declared
        // outside the scope, so they outlive their installation.
        ScopedMidiPorts use(mine);
        EXPECT_EQ(&midiPorts(), &mine);
        // These ports never enumerated, so resolving gives the notice for an unchosen output. It
        // arrives at this test's notifier, which shows that calls through midiPorts reach the
        // installed instance.
        midiPorts().resolveOutputDevice();
        EXPECT_EQ(notifier.messages.size(), 1u);
    }
    EXPECT_EQ(&midiPorts(), &builtIn);
}

}  // namespace
}  // namespace tonarix
