// tonarix-cli receive against the simulated instrument: one dump is written whole, and
// everything that is not a dump, a time-out, Ctrl-C or a vanished instrument writes nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <cstdlib>
#include <unistd.h>

#include "cli_transfer_test_util.h"

namespace tonarix {
namespace {

using clitest::Bytes;
using clitest::CliRun;
using clitest::CliTransferTest;

Bytes payloadPattern(std::uint8_t seed) {
    Bytes p(SETTING_PAYLOAD_SIZE);
    // The mask keeps the values valid as SysEx data. As 11 is odd, all 128 values come before the
    // pattern repeats, so a lost or shifted byte shows in a comparison. Seed 3 begins 3, 14, 25.
    for (std::size_t i = 0; i < p.size(); ++i) p[i] = static_cast<std::uint8_t>((i * 11 + seed) & 0x7F);
    return p;
}

class CliReceive : public CliTransferTest {
protected:
    void SetUp() override {
        payload = payloadPattern(3);
        // The index counts from zero: index 3 is what the command calls bank 4. The same payload
        // goes into the simulator and the expected message, so dump is what sendSettingDump(3) has
        // to deliver.
        sim.setStoredPayload(3, payload);
        dump = settingDumpMessage(3, payload);
    }
    // The instrument sends these as soon as the command listens.
    void onListening(std::function<void()> send) { sim.whenInputOpens(std::move(send)); }

    Bytes payload, dump;
};

TEST_F(CliReceive, NoiseBeforeTheDumpIsIgnoredAndTheDumpIsNamedAfterItsBank) {
    // If one of these short messages ended the wait or were stored, the file would not equal dump.
    onListening([this] {
        sim.sendNoteOn(1, 60, 100);
        sim.sendActiveSensing();
        sim.sendClock();
        sim.sendShortMessage(0xB0, 7, 100);
        sim.sendSettingDump(3);
    });
    const CliRun r = run({"receive", "--in", "korvo", "--timeout", "5"});
    ASSERT_EQ(r.status, CLI_OK) << r.err;
    EXPECT_EQ(r.out, "received bank 4 (385 bytes) into bank4.syx\n");
    EXPECT_EQ(r.err,
              "tonarix-cli receive: waiting for a setting dump on \"Korvo USB MIDI\" for up to 5 s (Ctrl-C stops)\n");
    EXPECT_EQ(read("bank4.syx"), dump);
    EXPECT_EQ(filesHere(), std::vector<std::string>{"bank4.syx"}) << "no work file is left behind";
}

// A keyboard that sends clock: PortMidi packs a clock byte into the SysEx word it
// interrupts ("F8 01 06 15"); the dump must still arrive byte for byte.
TEST_F(CliReceive, ClockAndActiveSensingInsideTheDumpCostNoByte) {
    Bytes line;
    // MIDI allows real-time bytes between the bytes of a SysEx message. F8 follows bytes 2, 7, 12
    // and so on up to 382, FE follows 50, 147, 244 and 341, so the 385 bytes grow to 385 + 77 + 4
    // = 466. After byte 147 both come in a row.
    for (std::size_t i = 0; i < dump.size(); ++i) {
        line.push_back(dump[i]);
        if (i % 5 == 2) line.push_back(0xF8);
        if (i % 97 == 50) line.push_back(0xFE);
    }
    onListening([this, line] { sim.sendLineBytes(line); });
    const CliRun r = run({"receive", "--in", "korvo", "--timeout", "5"});
    ASSERT_EQ(r.status, CLI_OK) << r.err;
    EXPECT_EQ(r.out, "received bank 4 (385 bytes) into bank4.syx\n");
    EXPECT_EQ(read("bank4.syx"), dump);
}

TEST_F(CliReceive, WritesWhereMinusOSays) {
    std::filesystem::create_directory("backup");
    write("old.syx", Bytes{1, 2, 3});
    // A folder, with or without the slash, gets the bank's file name added; any other path is the
    // file itself. old.syx starts with three bytes, so equality with dump shows that none of them
    // stay.
    struct Case {
        std::vector<std::string> args;
        const char* path;
    } cases[] = {
        {{"receive", "--in", "0", "-o", "backup"}, "backup/bank4.syx"},
        {{"receive", "--in", "0", "-o", "backup/"}, "backup/bank4.syx"},
        {{"receive", "--in", "0", "-o", "backup/live.syx"}, "backup/live.syx"},
        {{"receive", "--in", "0", "-o", "old.syx"}, "old.syx"},  // replaced whole
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The first two cases write the same path; without this the second could pass on the file
        // the first one left. Removing a file that does not exist is no error.
        std::filesystem::remove("backup/bank4.syx");
        onListening([this] { sim.sendSettingDump(3); });
        const CliRun r = run(c.args);
        ASSERT_EQ(r.status, CLI_OK) << r.err;
        EXPECT_EQ(r.out, std::string("received bank 4 (385 bytes) into ") + c.path + "\n");
        EXPECT_EQ(read(c.path), dump);
    }
}

TEST_F(CliReceive, MinusOMinusWritesTheDumpToStandardOutput) {
    onListening([this] { sim.sendSettingDump(3); });
    const CliRun r = run({"receive", "--in", "korvo", "-o", "-"});
    ASSERT_EQ(r.status, CLI_OK) << r.err;
    // Built from iterators because a string made from a char pointer would end at the first 00
    // byte. Equality also shows that no report text is mixed into the dump.
    EXPECT_EQ(r.out, std::string(dump.begin(), dump.end()));
    EXPECT_NE(r.err.find("tonarix-cli receive: received bank 4 (385 bytes)\n"), std::string::npos) << r.err;
    EXPECT_TRUE(filesHere().empty());
}

// What the receive dialog takes for a dump, and what it refuses: a refusal leaves the
// file that was there before exactly as it was.
TEST_F(CliReceive, AnythingButACompleteDumpWritesNothing) {
    const Bytes before{9, 9, 9};
    // A complete SysEx message of another kind: 13 bytes, filled up to 141 with 0x40, then the F7.
    // It has to be refused for its content, not for its framing.
    const Bytes curveMessage = [] {
        Bytes m{0xF0, 0x00, 0x20, 0x63, 0x00, 0x02, 0x00, 0x05, 0x01, 0x18, 0x00, 0x01, 0x29};
        m.resize(141, 0x40);
        m.push_back(0xF7);
        return m;
    }();
    // The first 200 of 385 bytes, without an F7: a message that begins and never ends, which is
    // reported differently from silence.
    Bytes truncated(dump.begin(), dump.begin() + 200);
    Bytes withStrayData(dump.size() + 2);
    withStrayData[0] = 0x01;
    withStrayData[1] = 0x02;
    std::copy(dump.begin(), dump.end(), withStrayData.begin() + 2);
    // Where err ends in a colon, the reason after it is left open. The 2 s in the last two texts
    // come from the --timeout 2 that all cases run with.
    struct Case {
        const char* what;
        std::function<void()> instrument;
        const char* err;
    } cases[] = {
        {"too long", [&] { sim.sendOverlongSysEx(600); },
         "the message received is not a setting dump: it is longer than 500 bytes; nothing was written"},
        {"another message", [&] { sim.sendSysExBytes(curveMessage); },
         "the message received is not a setting dump: "},
        {"data bytes before the F0", [&] { sim.sendSysExBytes(withStrayData); },
         "the message received is not a setting dump: "},
        {"silence", [] {},
         "no setting dump arrived within 2 s; nothing was written"},
        {"a dump cut off", [&] { sim.sendEvents(sysExEvents(truncated)); },
         "the message received was still incomplete after 2 s; nothing was written"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew for each case, so that one case cannot affect the comparison in the next.
        write("dump.syx", before);
        onListening(c.instrument);
        std::vector<std::string> args{"receive", "--in", "korvo", "-o", "dump.syx", "--timeout", "2"};
        const CliRun r = run(args);
        EXPECT_EQ(r.status, CLI_FAILED);
        EXPECT_NE(r.err.find("tonarix-cli receive: " + std::string(c.err)), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(read("dump.syx"), before);
        EXPECT_EQ(filesHere(), std::vector<std::string>{"dump.syx"});
    }
}

TEST_F(CliReceive, AnInstrumentUnpluggedWhileWaitingEndsTheWait) {
    onListening([this] { sim.vanish(); });
    const CliRun r = run({"receive", "--in", "korvo"});  // no time limit: the lost input ends it
    EXPECT_EQ(r.status, CLI_FAILED);
    EXPECT_NE(r.err.find("tonarix-cli receive: the MIDI input \"Korvo USB MIDI\" stopped working (host error "
                         "(the device may have been disconnected)); nothing was written\n"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(filesHere().empty());
}

TEST_F(CliReceive, CtrlCEndsTheWaitAndWritesNothing) {
    // n counts the sleeps, so the signal arrives when the wait is well under way. raise() returns
    // after the handler has run, and the command can notice the interruption before it sleeps
    // again.
    hooks.onSleep = [](int n) {
        if (n == 20) raise(SIGINT);
    };
    const CliRun r = run({"receive", "--in", "korvo"});  // no time limit: only Ctrl-C ends it
    EXPECT_EQ(r.status, CLI_FAILED);
    EXPECT_NE(r.err.find("tonarix-cli receive: interrupted; nothing was written\n"), std::string::npos) << r.err;
    EXPECT_TRUE(filesHere().empty());
}

// Ctrl-C ends the program as it ends sleep: by SIGINT, once the command has closed what it
// opened, so that a shell loop of receive stops at the first press (status 130).
TEST_F(CliReceive, CtrlCThenEndsTheProcessBySigint) {
    hooks.onSleep = [](int n) {
        if (n == 20) raise(SIGINT);
    };
    EXPECT_EXIT(
        {
            const CliRun r = run({"receive", "--in", "korvo"});
            if (r.err.find("interrupted; nothing was written") == std::string::npos) std::_Exit(3);
            endAsSignalled(requestedEndingSignal());  // as main does
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGINT), "");
}

// SIGTERM (a service manager, timeout(1)) ends the wait like Ctrl-C, and once the command
// has closed what it opened the process ends by that signal: a stopped run stays stopped.
TEST_F(CliReceive, SigtermEndsTheCommandAndThenTheProcess) {
    hooks.onSleep = [](int n) {
        if (n == 5) raise(SIGTERM);
    };
    // The statement runs in a child process, since the signal would otherwise end the test
    // program. If run() returned, _Exit(0) would end the child normally and the KilledBySignal
    // check would fail. The hook is set beforehand so that the child has it too.
    EXPECT_EXIT(
        {
            run({"receive", "--in", "korvo"});  // no time limit: only the signal ends it
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGTERM), "");
}

// A command that hangs where it cannot see its stop request (a regression, or a test binary
// that runs commands in-process) is still ended by SIGTERM, a moment later: a termination
// must terminate.
TEST_F(CliReceive, SigtermEndsAHungCommandAfterAGrace) {
    hooks.onSleep = [](int n) {
        if (n != 5) return;
        raise(SIGTERM);
        for (;;) pause();  // never returns to the wait that would read the stop request
    };
    EXPECT_EXIT(
        {
            run({"receive", "--in", "korvo"});
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGTERM), "");
}

// A time limit below a millisecond is a millisecond, never none at all: the wait ends.
TEST_F(CliReceive, ATimeLimitBelowAMillisecondStillEndsTheWait) {
    const CliRun r = run({"receive", "--in", "korvo", "--timeout", "0.0004"});
    EXPECT_EQ(r.status, CLI_FAILED);
    EXPECT_NE(r.err.find("for up to 0.001 s"), std::string::npos) << r.err;
    EXPECT_LT(sim.now(), std::chrono::microseconds(std::chrono::seconds(1)));
    EXPECT_TRUE(filesHere().empty());
    // A part of a millisecond is rounded up, never down: the wait is at least as long as asked.
    const CliRun longer = run({"receive", "--in", "korvo", "--timeout", "1.0005"});
    EXPECT_NE(longer.err.find("for up to 1.001 s"), std::string::npos) << longer.err;
}

TEST_F(CliReceive, RefusalsBeforeListening) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* err;
    } cases[] = {
        {{"receive"}, CLI_USAGE, "--in names the MIDI input"},
        {{"receive", "--in", "0", "--timeout", "0"}, CLI_USAGE, "--timeout takes a number of seconds, not \"0\""},
        {{"receive", "--in", "0", "--timeout", "-3"}, CLI_USAGE, "--timeout takes a number of seconds"},
        {{"receive", "--in", "0", "--timeout", "soon"}, CLI_USAGE, "--timeout takes a number of seconds"},
        {{"receive", "--in", "0", "extra"}, CLI_USAGE, "receive takes no arguments, not \"extra\""},
        {{"receive", "--in", "0", "-o", "nowhere/x.syx"}, CLI_FAILED, "there is no folder \"nowhere\""},
        {{"receive", "--in", "0", "-o", "nowhere/"}, CLI_FAILED, "there is no folder \"nowhere/\""},
        {{"receive", "--in", "5"}, CLI_FAILED, "--in: there is no MIDI input at position 5"},
        // The longest time limit is a week; it is taken (the port is refused next).
        {{"receive", "--in", "5", "--timeout", "604800"}, CLI_FAILED, "--in: there is no MIDI input at position 5"},
        {{"receive", "--in", "5", "--timeout", "604800.5"}, CLI_USAGE, "--timeout takes a number of seconds"},
    };
    for (const auto& c : cases) {
        const CliRun r = run(c.args);
        SCOPED_TRACE(r.err);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.err), std::string::npos);
    }
    EXPECT_TRUE(sim.opens().empty()) << "nothing was opened";
}

}  // namespace
}  // namespace tonarix
