/*
 * Drives the tonarix-cli commands that work on files (defaults, show, check and diff) and compares
 * their exit status, standard output and standard error with what is expected. The CliFiles
 * fixture makes a temporary directory the working directory, so tests use plain relative names.
 * Input is mostly built from startupDefaultSetting(), which settingImageOf() turns into a raw
 * image and buildSettingMessage() wraps as a message for one bank; tests damage a value at
 * whichever of these stages they need. CLI_FAILED stands for content that was read and judged bad,
 * while CLI_USAGE covers wrong arguments and files that cannot be read; diff differs, as its own
 * test shows.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <random>
#include <sstream>

#include <sys/stat.h>

#include "cli/cli.h"
#include "model/regular_file.h"
#include "curve/curve_file.h"
#include "curve/curve_model.h"
#include "model/atomic_file.h"
#include "model/setting_editor.h"
#include "support/cli_run.h"
#include "support/plain_value_field.h"
#include "support/temp_dir.h"

using namespace tonarix;
using Bytes = std::vector<std::uint8_t>;

namespace {

using testsupport::CliRun;
CliRun cli(const std::vector<std::string>& args) { return testsupport::runCliCommand(args); }

// Keeps zero bytes and bytes above 0x7F as they are, so binary output caught in a string can be
// compared with a file.
Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The left side is taken by value and extended, so a chain such as m1 + m2 + m3 builds one buffer
// and leaves its operands unchanged.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// n must not exceed b.size(), since the end iterator is computed without a check.
Bytes cutTo(const Bytes& b, std::size_t n) { return Bytes(b.begin(), b.begin() + static_cast<long>(n)); }

// A timing clock before the message and in it, and active sensing at its end, as a
// recording of the line holds them.
Bytes withRealTimeBytes(Bytes m) {
    // The offsets assume the 385-byte default message. The first insertion makes it 386 bytes, so
    // index 384 puts FE just before the last two bytes. The clock at the front goes in last,
    // because it would shift both of the other offsets by one.
    m.insert(m.begin() + 200, 0xF8);
    m.insert(m.begin() + 384, 0xFE);
    m.insert(m.begin(), 0xF8);
    return m;
}

// A newline at the end of the output adds no empty element, so the size is the number of rows.
// Tabs at the end of a row are kept, which lets tests see an empty last column.
std::vector<std::string> linesOf(const std::string& s) {
    std::vector<std::string> lines;
    std::istringstream in(s);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class CliFiles : public ::testing::Test {
protected:
    // Must stay ahead of cwd: cwd is built from this path, and members are destroyed in reverse
    // order, so cwd ends while the directory object still exists.
    testsupport::TempDir dir;
    testsupport::ScopedCwd cwd{dir.path()};

    // A failed ASSERT returns from this helper only; the calling test is marked failed but runs
    // on.
    static void write(const std::string& path, const Bytes& b) { ASSERT_TRUE(writeFileAtomically(path, b)); }
    // Uses EXPECT because ASSERT needs a function returning void. After a failed read the caller
    // gets whatever b holds, so a second, follow-on mismatch is likely.
    static Bytes read(const std::string& path) {
        Bytes b;
        EXPECT_TRUE(readWholeFile(path, b));
        return b;
    }
    // No bank is passed, and the message then carries bank 2, the bank that the check test expects
    // for these same bytes.
    static Bytes defaultsMessage() { return buildSettingMessage(settingImageOf(startupDefaultSetting())); }
};

}  // namespace

TEST_F(CliFiles, DefaultsIsWhatSaveWritesRightAfterStartUp) {
    // Declared before the editor, which is given pointers to these elements, so they are still
    // there when the editor is destroyed.
    std::array<testsupport::PlainValueField, CONTROL_COUNT> fields;
    SettingEditor::Fields f{};
    for (int i = 0; i < CONTROL_COUNT; ++i) f[i] = &fields[i];
    SettingEditor editor(f);
    editor.startUp();
    // The editor picks the folder and the extension: the name "saved" ends up as
    // Korvo/syx/saved.syx below the working directory. It is an ASSERT because everything after it
    // compares with that file.
    ASSERT_TRUE(editor.saveSetting("saved"));
    const Bytes saved = read("Korvo/syx/saved.syx");
    // Export writes the same message wherever the user chooses.
    ASSERT_TRUE(editor.exportSetting("exported.syx"));
    EXPECT_EQ(read("exported.syx"), saved);

    const CliRun r = cli({"defaults"});
    EXPECT_EQ(r.status, CLI_OK);
    // Comparing the whole stream also proves that nothing else, not even a final newline, is mixed
    // into the binary output.
    EXPECT_EQ(bytesOf(r.out), saved);
    EXPECT_EQ(r.err, "");

    EXPECT_EQ(cli({"defaults", "-o", "out.syx"}).status, CLI_OK);
    EXPECT_EQ(read("out.syx"), saved);
    EXPECT_EQ(saved.size(), 385u);
    EXPECT_EQ(saved[9], 0x01);
}

TEST_F(CliFiles, DefaultsUsageAndWriteErrors) {
    // In turn: an option without its value, a stray operand, an operand too many and an unknown
    // option. Only the first list spells out its type, because the loop cannot deduce an element
    // type from nested braces alone.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"defaults", "-o"}, {"defaults", "x"}, {"defaults", "-o", "a", "b"},
          {"defaults", "-x", "a"}}) {
        const CliRun r = cli(args);
        EXPECT_EQ(r.status, CLI_USAGE);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("usage: tonarix-cli defaults"), std::string::npos) << r.err;
    }
    // The arguments are correct here and only the write fails, so the status is CLI_FAILED and the
    // message is a single line without the usage text.
    const CliRun r = cli({"defaults", "-o", "missing/out.syx"});
    EXPECT_EQ(r.status, CLI_FAILED);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

TEST_F(CliFiles, ShowListsEveryAssignmentInOrder) {
    write("d.syx", defaultsMessage());
    const CliRun r = cli({"show", "d.syx"});
    ASSERT_EQ(r.status, CLI_OK) << r.err;
    const auto lines = linesOf(r.out);
    // Eight knobs, six buttons and nine sliders have three rows each, followed by six transport
    // keys and six other controls with one row: 24 + 18 + 27 + 6 + 6 = 81. Buttons therefore start
    // at row 24, sliders at 42, transport keys at 69 and the rest at 75.
    ASSERT_EQ(lines.size(), 8u * 3 + 6 * 3 + 9 * 3 + 6 + 6);
    EXPECT_EQ(lines[0], "K1\t1\tController\t01\t74\t074 Brightness");
    EXPECT_EQ(lines[1], "K1\t2\tController\t01\t10\t010 Pan");
    EXPECT_EQ(lines[2], "K1\t3\tController\t09\t10\t010 Pan");
    EXPECT_EQ(lines[23], "K8\t3\tController\t16\t10\t010 Pan");
    EXPECT_EQ(lines[24], "F1\t1\tProgram\t01\t1\t001 GrandPno");
    EXPECT_EQ(lines[25], "F1\t2\tController\t01\t50\t050 General Purpose #3");
    EXPECT_EQ(lines[42], "S1\t1\tController\t01\t7\t007 Channel Volume");
    // Some assignments have no channel to show; the column then holds two dashes instead of a
    // number, so the columns still line up.
    EXPECT_EQ(lines[43], "S1\t2\tController\t--\t147\t147 Master Volume");
    EXPECT_EQ(lines[69], "RTZ\t-\tController\t01\t115\t115 Undefined");
    EXPECT_EQ(lines[74], "PLAY\t-\tController\t01\t119\t119 Undefined");
    EXPECT_EQ(lines[75], "Pitch Bend\t-\tController\t01\t172\t172 Pitch Bend ");
    EXPECT_EQ(lines[76], "Modulation\t-\tController\t01\t1\t001 Modulation Wheel");
    EXPECT_EQ(lines[77], "B.C\t-\tController\t01\t2\t002 Breath controller");
    EXPECT_EQ(lines[78], "Pedal A\t-\tController\t01\t64\t064 Damper pedal");
    EXPECT_EQ(lines[79], "Pedal B\t-\tController\t01\t11\t011 Expression");
    EXPECT_EQ(lines[80], "Touch\t-\tController\t--\t173\t");
}

TEST_F(CliFiles, ShowReadsRawImagesNotesAndOddKinds) {
    // The arrays count from 0 in both indexes, so buttons[1][2] is the third row of F2. The values
    // in braces are kind, channel, number and a fourth one that show does not print for these
    // rows.
    DeviceSetting s = startupDefaultSetting();
    s.buttons[1][2] = {KIND_NOTE, 16, 61, 0};
    s.knobs[0][0] = {9, 3, 5, 200};
    s.buttons[3][0] = {KIND_PROGRAM, 1, 0, 0};
    // Kept in a variable because begin() and end() must come from the same object; two calls to
    // settingImageOf() would give iterators into two different temporaries.
    const SettingImage img = settingImageOf(s);
    write("live2", Bytes(img.begin(), img.end()));
    const CliRun raw = cli({"show", "live2"});
    ASSERT_EQ(raw.status, CLI_OK) << raw.err;
    const auto lines = linesOf(raw.out);
    // Buttons start at row 24 and take three rows each, so F2's third row is 24 + 3 + 2 = 29.
    EXPECT_EQ(lines[24 + 3 + 2], "F2\t3\tNote\t16\t61\tC#3");
    EXPECT_EQ(lines[0], "K1\t1\tUnknown(9)\t03\t5\t") << "a knob's kind is shown as stored";
    // F4 is the fourth button, 24 + 3 * 3 = 33. Its program number 0 has no name, so the row ends
    // in a tab; the named programs start at 1.
    EXPECT_EQ(lines[24 + 9], "F4\t1\tProgram\t01\t0\t");

    // The name does not decide the form: a raw image named like a message is one.
    write("bank.syx", buildSettingMessage(img, 7));
    write("raw.syx", Bytes(img.begin(), img.end()));
    // The bank number 7 given to the message leaves no trace in the listing, which is why the
    // message and the raw image print the same text.
    EXPECT_EQ(cli({"show", "bank.syx"}).out, raw.out);
    EXPECT_EQ(cli({"show", "raw.syx"}).out, raw.out);

    // What the editor cannot show truthfully, show does not list either.
    s.buttons[2][0] = {9, 3, 5, 0};
    // The same kind 9 that is listed for a knob makes the whole file refused when a button has it,
    // and no partial listing is printed.
    const SettingImage bad = settingImageOf(s);
    write("bad.syx", buildSettingMessage(bad, 7));
    const CliRun refused = cli({"show", "bad.syx"});
    EXPECT_EQ(refused.status, CLI_FAILED);
    EXPECT_EQ(refused.out, "");
    EXPECT_NE(refused.err.find("the kind 9"), std::string::npos) << refused.err;
}

TEST_F(CliFiles, ShowRefusesWhatIsNotASetting) {
    const Bytes good = defaultsMessage();
    write("short.syx", Bytes(good.begin(), good.begin() + 300));
    CliRun r = cli({"show", "short.syx"});
    EXPECT_EQ(r.status, CLI_FAILED);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("300 bytes"), std::string::npos) << r.err;

    write("odd", Bytes(325, 0));
    EXPECT_EQ(cli({"show", "odd"}).status, CLI_FAILED);

    // A missing file or a directory never gets as far as being judged as a setting, so it is
    // CLI_USAGE and not the CLI_FAILED of the cases above.
    r = cli({"show", "nothing.syx"});
    EXPECT_EQ(r.status, CLI_USAGE);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(cli({"show", "."}).status, CLI_USAGE);
    EXPECT_EQ(cli({"show"}).status, CLI_USAGE);
    EXPECT_EQ(cli({"show", "a", "b"}).status, CLI_USAGE);
}

TEST_F(CliFiles, CheckTellsWhatAFileIs) {
    const Bytes good = defaultsMessage();
    const SettingImage img = settingImageOf(startupDefaultSetting());
    CurveKeyPoints points = StartCurve;
    // computeResponseTable() fills the table from the key points, and the encoder takes both, so
    // the pair has to agree before the curve is encoded.
    ResponseTable table{};
    computeResponseTable(points, table);
    const Bytes curve = encodeCurveFile(table, points);
    Bytes badCurve = curve;
    badCurve[0] = 200;
    // Flag bits for bytes the last group does not carry: lost by a Load and a Save.
    Bytes spareFlagBits = good;
    // Byte 381 holds the flags of the last group. Only bytes 382 and 383 follow it before the
    // closing F7 at 384, so some of its bits belong to no byte at all.
    spareFlagBits[381] |= 0x01;
    SettingImage oddButton = img;
    oddButton[IMAGE_BUTTONS] = 7;

    // says is looked for anywhere in the output, so a case can leave out the file name or the end
    // of the sentence.
    struct Case { const char* name; Bytes bytes; int status; const char* says; };
    // Bank bytes count from 0 and are printed from 1: 3 reads as bank 4, and 0, 4 and 9 as banks
    // 1, 5 and 10, while 0x33 is reported as the plain byte 51. In the damaged backup the first
    // message fills bytes 0 to 384, so the cut one is reported at 385. Names containing a newline
    // or DEL come out quoted and escaped, which keeps the answer on one line.
    const Case cases[] = {
        {"a.syx", good, CLI_OK, "a.syx: setting message for bank 2, well-formed"},
        {"dump", buildSettingMessage(img, 3), CLI_OK, "dump: setting message for bank 4, well-formed"},
        {"b.syx", buildSettingMessage(img, 0x33), CLI_OK, "setting message with bank byte 51, well-formed"},
        {"cut.syx", Bytes(good.begin(), good.begin() + 14), CLI_FAILED, "setting message, not well-formed: it has 14 bytes"},
        {"empty.syx", {}, CLI_FAILED, "setting file, not well-formed: the file is empty"},
        {"raw.dat", Bytes(img.begin(), img.end()), CLI_OK, "raw.dat: raw setting image, well-formed"},
        {"raw.syx", Bytes(img.begin(), img.end()), CLI_OK, "raw.syx: raw setting image, well-formed"},
        {"flags.syx", spareFlagBits, CLI_FAILED, "setting message, not well-formed: byte 381 is "},
        {"odd-kind.syx", buildSettingMessage(oddButton), CLI_FAILED, "the kind 7, which is neither"},
        {"line\nbreak.syx", good, CLI_OK, "\"line\\nbreak.syx\": setting message for bank 2, well-formed"},
        {"del\x7f.syx", good, CLI_OK, "\"del\\x7f.syx\": setting message for bank 2, well-formed"},
        {"n.crv", curve, CLI_OK, "n.crv: curve file, well-formed"},
        {"plain", curve, CLI_OK, "plain: curve file, well-formed"},
        {"bad.crv", badCurve, CLI_FAILED, "bad.crv: curve file, not well-formed"},
        {"short.crv", Bytes(100, 0), CLI_FAILED, "short.crv: curve file, not well-formed"},
        {"fw.bin", Bytes(5000, 0xE5), CLI_OK, "fw.bin: firmware image, well-formed"},
        {"FW.BIN", Bytes(1, 0xF0), CLI_OK, "FW.BIN: firmware image, well-formed"},
        {"none.bin", {}, CLI_FAILED, "none.bin: firmware image, not well-formed: it is empty"},
        {"notes.txt", bytesOf("hello"), CLI_FAILED, "notes.txt: unknown, not well-formed"},
        {"zero", {}, CLI_FAILED, "zero: unknown, not well-formed"},
        // The bytes first, then the name: a setting saved under another name stays a setting.
        {"s.crv", good, CLI_OK, "s.crv: setting message for bank 2, well-formed"},
        {"s.bin", good, CLI_OK, "s.bin: setting message for bank 2, well-formed"},
        {"raw.crv", Bytes(img.begin(), img.end()), CLI_FAILED, "raw.crv: curve file, not well-formed: a curve file has 568"},
        // Real-time bytes in a file are skipped, as on the line.
        {"clock.syx", withRealTimeBytes(good), CLI_OK, "clock.syx: setting message for bank 2, well-formed"},
        // A backup of several banks is what import splits: well-formed.
        {"backup.syx", buildSettingMessage(img, 0) + buildSettingMessage(img, 4) + buildSettingMessage(img, 9), CLI_OK,
         "backup.syx: 3 setting messages (banks 1, 5, 10), well-formed"},
        {"beside.syx", Bytes{0xF0, 0x43, 0x10, 0x4C, 0x00, 0xF7} + good, CLI_OK,
         "beside.syx: setting message for bank 2 and 1 other message, well-formed"},
        {"damaged-backup.syx", good + cutTo(good, 200), CLI_FAILED,
         "damaged-backup.syx: setting message, not well-formed: the message at byte 385 is cut short (it does not "
         "end with F7)"},
    };
    for (const auto& c : cases) {
        write(c.name, c.bytes);
        const CliRun r = cli({"check", c.name});
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.out << r.err;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.name << ": " << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
        // Even a bad verdict is a result and goes to standard output; standard error stays empty
        // for every file that could be read.
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(CliFiles, CheckUsageAndUnreadableFiles) {
    std::filesystem::create_directory("folder.syx");
    // Opening a pipe for reading normally blocks until a writer appears, and none ever does here,
    // so a command that simply opened it would hang the test. /dev/zero is the opposite trap: it
    // can be opened but has no end.
    ASSERT_EQ(mkfifo("pipe.syx", 0600), 0);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"check", "missing.syx"}, {"check", "folder.syx"},
          {"check", "pipe.syx"}, {"show", "pipe.syx"}, {"curve", "pipe.syx"}, {"show", "/dev/zero"}}) {
        const CliRun r = cli(args);
        EXPECT_EQ(r.status, CLI_USAGE) << args.size();
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    // A usage error says what was wrong, then the usage.
    const CliRun none = cli({"check"});
    EXPECT_EQ(none.status, CLI_USAGE);
    EXPECT_EQ(none.err, "tonarix-cli check: name the files to check\n" + cliUsage("check"));
}

TEST_F(CliFiles, NoBytesMakeShowOrCheckFail) {
    // random files of every interesting length, with and without a plausible header
    std::mt19937 rng(12345);
    const Bytes good = defaultsMessage();
    const char* names[] = {"f.syx", "f.crv", "f.bin", "f.dat", "f"};
    // Sizes repeat every 16 rounds, names every 5 and the header every 3, so 240 rounds already
    // meet every combination. The closing F7 follows the same count as the names and so only lands
    // on f.syx. Round 90, for example, has 385 bytes (90 % 16 = 10), the header and the F7.
    for (int round = 0; round < 300; ++round) {
        const std::size_t sizes[] = {0, 1, 7, 13, 14, 15, 323, 324, 325, 384, 385, 386, 567, 568, 569, 2000};
        Bytes b(sizes[round % 16]);
        for (auto& x : b) x = static_cast<std::uint8_t>(rng());
        if (round % 3 == 0)
            for (std::size_t i = 0; i < b.size() && i < 13; ++i) b[i] = good[i];
        if (round % 5 == 0 && !b.empty()) b.back() = 0xF7;
        const std::string name = names[round % 5];
        write(name, b);
        for (const char* command : {"show", "check"}) {
            const CliRun r = cli({command, name});
            // CLI_USAGE would be wrong here, since the arguments are right and the file has just
            // been written.
            EXPECT_TRUE(r.status == CLI_OK || r.status == CLI_FAILED) << command << " " << name << " " << r.err;
            if (r.status == CLI_FAILED) {
                EXPECT_FALSE(r.out.empty() && r.err.empty());
            }
        }
    }
}

// CLI_OK means the same assignments, CLI_FAILED that they differ, and CLI_USAGE that no comparison
// was possible. A setting that can be read but not used therefore gives CLI_USAGE here, where show
// answers CLI_FAILED.
TEST_F(CliFiles, DiffExitsAsDiffDoes) {
    write("a.syx", defaultsMessage());
    write("same.syx", buildSettingMessage(settingImageOf(startupDefaultSetting()), 7));  // another bank only
    DeviceSetting other = startupDefaultSetting();
    // at() takes the control from 0 but the layer from 1, so this is the second row of S1. Only
    // the number changes, from 147 to 8; the stored channel stays, so both sides of the expected
    // difference show two dashes.
    other.at(FIRST_SLIDER, 2).number = 8;
    write("b.syx", buildSettingMessage(settingImageOf(other)));
    SettingImage broken = settingImageOf(startupDefaultSetting());
    broken[IMAGE_KNOBS + 1] = 200;
    write("broken.syx", buildSettingMessage(broken));
    const SettingImage otherImage = settingImageOf(other);
    write("raw", Bytes(otherImage.begin(), otherImage.end()));

    const struct {
        std::vector<std::string> args;
        int status;
        const char* out;
    } cases[] = {
        {{"diff", "a.syx", "same.syx"}, CLI_OK, "identical\n"},
        {{"diff", "a.syx", "b.syx"}, CLI_FAILED,
         "< S1\t2\tController\t--\t147\t147 Master Volume\n> S1\t2\tController\t--\t8\t008 Balance\n"},
        {{"diff", "raw", "b.syx"}, CLI_OK, "identical\n"},
        {{"diff", "a.syx", "broken.syx"}, CLI_USAGE, ""},
        {{"diff", "a.syx", "missing.syx"}, CLI_USAGE, ""},
        {{"diff", "a.syx"}, CLI_USAGE, ""},
    };
    for (const auto& c : cases) {
        const CliRun r = cli(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.back() << r.err;
        // Compared in full, so an extra row in the difference also fails the test.
        EXPECT_EQ(r.out, c.out) << c.args.back();
        EXPECT_EQ(r.err.empty(), c.status != CLI_USAGE) << r.err;
    }
    // The broken file comes first here and second in the table, so the fault is reported in either
    // position.
    EXPECT_NE(cli({"diff", "broken.syx", "a.syx"}).err.find("\"broken.syx\" is not a usable setting file: it gives K1"),
              std::string::npos);
}
