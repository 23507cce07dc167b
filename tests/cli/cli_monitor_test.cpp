// tonarix-cli monitor against the simulated instrument: one tab-separated line a message,
// the matching controls of a setting, the ends (count, silence, Ctrl-C) and a port that
// goes away and comes back.
#include <gtest/gtest.h>
#include <signal.h>

#include <thread>

#include "cli_transfer_test_util.h"
#include "midi/midi_loop.h"
#include "model/setting_format.h"
#include "model/device_setting.h"

namespace tonarix {
namespace {

using clitest::CliRun;
using clitest::CliTransferTest;

// The fields after the time.
std::vector<std::string> withoutTimes(const std::string& out) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < out.size()) {
        const std::size_t end = out.find('\n', start);
        const std::string line = out.substr(start, end - start);
        // A line without a tab is kept whole: find() then gives npos, and npos + 1 wraps to 0.
        lines.push_back(line.substr(line.find('\t') + 1));
        start = end + 1;
    }
    return lines;
}

class CliMonitor : public CliTransferTest {
protected:
    // The callback runs when the command opens its input, so a test's messages come once there is
    // a listener and not before.
    void onListening(std::function<void()> send) { sim.whenInputOpens(std::move(send)); }
};

TEST_F(CliMonitor, OneLineAMessageDecodedAsTheReceiverDecodes) {
    onListening([this] {
        // The status is in the low byte and the data bytes follow, so 0x0000643E is controller 62
        // (3E) with value 100 (64), under the status B2 of the event before. The third event holds
        // 90 F8 3C 64 and must come out as note 60 with velocity 100 once F8 is taken out. A
        // note-on with velocity 0 is a note-off, and a bend of 0, 0 is the lowest one: 0 - 8192.
        sim.sendEvents({{makeMessage(0xB2, 7, 64), 0},
                        {0x0000643E, 0},                         // running status: 3E 64
                        {makeMessage(0x90, 0xF8, 60) | (100u << 24), 0},  // a clock inside a note-on
                        {makeMessage(0x90, 60, 0), 0},
                        {makeMessage(0xE0, 0, 0), 0}});
        // Eight bytes without an F7, then two more that end the message: its length shows as 8 + 2
        // = 10.
        sim.sendEvents(sysExEvents({0xF0, 0x00, 0x20, 0x63, 0x01, 0x02, 0x03, 0x04}));
        sim.sendEvents(sysExEvents({0x05, 0xF7}), std::chrono::milliseconds(5));  // a later read
    });
    // Six is the number of lines without the clock. If the clock counted, the run would end at the
    // pitch bend and the SysEx would be missing.
    const CliRun r = run({"monitor", "--in", "korvo", "--count", "6"});
    EXPECT_EQ(r.status, CLI_OK) << r.err;
    EXPECT_EQ(withoutTimes(r.out), (std::vector<std::string>{
                                       "03\tcc\t7\t64",
                                       "03\tcc\t62\t100",
                                       "01\tnote-on\t60\t100",
                                       "01\tnote-off\t60\t0",
                                       "01\tpitch-bend\t-\t-8192",
                                       "--\tsysex\t10\t-",
                                   }))
        << "the clock is not shown without --realtime; the split SysEx is one message";
    // The notice goes to standard error; the exact comparison above shows that standard output
    // holds the message lines and nothing else.
    EXPECT_NE(r.err.find("tonarix-cli monitor: listening on \"Korvo USB MIDI\""), std::string::npos) << r.err;
}

TEST_F(CliMonitor, WithASettingEachLineNamesTheControlsThatSendIt) {
    DeviceSetting setting;
    // The first index counts from 0, so 3 is K4; channel 3 counts from 1 and is the nibble 2 in
    // the status 0xB2. Layer 2 is set before layer 1, yet the line must name K4/1 first.
    setting.at(3, 2) = Assignment{KIND_CONTROLLER, 3, 7, 0};   // K4, layer 2: CC 7 on channel 3
    setting.at(3, 1) = Assignment{KIND_CONTROLLER, 3, 7, 0};   // and layer 1
    const SettingImage image = settingImageOf(setting);
    std::filesystem::create_directories("Korvo/syx");
    write("Korvo/syx/bank4.syx", clitest::Bytes(image.begin(), image.end()));
    onListening([this] {
        sim.sendShortMessage(0xB2, 7, 64);
        sim.sendShortMessage(0xB2, 99, 1);
    });
    // The README's example.
    const CliRun r = run({"monitor", "--in", "korvo", "--setting", "Korvo/syx/bank4.syx", "--count", "2"});
    EXPECT_EQ(r.status, CLI_OK) << r.err;
    const std::vector<std::string> lines = withoutTimes(r.out);
    ASSERT_EQ(lines.size(), 2u) << r.out;
    EXPECT_EQ(lines[0], "03\tcc\t7\t64\tK4/1,K4/2");
    // A message that no control sends still gets the last field, as "-", so both lines have the
    // same number of columns.
    EXPECT_EQ(lines[1], "03\tcc\t99\t1\t-");
}

TEST_F(CliMonitor, RealTimeIsShownWhenAskedFor) {
    // The second clock stands between the status and the data of the note-on. It is shown before
    // the note, which is complete only with its last byte, 100. That makes five messages: start,
    // clock, clock, note-on, stop.
    onListening([this] { sim.sendLineBytes({0xFA, 0xF8, 0x90, 0xF8, 60, 100, 0xFC}); });
    const CliRun r = run({"monitor", "--in", "korvo", "--realtime", "--count", "5"});
    EXPECT_EQ(r.status, CLI_OK) << r.err;
    EXPECT_EQ(withoutTimes(r.out), (std::vector<std::string>{"--\tstart\t-\t-", "--\tclock\t-\t-", "--\tclock\t-\t-",
                                                             "01\tnote-on\t60\t100", "--\tstop\t-\t-"}));
}

TEST_F(CliMonitor, EndsAfterTheSilenceWithZeroAndOnCtrlCWith130) {
    // Nothing is sent here, so the silence limit ends the run. That is a normal end: status zero
    // and no output.
    const CliRun quiet = run({"monitor", "--in", "korvo", "--timeout", "2"});
    EXPECT_EQ(quiet.status, CLI_OK) << quiet.err;
    EXPECT_TRUE(quiet.out.empty());

    // The second run has no limit and would go on for good without the signal. raise() sends a
    // real SIGINT, so the command must have its handler in place by the 20th sleep; the default
    // action would end the test program. Status 130 is 128 + 2, the shell's number for SIGINT.
    hooks.onSleep = [](int n) {
        if (n == 20) raise(SIGINT);
    };
    const CliRun stopped = run({"monitor", "--in", "korvo"});
    EXPECT_EQ(stopped.status, 130);
}

TEST_F(CliMonitor, WithAnArrivalDescriptorItSleepsOnItWhileQuietAndHearsWhatComesAfter) {
    hooks.arrivalDescriptors = true;
    // The message comes from a second thread after a real 700 ms, so the simulator has to run on
    // real time too.
    sim.setRealTime(true);
    // Declared outside the callback that starts it, so that it outlives the callback and can be
    // joined after the run.
    std::thread later;
    onListening([&] {
        later = std::thread([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            sim.sendShortMessage(0xB2, 7, 64);
        });
    });
    const CliRun r = run({"monitor", "--in", "korvo", "--count", "1", "--timeout", "20"});
    // Joined before any check, since destroying a joinable thread ends the program. It is not
    // joinable when the input was never opened.
    if (later.joinable()) later.join();
    EXPECT_EQ(r.status, CLI_OK) << r.err;
    EXPECT_EQ(withoutTimes(r.out), std::vector<std::string>{"03\tcc\t7\t64"});
    // Sleeps of at most 4 ms between reads would be 175 and more in the quiet spell.
    EXPECT_LT(hooks.sleeps, 20) << "it waited on the descriptor, not between sleeps";
    EXPECT_EQ(sim.arrivalDescriptorsOpen(), 0);
}

TEST_F(CliMonitor, APortThatGoesAwayIsListenedToAgainWhenItIsBack) {
    // The number of sleeps is the clock of this test: the port is gone from the 10th sleep until
    // the 300th, and the monitor has to keep sleeping and looking in between.
    hooks.onSleep = [this](int n) {
        if (n == 10) sim.vanish();
        if (n == 300) sim.setDevices(SimulatedInstrument::defaultDevices());
    };
    // The first opening sends nothing and only sets the callback for the next one. The one message
    // counted can therefore be heard only after the port is back.
    sim.whenInputOpens([this] {
        // The second opening is the return.
        sim.whenInputOpens([this] { sim.sendShortMessage(0xB0, 1, 2); });
    });
    const CliRun r = run({"monitor", "--in", "korvo", "--count", "1", "--timeout", "60"});
    EXPECT_EQ(r.status, CLI_OK) << r.err;
    EXPECT_EQ(withoutTimes(r.out), std::vector<std::string>{"01\tcc\t1\t2"});
    EXPECT_NE(r.err.find("tonarix-cli monitor: The MIDI input \"Korvo USB MIDI\" went away; listening goes on as "
                         "soon as it is back.\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("tonarix-cli monitor: The MIDI input \"Korvo USB MIDI\" is back; listening again.\n"),
              std::string::npos)
        << r.err;
}

// Not monitor's own, but the same port in both directions is where listening programs
// make loops: a command that uses both sides warns once.
TEST_F(CliMonitor, ACommandOnTheSamePortOfALoopbackBothWaysWarnsOfALoop) {
    write("update.bin", clitest::Bytes(100, 0x11));
    // A loopback as ALSA lists it here: the same name as an input and as an output.
    sim.setDevices({{"Korvo USB MIDI", true, false, true},
                    {"Korvo USB MIDI", false, true, true},
                    {"Midi Through Port-0", true, false, false},
                    {"Midi Through Port-0", false, true, false}});
    // "through" fits one input and one output, both named "Midi Through Port-0", so the command
    // runs on the two sides of one port. The short limit ends the wait for an answer that cannot
    // come.
    const CliRun r = run({"firmware", "update.bin", "--in", "through", "--out", "through", "--timeout", "0.1"});
    EXPECT_EQ(r.status, CLI_FAILED) << "nothing answers on a loopback";
    const std::string warning = "tonarix-cli firmware: warning: " + midiLoopWarningText("Midi Through Port-0") + "\n";
    ASSERT_NE(r.err.find(warning), std::string::npos) << r.err;
    // The search starts again one character after the first find; a second warning would be found
    // there.
    EXPECT_EQ(r.err.find(warning, r.err.find(warning) + 1), std::string::npos) << "once";
}

TEST_F(CliMonitor, RefusalsBeforeListening) {
    write("not-a-setting.syx", {1, 2, 3});
    // A wrong command line or a file that is not there gives CLI_USAGE; a file with unusable
    // contents or a port name without a match gives CLI_FAILED.
    const struct {
        std::vector<std::string> args;
        int status;
        const char* says;
    } cases[] = {
        {{"monitor", "--in", "korvo", "--count", "0"}, CLI_USAGE, "--count takes a number of messages from 1"},
        {{"monitor", "--in", "korvo", "--timeout", "soon"}, CLI_USAGE, "--timeout takes a number of seconds"},
        {{"monitor", "--in", "korvo", "extra"}, CLI_USAGE, "monitor takes no arguments"},
        {{"monitor", "--in", "korvo", "--setting", "missing.syx"}, CLI_USAGE, "missing.syx"},
        {{"monitor", "--in", "korvo", "--setting", "not-a-setting.syx"}, CLI_FAILED, "is not a usable setting file"},
        {{"monitor", "--in", "nothing-like-it"}, CLI_FAILED, "nothing-like-it"},
    };
    for (const auto& c : cases) {
        const CliRun r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.back() << ": " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    // All cases share one simulator, so this single check after the loop covers them all.
    EXPECT_TRUE(sim.opens().empty()) << "nothing was opened";
}

}  // namespace
}  // namespace tonarix
