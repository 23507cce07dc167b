// tonarix-cli with ports that come and go, that other programs hold, with a pace per port
// and with the interface test: the messages name the port and what to do, the exit
// status tells failure, and nothing is written.
#include "cli_transfer_test_util.h"

#include "midi/output_pace.h"
#include "midi/remembered_ports.h"
#include "model/device_setting.h"

namespace tonarix {
namespace clitest {
namespace {

class CliPortsChurn : public CliTransferTest {};

Bytes settingFileBytes() { return buildSettingMessage(settingImageOf(startupDefaultSetting())); }
// Takes off 13 bytes in front and the closing byte. The setting message has 385 bytes, as the
// pieces in the pace test add up to, which leaves a payload of 371.
Bytes payloadOf(const Bytes& message) { return Bytes(message.begin() + 13, message.end() - 1); }

TEST_F(CliPortsChurn, AnInstrumentUnpluggedDuringAReceiveEndsItAtOnceAndWritesNothing) {
    // Byte 150 falls inside the dump, so the command has part of it in hand when the port goes.
    sim.setUnplugAtByte(150);
    sim.sendSettingDumpWhenListening(2);
    const CliRun r = run({"receive", "--in", "korvo", "-o", "got.syx", "--timeout", "20"});
    EXPECT_EQ(r.status, CLI_FAILED);
    EXPECT_NE(r.err.find("tonarix-cli receive: the MIDI input \"Korvo USB MIDI\" went away (unplugged or switched "
                         "off) before the dump was complete; nothing was written; connect it again and run the "
                         "command again"),
              std::string::npos)
        << r.err;
    // The limit is 20 s; an end within one second of the unplugging shows that the loss of the
    // port ended the run and not the limit.
    EXPECT_LT(sim.now() - *sim.unpluggedAt(), std::chrono::seconds(1));
    // No part of the dump may be left behind as a file, under the name asked for or another.
    EXPECT_TRUE(filesHere().empty());
}

TEST_F(CliPortsChurn, AnInstrumentUnpluggedDuringAnUpdateSaysRunItAgainAndItDoes) {
    write("update.bin", Bytes(2188, 0x5A));  // three blocks
    // The header has 14 bytes and a full block message 1014, so the port goes at byte 1328, 300
    // bytes into the second block. The message counts blocks from 1 and calls it block 2 of 3.
    sim.setUnplugAtByte(14 + 1014 + 300);
    const std::vector<std::string> args{"firmware", "update.bin", "--in", "korvo", "--out", "korvo", "--timeout", "20"};
    const CliRun r = run(args);
    EXPECT_EQ(r.status, CLI_FAILED);
    EXPECT_NE(r.err.find("The MIDI output \"Korvo USB MIDI\" went away (unplugged or switched off) during block 2 of "
                         "3: the update did not finish. The instrument waits for a new start: connect it again and "
                         "send the image again to update it"),
              std::string::npos)
        << r.err;
    EXPECT_LT(sim.now() - *sim.unpluggedAt(), std::chrono::seconds(1));
    // The same arguments are run again with nothing carried over: the update starts anew from its
    // header.
    sim.plug();
    const CliRun again = run(args);
    EXPECT_EQ(again.status, CLI_OK) << again.err;
}

TEST_F(CliPortsChurn, ABusyPortIsNamedAsInUseByAnotherProgram) {
    std::vector<SimDevice> devices = SimulatedInstrument::defaultDevices();
    // Entry 1 of the default devices is the output, as the message below shows; the input stays
    // free.
    devices[1].openError = MIDI_PORT_BUSY;
    sim.setDevices(devices);
    write("a.syx", settingFileBytes());
    const CliRun r = run({"send", "a.syx", "--bank", "1", "--out", "korvo"});
    EXPECT_EQ(r.status, CLI_FAILED);
    EXPECT_NE(r.err.find("\"a.syx\" was not sent: the MIDI output \"Korvo USB MIDI\" is in use by another program"),
              std::string::npos)
        << r.err;
    // Bank 1 on the command line is payload 0 in the simulator. It still holds its zeros, so
    // nothing reached the instrument.
    EXPECT_EQ(sim.storedPayload(0), Bytes(SETTING_PAYLOAD_SIZE, 0));
}

TEST_F(CliPortsChurn, PaceGivenOrRememberedSplitsEachMessage) {
    write("a.syx", settingFileBytes());
    const CliRun given = run({"send", "a.syx", "--bank", "1", "--out", "korvo", "--pace", "256:20"});
    ASSERT_EQ(given.status, CLI_OK) << given.err;
    EXPECT_NE(given.err.find("writing to \"Korvo USB MIDI\" in pieces of at most 256 bytes, 20 ms apart"),
              std::string::npos)
        << given.err;
    ASSERT_EQ(sim.received().size(), 1u);
    // 256 + 129 = 385, the whole message: the pace cuts the writing into pieces and drops or adds
    // no byte.
    EXPECT_EQ(sim.received()[0].parts, (std::vector<size_t>{256, 129}));
    EXPECT_EQ(sim.storedPayload(0), payloadOf(settingFileBytes()));

    // Remembered with the port in the Device dialog: used when --pace is left out.
    ASSERT_TRUE(writeRememberedPace(rememberedPortsPath(), "Korvo USB MIDI", OutputPace{100, std::chrono::milliseconds(5)}));
    // Without this, received()[0] would still be the message of the run before.
    sim.clearRecords();
    const CliRun remembered = run({"send", "a.syx", "--bank", "1", "--out", "korvo"});
    ASSERT_EQ(remembered.status, CLI_OK) << remembered.err;
    EXPECT_NE(remembered.err.find("(the pace remembered with the port)"), std::string::npos) << remembered.err;
    // Three pieces of 100 and the 85 that are left, again 385 bytes.
    EXPECT_EQ(sim.received()[0].parts, (std::vector<size_t>{100, 100, 100, 85}));
    sim.clearRecords();
    // A pace on the command line goes before the remembered one: 100:5 is still stored, and 0:0
    // turns the splitting off for this run.
    ASSERT_EQ(run({"send", "a.syx", "--bank", "1", "--out", "korvo", "--pace", "0:0"}).status, CLI_OK);
    EXPECT_TRUE(sim.received()[0].parts.empty()) << "0:0 writes whole messages";

    // In order: no colon, no milliseconds, no bytes, not a number, too many bytes, too long a
    // pause, a sign, a leading zero. A plain 0 is allowed, as 0:0 above shows.
    for (const char* bad : {"256", "256:", ":20", "x:1", "99999999:0", "1:5000", "+1:0", "01:0"}) {
        const CliRun r = run({"send", "a.syx", "--bank", "1", "--out", "korvo", "--pace", bad});
        EXPECT_EQ(r.status, CLI_USAGE) << bad;
        EXPECT_NE(r.err.find("--pace takes BYTES:MS"), std::string::npos) << r.err;
    }
}

TEST_F(CliPortsChurn, SelftestReportsALoopAndItsLossesAndNoLoop) {
    // With a whole loop the result goes to standard output and the status is zero; the two failing
    // runs below report on standard error.
    sim.setLoopback(true);
    const CliRun whole = run({"selftest", "--in", "korvo", "--out", "korvo"});
    EXPECT_EQ(whole.status, CLI_OK) << whole.err;
    EXPECT_NE(whole.out.find("131 of 131 bytes came back"), std::string::npos) << whole.out;
    EXPECT_NE(whole.out.find("No byte was lost or changed."), std::string::npos) << whole.out;

    // With 10 here one byte in ten is lost: 131 / 10 gives the 13 expected below. The report also
    // names the pace, since the losses belong to that way of sending.
    sim.setLoopback(true, 10);
    const CliRun lossy = run({"selftest", "--in", "korvo", "--out", "korvo", "--pace", "64:10"});
    EXPECT_EQ(lossy.status, CLI_FAILED);
    EXPECT_NE(lossy.err.find("13 bytes lost, 0 changed"), std::string::npos) << lossy.err;
    EXPECT_NE(lossy.err.find("sent in pieces of at most 64 bytes, 10 ms apart"), std::string::npos) << lossy.err;

    // No loop at all is a failure too, but the text says that this is the normal result without a
    // cable or loopback between the ports.
    sim.setLoopback(false);
    const CliRun none = run({"selftest", "--in", "korvo", "--out", "korvo"});
    EXPECT_EQ(none.status, CLI_FAILED);
    EXPECT_NE(none.err.find("Nothing came back from \"Korvo USB MIDI\" to \"Korvo USB MIDI\""), std::string::npos)
        << none.err;
    EXPECT_NE(none.err.find("That is expected unless the output is looped back to the input"), std::string::npos);
}

}  // namespace
}  // namespace clitest
}  // namespace tonarix
