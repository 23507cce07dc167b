// tonarix-cli send and send-curve against the simulated instrument: the bytes of each
// message, bank numbering, and refusals that send nothing.
#include "support/setting_patterns.h"
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <signal.h>

#include "cli_transfer_test_util.h"
#include "curve/curve_file.h"
#include "curve/curve_message.h"
#include "curve/curve_model.h"
#include "model/device_setting.h"
#include "model/hex_text.h"
#include "model/setting_format.h"

namespace tonarix {
namespace {

using clitest::Bytes;
using clitest::CliRun;
using clitest::CliTransferTest;


// Fills an image with a repeatable pattern: with seed 5 the loop writes 5, 42, 79, 116, 153 and so
// on, wrapping at 256. Another seed gives another pattern, so two files in one test can be told
// apart. Byte 0 is set last, so it holds whatever usableSetting returns.
SettingImage rawImage(std::uint8_t seed) {
    SettingImage b{};
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>((i * 37 + seed) & 0xFF);
    b = testsupport::usableSetting(b);
    b[0] = 0x01;  // a raw image never starts with F0
    return b;
}

// Cuts off the 13 bytes before the payload and the one closing byte, so the message must have at
// least 14 bytes. A message of 385 bytes leaves 371.
Bytes payloadOf(const Bytes& message) { return Bytes(message.begin() + 13, message.end() - 1); }

// Gives each test three files that hold a setting in different forms, and keeps their bytes in
// members so that a test can work out what must be sent and check that a file was not changed.
class CliSend : public CliTransferTest {
protected:
    void SetUp() override {
        // A setting file as the editor saves it (bank byte 01), a raw image, and a dump
        // received from bank 8 kept under a name without .syx.
        saved = buildSettingMessage(settingImageOf(startupDefaultSetting()));
        write("saved.syx", saved);
        const SettingImage image = rawImage(5);
        // The image is copied into a Bytes because the expected payload is later packed from these
        // same unpacked bytes.
        raw.assign(image.begin(), image.end());
        write("current", raw);
        // The second argument is the bank byte, counted from 0, so 7 stands for bank 8. Sent as
        // the third file from bank 4, this dump must go out with bank byte 5: the bank stored in a
        // file does not decide where it goes.
        dump = buildSettingMessage(rawImage(9), 7);
        write("bank8.dump", dump);
    }
    Bytes saved, raw, dump;
};

// Banks are given out in command-line order, starting at --bank: 4, 5 and 6 here, whatever form
// each file has.
TEST_F(CliSend, EachFileGoesAsTheSendDialogSendsItToConsecutiveBanks) {
    const CliRun r = run({"send", "saved.syx", "current", "bank8.dump", "--bank", "4", "--out", "korvo"});
    ASSERT_EQ(r.status, CLI_OK) << r.err;
    EXPECT_EQ(r.out,
              "sent \"saved.syx\" to bank 4\n"
              "sent \"current\" to bank 5\n"
              "sent \"bank8.dump\" to bank 6\n");

    const auto got = sim.received();
    ASSERT_EQ(got.size(), 3u);
    // The two files that are already messages keep their payload as it is; only the raw image has
    // to be packed before it can travel as SysEx data.
    const Bytes payloads[] = {payloadOf(saved), packSevenInEight(raw), payloadOf(dump)};
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        const std::uint8_t bankByte = static_cast<std::uint8_t>(3 + i);  // bank N goes as N - 1
        EXPECT_EQ(got[i].deviceId, SimulatedInstrument::INSTRUMENT_OUT);
        // The expected message is framed anew with the target bank, so the comparison covers
        // header, bank byte, payload and ending at once.
        EXPECT_EQ(got[i].bytes, frameSettingMessage(payloads[i].data(), payloads[i].size(), bankByte));
        EXPECT_EQ(got[i].bytes.size(), SETTING_MESSAGE_SIZE);
        // Checks the place of the bank byte without leaning on frameSettingMessage, which also
        // built the expected bytes above.
        EXPECT_EQ(got[i].bytes[9], bankByte);
        // The setting-file profile: no buffer, latency 1, a short pause before closing.
        EXPECT_EQ(got[i].bufferSize, 0);
        EXPECT_EQ(got[i].latency, 1);
        // The simulated instrument files a payload under the bank byte it received, so this shows
        // that the setting landed in the intended bank.
        EXPECT_EQ(sim.storedPayload(bankByte), payloads[i]);
    }
    const auto pauses = sim.pauses();
    // One pause for each file, not one at the end of the run.
    ASSERT_EQ(pauses.size(), 3u);
    for (auto pause : pauses) EXPECT_EQ(pause, pauseAfterWrite(Pause::Short, SETTING_MESSAGE_SIZE));
    // The user's files are read, never touched, and nothing is left beside them.
    EXPECT_EQ(read("saved.syx"), saved);
    // The list must match exactly, so a work file left in the folder would fail the test.
    EXPECT_EQ(filesHere(), (std::vector<std::string>{"bank8.dump", "current", "saved.syx"}));
}

// The grammar of every command: "--opt=value", and options before, between or after files.
TEST_F(CliSend, OptionsTakeTheirValueEitherWay) {
    // A bare "--" ends the options; what follows is taken as a file name, and that file still gets
    // the next bank, 5.
    const CliRun r = run({"send", "--bank=4", "saved.syx", "--out=korvo", "--", "current"});
    ASSERT_EQ(r.status, CLI_OK) << r.err;
    EXPECT_EQ(r.out, "sent \"saved.syx\" to bank 4\nsent \"current\" to bank 5\n");
    EXPECT_EQ(sim.received().size(), 2u);
}

TEST_F(CliSend, TheLastBankIsTen) {
    ASSERT_EQ(run({"send", "saved.syx", "--bank=10", "--out", "0"}).status, CLI_OK);
    ASSERT_EQ(sim.received().size(), 1u);
    // Banks count from 1 on the command line and from 0 in the message, so bank 10 goes as 9.
    EXPECT_EQ(sim.received()[0].bytes[9], 0x09);
}

// Several cases put the good saved.syx before a bad file: every file has to be checked before the
// first is sent. Files that were read but hold the wrong thing give CLI_FAILED; files that cannot
// be opened and faulty arguments give CLI_USAGE. Three files from bank 9 would need 9, 10 and 11,
// one more than there is.
TEST_F(CliSend, RefusalsSendNothing) {
    write("empty.syx", {});
    write("short.syx", Bytes(saved.begin(), saved.begin() + 200));
    write("curve.crv", encodeCurveFile(ResponseTable{}, StartCurve));
    write("fw.bin", Bytes{1, 2, 3});
    // Only byte 7, the message type, differs from a good message. Length and framing stay right,
    // so the refusal has to come from the type.
    Bytes foreign = saved;
    foreign[7] = 0x02;
    write("foreign.syx", foreign);
    // Nobody ever writes to this pipe, and a plain blocking open for reading would wait for a
    // writer, so the command has to recognise the pipe instead of hanging on it.
    ASSERT_EQ(mkfifo("pipe.syx", 0600), 0);
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* err;  // a part of the message
    } cases[] = {
        {{"send", "saved.syx", "short.syx", "--bank", "1", "--out", "0"}, CLI_FAILED, "\"short.syx\": it is not a complete setting message: it has 200 bytes"},
        {{"send", "saved.syx", "curve.crv", "--bank", "1", "--out", "0"}, CLI_FAILED, "\"curve.crv\": it is a curve file, not a setting"},
        {{"send", "saved.syx", "fw.bin", "--bank", "1", "--out", "0"}, CLI_FAILED, "\"fw.bin\": it is a firmware image, not a setting"},
        {{"send", "foreign.syx", "--bank", "1", "--out", "0"}, CLI_FAILED, "\"foreign.syx\": it is not a complete setting message: it is not a setting message (message type 02"},
        {{"send", "empty.syx", "--bank", "1", "--out", "0"}, CLI_FAILED, "\"empty.syx\": the file is empty"},
        {{"send", "saved.syx", "missing.syx", "--bank", "1", "--out", "0"}, CLI_USAGE, "Cannot open \"missing.syx\": No such file"},
        {{"send", "saved.syx", "pipe.syx", "--bank", "1", "--out", "0"}, CLI_USAGE, "\"pipe.syx\" is a pipe (FIFO), not a file"},
        {{"send", "saved.syx", "--bank", "01", "--out", "0"}, CLI_USAGE, "--bank takes a bank number 1-10, not \"01\""},
        {{"send", "saved.syx", "--bank", "+1", "--out", "0"}, CLI_USAGE, "--bank takes a bank number 1-10, not \"+1\""},
        {{"send", "saved.syx", "--bank", " 1", "--out", "0"}, CLI_USAGE, "--bank takes a bank number 1-10, not \" 1\""},
        {{"send", "saved.syx", "--bank", "0", "--out", "0"}, CLI_USAGE, "--bank takes a bank number 1-10, not \"0\""},
        {{"send", "saved.syx", "--bank", "11", "--out", "0"}, CLI_USAGE, "--bank takes a bank number 1-10"},
        {{"send", "saved.syx", "--bank", "two", "--out", "0"}, CLI_USAGE, "--bank takes a bank number 1-10"},
        {{"send", "saved.syx", "current", "saved.syx", "--bank", "9", "--out", "0"}, CLI_USAGE,
         "3 files from bank 9 would need banks up to 11; the instrument has banks 1-10"},
        {{"send", "saved.syx", "--out", "0"}, CLI_USAGE, "--bank tells which bank"},
        {{"send", "saved.syx", "--bank", "1"}, CLI_USAGE, "--out names the MIDI output"},
        {{"send", "--bank", "1", "--out", "0"}, CLI_USAGE, "name the setting files to send"},
        {{"send", "saved.syx", "--bank", "1", "--bank", "2", "--out", "0"}, CLI_USAGE, "--bank is given twice"},
        {{"send", "saved.syx", "--bank", "1", "--out"}, CLI_USAGE, "--out needs a value"},
        {{"send", "saved.syx", "--bank", "1", "--out", "0", "--force"}, CLI_USAGE, "unknown option --force"},
    };
    for (const auto& c : cases) {
        const CliRun r = run(c.args);
        SCOPED_TRACE(r.err);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.err), std::string::npos);
        // No "sent" line may appear, not even for the good file that comes first in some cases.
        EXPECT_EQ(r.out, "");
    }
    // The records are not cleared between cases, so one check after the loop covers them all.
    EXPECT_TRUE(sim.received().empty());
    EXPECT_TRUE(sim.opens().empty()) << "refused before a port was opened";
}

TEST_F(CliSend, AnOutputThatCannotBeOpenedStopsAndSaysHowFarItGot) {
    // Opens are counted from 1 and fail from the second on. The command opens the output again for
    // each file, so the first file gets through and the second meets the failure.
    hooks.failOutputOpensFrom = 2;  // the instrument goes away after the first file
    const CliRun r = run({"send", "saved.syx", "current", "bank8.dump", "--bank", "1", "--out", "korvo"});
    EXPECT_EQ(r.status, CLI_FAILED);
    EXPECT_EQ(r.out, "sent \"saved.syx\" to bank 1\n");
    EXPECT_EQ(r.err,
              "tonarix-cli send: \"current\" was not sent: cannot open the MIDI output \"Korvo USB MIDI\" "
              "(gone, or held by another program); 1 of 3 files sent\n");
    // The run stops at the first failure: bank8.dump is not tried after "current" has failed.
    EXPECT_EQ(sim.received().size(), 1u);
}

TEST_F(CliSend, CtrlCStopsBetweenFiles) {
    // The signal is raised inside the write of the first message, so the stop request is already
    // there when the command comes to the second file. With --bank 2 the first file fills bank 2,
    // which makes bank 3 the first one untouched.
    hooks.onWriteSysEx = [](int n) {
        if (n == 1) raise(SIGINT);  // while the first message is on its way
    };
    const CliRun r = run({"send", "saved.syx", "current", "bank8.dump", "--bank", "2", "--out", "korvo"});
    EXPECT_EQ(r.status, CLI_FAILED);
    EXPECT_EQ(r.out, "sent \"saved.syx\" to bank 2\n");
    EXPECT_EQ(r.err, "tonarix-cli send: interrupted: 1 of 3 files sent; bank 3 and later banks were not touched\n");
    ASSERT_EQ(sim.received().size(), 1u);
    EXPECT_EQ(sim.received()[0].bytes.size(), SETTING_MESSAGE_SIZE) << "the message under way went whole";
}

// ---------------------------------------------------------------------------
// send-curve

ResponseTable tableOf(CurveKeyPoints points) {
    // Works out the expected table from key points, so that a case can name a curve by its points.
    ResponseTable t{};
    computeResponseTable(points, t);
    return t;
}

TEST_F(CliTransferTest, SendCurveSendsTheCurveMessageOfEachForm) {
    // These are the points the third case types out as 14 numbers, seven and seven. Sent that way,
    // the curve is reported simply as "curve", without a built-in name.
    const CurveKeyPoints hard1 = findBuiltinCurve("Hard1.crv")->points;
    // A curve file holds both a table and key points. Changing one table entry while keeping the
    // points shows which of the two the command sends.
    ResponseTable fileTable = tableOf(findBuiltinCurve("Expand")->points);
    fileTable[5] = 3;  // a file is sent with its stored table, not a recomputed one
    ASSERT_TRUE(writeCurveFile("mine.crv", fileTable, findBuiltinCurve("Expand")->points));

    struct Case {
        std::vector<std::string> args;
        ResponseTable table;
        const char* out;
    } cases[] = {
        {{"send-curve", "--builtin", "Fixup2.crv", "--out", "korvo"}, tableOf(findBuiltinCurve("Fixup2")->points),
         "sent built-in curve Fixup2.crv (142 bytes) to \"Korvo USB MIDI\"\n"},
        {{"send-curve", "--out", "korvo", "--builtin", "normal"}, tableOf(findBuiltinCurve("Normal")->points),
         "sent built-in curve Normal.crv (142 bytes) to \"Korvo USB MIDI\"\n"},
        {{"send-curve", "0", "4", "21", "45", "67", "94", "127", "0", "26", "54", "74", "91", "112", "127", "--out",
          "korvo"},
         tableOf(hard1), "sent curve (142 bytes) to \"Korvo USB MIDI\"\n"},
        {{"send-curve", "mine.crv", "--out", "korvo"}, fileTable,
         "sent curve file \"mine.crv\" (142 bytes) to \"Korvo USB MIDI\"\n"},
    };
    for (const auto& c : cases) {
        // Each case starts with empty records, so the counts of one message and one pause below
        // belong to this command alone.
        sim.clearRecords();
        const CliRun r = run(c.args);
        SCOPED_TRACE(c.out);
        ASSERT_EQ(r.status, CLI_OK) << r.err;
        EXPECT_EQ(r.out, c.out);
        const auto got = sim.received();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].deviceId, SimulatedInstrument::INSTRUMENT_OUT);
        EXPECT_EQ(got[0].bytes, buildCurveMessage(c.table).bytes);
        EXPECT_EQ(got[0].bytes.size(), CURVE_MESSAGE_LENGTH);
        EXPECT_EQ(got[0].bufferSize, 0);
        EXPECT_EQ(got[0].latency, 1);
        ASSERT_EQ(sim.pauses().size(), 1u);
        // A curve is followed by the long pause, where a setting gets the short one. Only the
        // lower limit is fixed here.
        EXPECT_GE(sim.pauses()[0], PAUSE_LONG);
    }
    // The same bytes `tonarix-cli curve --message` prints for those key points.
    std::ostringstream out, err;
    // This command runs through runCli with its own streams, because only its printed text matters
    // here.
    CliContext ctx{out, err, nullptr};
    ASSERT_EQ(runCli({"curve", "--message", "0", "4", "21", "45", "67", "94", "127", "0", "26", "54", "74", "91",
                      "112", "127"},
                     ctx),
              CLI_OK);
    // Ties the printed form to the sent one: both are compared with buildCurveMessage for the same
    // points, so they cannot drift apart unnoticed.
    EXPECT_EQ(out.str(), hexBytes(buildCurveMessage(tableOf(hard1)).bytes) + "\n");
}

TEST_F(CliTransferTest, SendCurveRefusesCurvesItCannotSendAndSendsNothing) {
    // A foreign curve file whose table holds 200: as a byte it would be a status byte.
    Bytes foreign = encodeCurveFile(tableOf(StartCurve), StartCurve);
    // Table entries take four bytes each, so offset 40 is the first byte of entry 10. 200 is 0xC8,
    // above the 127 that a MIDI data byte can hold.
    foreign[4 * 10] = 200;
    write("foreign.crv", foreign);
    write("short.crv", Bytes(100, 0));
    // The values 128 and -1 lie just outside the range, and -1 must be read as a number, not as an
    // option. In the points 0, 50, 40 the third falls below the second. The file mine.crv is not
    // written in this test, so giving it together with --builtin has to be refused for the
    // combination itself.
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* err;
    } cases[] = {
        {{"send-curve", "foreign.crv", "--out", "0"}, CLI_FAILED, "\"foreign.crv\" is not a usable curve file"},
        {{"send-curve", "short.crv", "--out", "0"}, CLI_FAILED, "\"short.crv\" is not a usable curve file"},
        {{"send-curve", "missing.crv", "--out", "0"}, CLI_USAGE, "missing.crv"},
        {{"send-curve", "0", "20", "40", "58", "73", "97", "128", "0", "20", "40", "58", "73", "97", "127", "--out", "0"},
         CLI_FAILED, "outside 0-127; nothing was sent"},
        {{"send-curve", "0", "20", "40", "58", "73", "97", "127", "0", "20", "40", "58", "73", "97", "-1", "--out", "0"},
         CLI_FAILED, "outside 0-127; nothing was sent"},
        {{"send-curve", "0", "50", "40", "58", "73", "97", "127", "0", "20", "40", "58", "73", "97", "127", "--out", "0"},
         CLI_FAILED, "key points out of order"},
        {{"send-curve", "0", "20", "40", "--out", "0"}, CLI_USAGE, "give --builtin NAME, one curve file or 14 key point values"},
        {{"send-curve", "0", "20", "40", "58", "73", "97", "x", "0", "20", "40", "58", "73", "97", "127", "--out", "0"},
         CLI_USAGE, "\"x\" is not a whole number"},
        {{"send-curve", "--builtin", "Loud", "--out", "0"}, CLI_USAGE, "no built-in curve \"Loud\" (there are Soft2.crv, "},
        {{"send-curve", "--builtin", "Normal", "mine.crv", "--out", "0"}, CLI_USAGE, "give either --builtin NAME"},
        {{"send-curve", "--builtin", "Normal"}, CLI_USAGE, "--out names the MIDI output"},
    };
    for (const auto& c : cases) {
        const CliRun r = run(c.args);
        SCOPED_TRACE(r.err);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.err), std::string::npos);
    }
    EXPECT_TRUE(sim.received().empty());
    // This asks for more than the check above: a port that was opened and closed without sending
    // anything would also fail the test.
    EXPECT_TRUE(sim.opens().empty());
}

TEST_F(CliTransferTest, SendCurveToAnOutputThatCannotBeOpened) {
    // Already the first open fails. The port is still listed, so "korvo" finds it and the message
    // can give its full name.
    hooks.failOutputOpensFrom = 1;
    const CliRun r = run({"send-curve", "--builtin", "Normal", "--out", "korvo"});
    EXPECT_EQ(r.status, CLI_FAILED);
    EXPECT_EQ(r.err,
              "tonarix-cli send-curve: cannot open the MIDI output \"Korvo USB MIDI\" (gone, or held by another "
              "program); nothing was sent\n");
    EXPECT_TRUE(sim.received().empty());
}

}  // namespace
}  // namespace tonarix
