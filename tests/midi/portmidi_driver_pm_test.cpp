// The port layer over the real PortMidi library on a machine without sound devices.
#include <gtest/gtest.h>

#include <atomic>

#include "midi/midi_ports.h"
#include "midi/portmidi_driver.h"
#include "support/simulated_instrument.h"

namespace tonarix {
namespace {

// Runs MidiPorts and the driver from makePortMidiDriver together on a machine with no MIDI
// devices, and checks that listing, resolving, opening, sending and receiving end with a defined
// result there. SetUp lists the devices before a test body runs and skips the test if it finds
// any, so the bodies can rely on empty tables. The last test calls the driver directly, below the
// port layer.
class PortMidiNoDevicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The machines that run this suite have no sound card; elsewhere it says so.
        std::vector<std::string> ins, outs;
        ports.resetDeviceTables(DEVICE_NONE);
        counts = ports.enumerateDevices(ins, outs);
        if (counts.inputs + counts.outputs > 0) GTEST_SKIP() << "this machine has MIDI devices";
    }

    // Declared before ports because ports is built from *driver and notifier; members are
    // destroyed in reverse order, so both outlive it.
    std::unique_ptr<MidiDriver> driver = makePortMidiDriver();
    RecordingNotifier notifier;
    MidiPorts ports{*driver, notifier};
    DeviceCounts counts;
};

TEST_F(PortMidiNoDevicesTest, EnumerationFindsNothingAndRefreshIsHarmless) {
    EXPECT_EQ(driver->countDevices(), 0);
    EXPECT_EQ(driver->deviceInfo(0), std::nullopt);
    ports.restartPortMidi();
    std::vector<std::string> ins, outs;
    const DeviceCounts again = ports.enumerateDevices(ins, outs);
    EXPECT_EQ(again.inputs + again.outputs, 0);
    EXPECT_EQ(ports.inputDeviceIds()[0], DEVICE_NONE);
    EXPECT_EQ(ports.outputDeviceIds()[0], DEVICE_NONE);
}

TEST_F(PortMidiNoDevicesTest, ResolvingGivesNoneAndEveryOpenFailsCleanly) {
    EXPECT_EQ(ports.resolveOutputDevice(), DEVICE_NONE);
    EXPECT_EQ(ports.resolveInputDevice(), DEVICE_NONE);

    const std::vector<uint8_t> curve = {0xF0, 0x00, 0x20, 0x63, 0xF7};
    EXPECT_EQ(ports.sendSysExOnce(curve, CURVE_MESSAGE_PROFILE), SendOutcome::OpenFailed);
    EXPECT_EQ(ports.openTransferOutput(), SendOutcome::OpenFailed);
    EXPECT_FALSE(ports.transferOutputOpen());
    ports.writeTransferChunk(curve);  // only the pause
    ports.closeTransferOutput();

    MidiInput reply = ports.openReplyInput();
    EXPECT_EQ(reply.status(), MidiInput::Status::OpenFailed);
    EXPECT_EQ(reply.openError(), MIDI_INVALID_DEVICE_ID);
    EXPECT_EQ(ports.waitForReply(reply).outcome, ReplyOutcome::NoInput) << "ends at once, no endless wait";

    for (int32_t id : {DEVICE_NONE, 0, 5}) {
        MidiInput dump = ports.openDumpInput(id);
        EXPECT_FALSE(dump) << id;
        SysExReceiveBuffer buffer{};
        std::atomic<bool> stop{false};
        EXPECT_EQ(ports.receiveSysEx(dump, buffer, stop).outcome, ReceiveOutcome::NoInput);
    }
    EXPECT_TRUE(notifier.messages.empty());
}

TEST_F(PortMidiNoDevicesTest, DriverRefusesNullStreamsAndUnterminatedMessages) {
    // Starts as a non-null junk value, so the null check below proves that a failed open
    // overwrites the handle.
    MidiStream stream = reinterpret_cast<MidiStream>(1);
    EXPECT_EQ(driver->openOutput(&stream, 0, 0, 1), MIDI_INVALID_DEVICE_ID);
    EXPECT_EQ(stream, nullptr);
    EXPECT_EQ(driver->close(nullptr), MIDI_BAD_PTR);
    EXPECT_LT(driver->poll(nullptr), 0);
    const uint8_t unterminated[] = {0xF0, 0x01, 0x02};
    // The last byte is 0x02, not the 0xF7 that ends a SysEx message. The stream is null as well,
    // yet the result is MIDI_BAD_DATA: with both wrong, the data error is the one reported.
    EXPECT_EQ(driver->writeSysEx(nullptr, 0, unterminated, sizeof unterminated), MIDI_BAD_DATA);
    // The clock may be started again and again.
    EXPECT_EQ(driver->startClock(1), 0);
    EXPECT_EQ(driver->startClock(1), 0);
}

}  // namespace
}  // namespace tonarix
