// tonarix-cli firmware against the simulated instrument: the acknowledged block transfer,
// wrong acknowledgements, a silent or vanishing instrument, Ctrl-C, and the progress display.
#include <gtest/gtest.h>
#include <signal.h>

#include "cli/cli_progress.h"
#include "cli_transfer_test_util.h"
#include "transfer/sendfile.h"

namespace tonarix {
namespace {

using clitest::Bytes;
using clitest::CliRun;
using clitest::CliTransferTest;
using std::chrono::microseconds;
using std::chrono::seconds;

// An image whose packed form is 2500 bytes: three blocks of 1000, 1000 and 500.
Bytes firmwareImage(std::size_t size = 2187) {
    // Seven bytes pack into eight, and a rest of n bytes into n + 1: 2187 is 312 groups and 3
    // bytes, so 312 * 8 + 4 = 2500.
    Bytes b(size);
    // The factor 131 is odd, so any 256 bytes in a row are all different: 7, 138, 13 and so on.
    // Values above 0x7F occur as well, which the packing has to carry.
    for (std::size_t i = 0; i < size; ++i) b[i] = static_cast<std::uint8_t>((i * 131 + 7) & 0xFF);
    return b;
}

Bytes headerFor(int blocks) {
    // Data bytes in a SysEx must stay below 0x80, so the count goes in two parts of seven bits: 3
    // is 00 03, and 200 would be 01 48.
    return {0xF0, 0x00, 0x20, 0x63, 0x00, 0x03, 0x00, 0x04, 0x00, 0x18,
            static_cast<std::uint8_t>(blocks >> 7), static_cast<std::uint8_t>(blocks & 0x7F), 0x29, 0xF7};
}

Bytes blockFor(int index, const Bytes& packed) {
    // The index counts from 0, unlike the block numbers in the messages to the user. A full block
    // makes 13 + 1000 + 1 = 1014 bytes.
    Bytes m{0xF0, 0x00, 0x20, 0x63, 0x00, 0x03, 0x00, 0x7F, 0x00, 0x18,
            static_cast<std::uint8_t>(index >> 7), static_cast<std::uint8_t>(index & 0x7F), 0x29};
    const std::size_t start = static_cast<std::size_t>(index) * 1000;
    // The last block ends with the data and is not filled up: block 2 takes bytes 2000 to 2499 and
    // its message has 514 bytes. The index must lie within the packed data, or the range would
    // start past its end.
    m.insert(m.end(), packed.begin() + static_cast<std::ptrdiff_t>(start),
             packed.begin() + static_cast<std::ptrdiff_t>(std::min(packed.size(), start + 1000)));
    m.push_back(0xF7);
    return m;
}

class CliFirmware : public CliTransferTest {
protected:
    void SetUp() override {
        image = firmwareImage();
        packed = packSevenInEight(image);
        // The tests below count on three blocks. Should the packing change its size, they stop
        // here and not with confusing differences later.
        ASSERT_EQ(packed.size(), 2500u);
        write("update.bin", image);
    }
    // The messages the instrument got, in order.
    std::vector<Bytes> sent() const {
        std::vector<Bytes> out;
        for (const auto& m : sim.receivedOn(SimulatedInstrument::INSTRUMENT_OUT)) out.push_back(m.bytes);
        return out;
    }
    // The header and the first blocks in order; 0 gives the header alone. Comparing with sent()
    // thus also shows that no message was cut short, repeated or sent too much.
    std::vector<Bytes> expectedUpTo(int blocks) const {
        std::vector<Bytes> out{headerFor(3)};
        for (int k = 0; k < blocks; ++k) out.push_back(blockFor(k, packed));
        return out;
    }
    // No --timeout here: a test that uses these arguments waits without limit for an
    // acknowledgement, so something else has to end it when the instrument is silent.
    const std::vector<std::string> args{"firmware", "update.bin", "--in", "korvo", "--out", "korvo"};
    Bytes image, packed;
};

TEST_F(CliFirmware, SendsTheHeaderAndEachBlockAfterItsAcknowledgement) {
    const CliRun r = run(args);
    ASSERT_EQ(r.status, CLI_OK) << r.err;
    EXPECT_EQ(sent(), expectedUpTo(3));
    EXPECT_EQ(r.out, "sent firmware \"update.bin\": 3 blocks\n");
    // Standard error is no terminal here: one plain line per step.
    const std::string lines = r.err.substr(r.err.find('\n') + 1);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1),
              "tonarix-cli firmware: sending \"update.bin\" in 3 blocks to \"Korvo USB MIDI\", acknowledged on "
              "\"Korvo USB MIDI\" (Ctrl-C stops between blocks)\n");
    // Before the first block there is no rate to work with, so the rate and the time left are
    // shown as unknown.
    EXPECT_NE(lines.find("block 0 of 3, 0 of 2500 bytes, -, --:-- left\n"), std::string::npos) << lines;
    EXPECT_NE(lines.find("block 1 of 3, 1000 of 2500 bytes, "), std::string::npos) << lines;
    EXPECT_NE(lines.find("block 3 of 3, 2500 of 2500 bytes, "), std::string::npos) << lines;
    // A carriage return would redraw a line, which is of no use in a log or a pipe.
    EXPECT_EQ(lines.find('\r'), std::string::npos);
    const auto pauses = sim.pauses();
    EXPECT_EQ(pauses.size(), 4u);  // after the header and after each block
}

// A keyboard sending clock on the same line: ALSA keeps what the program has not read in
// a pool of 200 events, and the instrument answers once a block has come over the line,
// late in the pause after it. The update goes through, byte-exact, in the same time.
TEST_F(CliFirmware, ASteadyClockNeitherStallsNorSlowsTheUpdate) {
    sim.setInputPoolSize(200);
    // 1014 bytes is a full block message, so the answer comes 20 ms before the pause after it
    // ends. With a clock every millisecond 200 events come in 200 ms; a program that did not read
    // during the pause could find the pool full and the answer lost.
    sim.setAckDelay(pauseAfterWrite(Pause::Long, 1014) - std::chrono::milliseconds(20));
    microseconds took[2];
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "quiet line" : "clock every millisecond");
        if (run == 1) sim.setClockStream(std::chrono::milliseconds(1));
        // sent() would otherwise hold the messages of both runs.
        sim.clearRecords();
        const microseconds start = sim.now();
        // The loop variable hides the member function of the same name, hence this->.
        const CliRun r = this->run(args);
        took[run] = sim.now() - start;
        ASSERT_EQ(r.status, CLI_OK) << r.err;
        EXPECT_EQ(sent(), expectedUpTo(3));
    }
    EXPECT_EQ(sim.poolDrops(), 0);
    // Both times are the simulator's own, so the load of the machine does not matter. One poll
    // interval is allowed, as an answer may be noticed one poll later.
    EXPECT_LE(took[1], took[0] + LONGEST_POLL_INTERVAL) << "as fast as on a quiet line";
}

TEST_F(CliFirmware, WrongAcknowledgementsAreIgnored) {
    // The acknowledgement is this exact note-on. The wrong answers each miss it in another way: a
    // different velocity, a controller, a different note, a note-off. Each row ends with the right
    // one, so the update can go on.
    const uint32_t ready = makeMessage(0x90, 0x3C, 0x33);
    sim.setAckPlan({
        {makeMessage(0x90, 0x3C, 0x40), makeMessage(0xB0, 0x07, 0x05), ready},  // header
        {makeMessage(0x90, 0x3D, 0x64), makeMessage(0x80, 0x3C, 0x64), ready},  // block 0
    });
    const CliRun r = run(args);
    ASSERT_EQ(r.status, CLI_OK) << r.err;
    EXPECT_EQ(sent(), expectedUpTo(3));
}

TEST_F(CliFirmware, ASilentInstrumentStopsAtTheTimeLimitBetweenBlocks) {
    sim.setSilentAfter(2);  // answers the header and block 0, then nothing
    const CliRun r = run({"firmware", "update.bin", "--in", "0", "--out", "0", "--timeout", "2"});
    EXPECT_EQ(r.status, CLI_FAILED);
    // The instrument answers block 0, so block 1 is still sent; it is the one left without an
    // answer. The message counts from 1 and calls it block 2 of 3.
    EXPECT_EQ(sent(), expectedUpTo(2)) << "whole blocks only";
    EXPECT_NE(r.err.find("tonarix-cli firmware: no acknowledgement from the instrument within 2 s; stopped after "
                         "block 2 of 3. The update did not finish: the instrument waits for a new header, run the "
                         "update again\n"),
              std::string::npos)
        << r.err;
    // The line that tells of success must not appear for an update that stopped.
    EXPECT_EQ(r.out, "");
}

// The time limit is the longest wait for one acknowledgement, counted from the last one:
// an instrument that takes 1.5 s for each block finishes a 3-block update under a 2 s limit
// although the whole update takes longer than the limit.
TEST_F(CliFirmware, TheTimeLimitCountsFromTheLastAcknowledgement) {
    sim.setAckDelay(std::chrono::milliseconds(1500));
    const microseconds start = sim.now();
    const CliRun r = run({"firmware", "update.bin", "--in", "0", "--out", "0", "--timeout", "2"});
    ASSERT_EQ(r.status, CLI_OK) << r.err;
    EXPECT_EQ(sent(), expectedUpTo(3));
    // Three blocks at 1.5 s are 4.5 s, more than twice the limit of 2 s, while no single wait
    // reaches it. A limit on the whole update would have ended this run.
    EXPECT_GT(sim.now() - start, microseconds(seconds(4))) << "longer than the limit in all";
}

TEST_F(CliFirmware, WithoutTimeLimitTheWaitGoesOnUntilCtrlC) {
    sim.setSilentAfter(0);  // not even the header is answered
    // Keeps the signal to one press: the hook runs on further polls after the 10 s have passed. It
    // is captured by reference and has to live until run() returns.
    bool pressed = false;
    hooks.onPoll = [this, &pressed](int) {
        // Well after the instrument fell silent (virtual time): the user presses Ctrl-C.
        if (!pressed && sim.now() > microseconds(seconds(10))) {
            pressed = true;
            raise(SIGINT);
        }
    };
    const CliRun r = run(args);
    // An interrupted update is a failure, not the 130 that monitor gives: the instrument is left
    // without a complete image.
    EXPECT_EQ(r.status, CLI_FAILED);
    EXPECT_EQ(sent(), expectedUpTo(0));
    // The notice comes at 3 s, well before the key press at 10 s, and does not end the wait.
    EXPECT_NE(r.err.find("tonarix-cli firmware: the instrument has not answered for 3 s after the header of 3; "
                         "still waiting (Ctrl-C stops)\n"),
              std::string::npos)
        << r.err;
    // With no block sent, the text names the header as the last thing that went and block 1 as the
    // next.
    EXPECT_NE(r.err.find("tonarix-cli firmware: interrupted; stopped after the header, before block 1 of 3. The "
                         "update did not finish"),
              std::string::npos)
        << r.err;
}

TEST_F(CliFirmware, CtrlCWhileABlockIsOnItsWayStopsAfterThatBlock) {
    // The signal comes in the middle of a write. The command must note it and finish the message
    // first, because a SysEx that breaks off would leave the instrument with half a block.
    hooks.onWriteSysEx = [](int n) {
        if (n == 2) raise(SIGINT);  // during block 0 (the header was write 1)
    };
    const CliRun r = run(args);
    EXPECT_EQ(r.status, CLI_FAILED);
    EXPECT_EQ(sent(), expectedUpTo(1)) << "block 0 went whole, nothing after it";
    EXPECT_NE(r.err.find("tonarix-cli firmware: interrupted; stopped after block 1 of 3. The update did not "
                         "finish: the instrument waits for a new header, run the update again\n"),
              std::string::npos)
        << r.err;
}

TEST_F(CliFirmware, AnInstrumentThatVanishesEndsTheTransfer) {
    sim.setVanishAfter(1);  // unplugged when block 0 arrives
    const CliRun r = run(args);
    EXPECT_EQ(r.status, CLI_FAILED);
    // Block 0 still counts as received, but its acknowledgement never comes. The command is
    // waiting on the input at that time, so the error names the input.
    EXPECT_EQ(sent(), expectedUpTo(1));
    EXPECT_NE(r.err.find("tonarix-cli firmware: The MIDI input stopped working (host error"), std::string::npos)
        << r.err;
}

TEST_F(CliFirmware, RefusalsSendNothing) {
    write("empty.bin", {});
    std::filesystem::create_directory("folder.bin");
    // Wrong arguments and files that cannot be opened give CLI_USAGE. CLI_FAILED is for an image
    // with nothing in it and for a port name that fits more than one output, where the command
    // must not choose by itself.
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* err;
    } cases[] = {
        {{"firmware", "empty.bin", "--in", "0", "--out", "0"}, CLI_FAILED,
         "tonarix-cli firmware: The file empty.bin is empty; nothing was sent\n"},
        {{"firmware", "missing.bin", "--in", "0", "--out", "0"}, CLI_USAGE,
         "tonarix-cli firmware: Cannot open \"missing.bin\": No such file or directory; nothing was sent\n"},
        {{"firmware", "folder.bin", "--in", "0", "--out", "0"}, CLI_USAGE, "\"folder.bin\" is a folder, not a file"},
        {{"firmware", "update.bin", "--out", "0"}, CLI_USAGE, "--in names the MIDI input"},
        {{"firmware", "update.bin", "--in", "0"}, CLI_USAGE, "--out names the MIDI output"},
        {{"firmware", "--in", "0", "--out", "0"}, CLI_USAGE, "name one firmware image"},
        {{"firmware", "update.bin", "update.bin", "--in", "0", "--out", "0"}, CLI_USAGE,
         "too many arguments (from \"update.bin\" on)"},
        {{"firmware", "update.bin", "--in", "0", "--out", "0", "--timeout", "x"}, CLI_USAGE, "--timeout takes"},
        {{"firmware", "update.bin", "--in", "0", "--out", "midi"}, CLI_FAILED, "matches several MIDI outputs"},
    };
    for (const auto& c : cases) {
        const CliRun r = run(c.args);
        SCOPED_TRACE(r.err);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.err), std::string::npos);
    }
    EXPECT_TRUE(sim.received().empty());
    // The refusals come before any port is opened, even when the port is named correctly and the
    // fault is in the file.
    EXPECT_TRUE(sim.opens().empty());
}

// ---------------------------------------------------------------------------
// The progress display

TEST(TransferProgressText, RateAndTimeLeft) {
    // The fields are blocks done and in all, bytes done and in all, and the time taken. Row 2:
    // 3000 bytes in 1 s are 2.9 KB/s at 1024 bytes each, and the other 62812 bytes need 20.9 s,
    // shown as 0:21. A rate of 1000 stays in B/s, being below 1024. From one hour on the time has
    // three parts: 8999 s is 2:29:59. In the last row the rate rounds to 0, and no time is guessed
    // from it.
    struct Case {
        TransferProgress p;
        const char* line;
    } cases[] = {
        {{0, 66, 0, 65812, microseconds(0)}, "block 0 of 66, 0 of 65812 bytes, -, --:-- left"},
        {{3, 66, 3000, 65812, seconds(1)}, "block 3 of 66, 3000 of 65812 bytes, 2.9 KB/s, 0:21 left"},
        {{1, 4, 500, 4000, seconds(1)}, "block 1 of 4, 500 of 4000 bytes, 500 B/s, 0:07 left"},
        {{1, 3000, 1000, 3000000, seconds(1)}, "block 1 of 3000, 1000 of 3000000 bytes, 1000 B/s, 49:59 left"},
        {{1, 9000, 1000, 9000000, seconds(1)}, "block 1 of 9000, 1000 of 9000000 bytes, 1000 B/s, 2:29:59 left"},
        {{2, 2, 2000000, 2000000, seconds(1)}, "block 2 of 2, 2000000 of 2000000 bytes, 1.9 MB/s, 0:00 left"},
        {{1, 9000, 1, 9000000, seconds(100)}, "block 1 of 9000, 1 of 9000000 bytes, 0 B/s, --:-- left"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatProgressLine(c.p), c.line);
}

TEST(TransferProgressText, BarFillsTheWidthAndShrinksToTheTextWhenNarrow) {
    const TransferProgress p{1, 4, 1000, 4000, seconds(1)};
    const std::string text = formatProgressLine(p);
    const std::string bar = formatProgressBar(p, 80);
    EXPECT_EQ(bar.size(), 80u);
    EXPECT_EQ(bar.substr(bar.size() - text.size()), text);
    // The 3 are the two brackets and the space. The text has 53 characters, so 24 cells are left,
    // and a quarter done fills 6 of them.
    const std::size_t cells = 80 - text.size() - 3;
    EXPECT_EQ(bar.substr(0, cells + 2), "[" + std::string(cells / 4, '#') + std::string(cells - cells / 4, '.') + "]");
    // The text is not cut, although it is longer than the 20 columns given.
    EXPECT_EQ(formatProgressBar(p, 20), text);
    EXPECT_EQ(formatProgressBar(TransferProgress{4, 4, 4000, 4000, seconds(1)}, 80).substr(0, 3), "[##");
}

// The bar needs room for ten cells besides "[", "] " and the text; with less it is left out.
TEST(TransferProgressText, TheBarNeedsRoomForTenCells) {
    const TransferProgress p{1, 2, 1000, 2000, seconds(1)};
    const std::string text = formatProgressLine(p);
    const int least = static_cast<int>(text.size()) + 3 + 10;
    // Ten cells at half the bytes: five filled. One column less, below, and the bar goes as a
    // whole; it does not shrink to nine cells.
    EXPECT_EQ(formatProgressBar(p, least), "[#####.....] " + text);
    EXPECT_EQ(formatProgressBar(p, least - 1), text);
}

TEST(TransferProgressText, TerminalRedrawsOneLineAndEndsIt) {
    std::ostringstream os;
    {
        // The block ends the printer's life before the output is checked, so the count of line
        // ends also covers what its destruction writes: nothing after finish().
        ProgressPrinter bar(os, true, 81);
        bar.update({0, 2, 0, 2000, microseconds(0)});
        bar.update({1, 2, 1000, 2000, seconds(1)});
        // Ends the redrawn line; without it "done" would be written on the same line as the bar.
        bar.finish();
        os << "done\n";
    }
    const std::string s = os.str();
    EXPECT_EQ(std::count(s.begin(), s.end(), '\n'), 2) << "one line for the bar, one for done";
    EXPECT_EQ(s.front(), '\r');
    // One carriage return for each of the two updates, each in front of its text, so that the new
    // text covers the old.
    EXPECT_EQ(std::count(s.begin(), s.end(), '\r'), 2);
    EXPECT_NE(s.find("\r[##"), std::string::npos);
    EXPECT_NE(s.find("block 1 of 2, 1000 of 2000 bytes, 1000 B/s, 0:01 left"), std::string::npos);
    EXPECT_EQ(s.substr(s.size() - 6), "\ndone\n");

    std::ostringstream plain;
    {
        // Without a terminal each update is a full line with its own line end. finish() is not
        // called, and the exact comparison shows that none is missing.
        ProgressPrinter lines(plain, false);
        lines.update({1, 2, 1000, 2000, seconds(1)});
    }
    EXPECT_EQ(plain.str(), "block 1 of 2, 1000 of 2000 bytes, 1000 B/s, 0:01 left\n");
    // A string stream is never taken for the terminal, whatever standard error of the test program
    // is connected to.
    EXPECT_FALSE(isTerminalStderr(plain));
}

}  // namespace
}  // namespace tonarix
