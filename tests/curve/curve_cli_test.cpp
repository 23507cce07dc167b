/*
 * Runs the curve command inside the test process and checks its exit status, its standard output
 * and its error text. Each case hands arguments to a helper that calls runCli with string streams
 * in place of the terminal. The expected output comes from computeResponseTable, from literal
 * numbers or from a stored table. A curve can be given as 14 key point values, a built-in name or
 * a file, and printed as decimal entries or as a hex message. Refused input must give a reason on
 * the error stream and leave the output empty.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <sstream>

#include "cli/cli.h"
#include "model/regular_file.h"
#include "curve/curve_file.h"
#include "support/temp_dir.h"

using namespace tonarix;

namespace {

// Output and error text are kept apart so that a test can demand an empty output when a command is
// refused.
struct CliRun {
    int status;
    std::string out;
    std::string err;
};

// Puts "curve" in front of the arguments, so callers pass only what follows the command name. The
// vector is taken by value, so the insertion changes a copy.
CliRun cli(std::vector<std::string> args) {
    std::ostringstream out, err;
    CliContext ctx{out, err, nullptr};
    args.insert(args.begin(), "curve");
    const int status = runCli(args, ctx);
    return {status, out.str(), err.str()};
}

// Builds the decimal form the command prints: entries separated by single spaces, no trailing
// space, one newline at the end.
std::string line(const ResponseTable& t) {
    std::string s;
    for (auto v : t) s += (s.empty() ? "" : " ") + std::to_string(v);
    return s + "\n";
}

// The key points are taken by value, so a shared constant such as StartCurve stays as it is
// whatever the computation does with its argument.
ResponseTable tableOf(CurveKeyPoints p) {
    ResponseTable t{};
    computeResponseTable(p, t);
    return t;
}

// The 13 bytes before the table. There is no trailing space, so whatever is appended must begin
// with one.
const std::string kHeaderHex = "F0 00 20 63 00 02 00 05 01 18 00 01 29";

}  // namespace

TEST(CurveCli, FromKeyPoints) {
    const CliRun r = cli({"0", "20", "40", "58", "73", "97", "127", "0", "20", "40", "58", "73", "97", "127"});
    EXPECT_EQ(r.status, CLI_OK) << r.err;
    EXPECT_EQ(r.out, line(tableOf(StartCurve)));
    // Literal numbers, because the comparison above takes its expected table from
    // computeResponseTable and would not notice an error there.
    EXPECT_EQ(r.out.substr(0, 10), "0 1 2 3 4 ");

    // Inputs that stop short of 127 leave the upper entries at 0.
    const CliRun s = cli({"0", "0", "0", "0", "40", "40", "40", "7", "0", "0", "100", "100", "100", "100"});
    // The first seven values are the inputs and the last seven the outputs, so P0 is (0, 7) and
    // the last point is (40, 100).
    EXPECT_EQ(s.status, CLI_OK) << s.err;
    EXPECT_EQ(s.out.substr(0, 14), "7 50 100 100 1");
    std::istringstream values(s.out);
    std::vector<int> entries{std::istream_iterator<int>(values), std::istream_iterator<int>()};
    // Stops the test here on a wrong count, since the indexes below need all 128 entries.
    ASSERT_EQ(entries.size(), 128u);
    // Input 40 is the last one the key points cover, so entry 40 still has the curve's 100 and
    // entry 41 is the first left at 0.
    EXPECT_EQ(entries[40], 100);
    EXPECT_EQ(entries[41], 0);
    EXPECT_EQ(entries[127], 0);
}

TEST(CurveCli, Builtin) {
    for (const auto& c : BuiltinCurves) {
        const CliRun r = cli({"--builtin", c.name});
        EXPECT_EQ(r.status, CLI_OK) << c.name << r.err;
        EXPECT_EQ(r.out, line(tableOf(c.points))) << c.name;
    }
    EXPECT_EQ(cli({"--builtin", "Hard2.crv"}).out.substr(0, 12), "0 9 12 18 21");
    // Names in any case, as send-curve takes them.
    for (const char* name : {"hard2", "HARD2.CRV", "Hard2"})
        EXPECT_EQ(cli({"--builtin", name}).out, cli({"--builtin", "Hard2.crv"}).out) << name;
}

TEST(CurveCli, MessageInHex) {
    const CliRun r = cli({"--message", "--builtin", "Fixup2.crv"});
    EXPECT_EQ(r.status, CLI_OK) << r.err;
    std::string expected = kHeaderHex;
    // This curve is flat: every entry is 100, which is 64 in hex.
    for (int i = 0; i < 128; ++i) expected += " 64";
    EXPECT_EQ(r.out, expected + " F7\n");

    // The option is accepted after the values as well as before them.
    const CliRun k = cli({"0", "20", "40", "58", "73", "97", "127", "0", "20", "40", "58", "73", "97", "127", "--message"});
    EXPECT_EQ(k.status, CLI_OK) << k.err;
    EXPECT_EQ(k.out.substr(0, kHeaderHex.size() + 12), kHeaderHex + " 00 01 02 03");
    // 13 header bytes, 128 entries and the closing F7 make 142 bytes, each printed as two digits
    // plus a space or the final newline.
    EXPECT_EQ(k.out.size(), 142u * 3);
}

TEST(CurveCli, FromFile) {
    testsupport::TempDir dir;
    const std::string path = dir.str() + "/Bank.crv";
    ResponseTable stored;
    stored.fill(42);  // deliberately not what the key points give: the stored table is shown
    const CurveKeyPoints p{{10, 20, 40, 58, 73, 97, 127}, {50, 20, 40, 58, 73, 97, 127}};
    ASSERT_TRUE(writeCurveFile(path, stored, p));

    const CliRun r = cli({path});
    EXPECT_EQ(r.status, CLI_OK) << r.err;
    // A file prints a second line with its key points, seven inputs and then seven outputs, the
    // same order the command takes them in as arguments.
    EXPECT_EQ(r.out, line(stored) + "10 20 40 58 73 97 127 50 20 40 58 73 97 127\n");

    const CliRun m = cli({path, "--message"});
    EXPECT_EQ(m.status, CLI_OK) << m.err;
    std::string expected = kHeaderHex;
    for (int i = 0; i < 128; ++i) expected += " 2A";
    // With --message the key point line is left out. The stored 42 appears as 2A, so the message
    // too carries the stored table.
    EXPECT_EQ(m.out, expected + " F7\n");
}

TEST(CurveCli, BadInputIsRefusedWithAReason) {
    testsupport::TempDir dir;
    const std::string shortFile = dir.str() + "/short.crv";
    ASSERT_TRUE(writeFileAtomically(shortFile, std::vector<std::uint8_t>(100, 0)));
    const std::string bigFile = dir.str() + "/big.crv";
    // One byte over the cap is the smallest size that must be refused as too large.
    ASSERT_TRUE(writeFileAtomically(bigFile, std::vector<std::uint8_t>(fileSizeCap(FileUse::Curve) + 1, 0)));

    struct Case {
        std::vector<std::string> args;
        int status;
        std::string reason;  // part of the message on err
    };
    // Text that is not a plain whole number is a usage error, while 128 reads as a number and then
    // fails the range check, giving CLI_FAILED. 99999999999 has only digits but exceeds a 32-bit
    // int, and counts as not a number.
    const Case cases[] = {
        {{}, CLI_USAGE, "tell which curve to print"},
        {{"--message"}, CLI_USAGE, "tell which curve to print"},
        {{"0", "20", "40", "58", "73", "97", "127", "0", "20", "40", "58", "73", "97"}, CLI_USAGE, "one curve file or 14 key point values"},
        {{"0", "20", "40", "58", "73", "97", "127", "0", "20", "40", "58", "73", "97", "x"}, CLI_USAGE, "\"x\" is not a whole number"},
        {{"0", "20", "40", "58", "73", "97", "1e2", "0", "20", "40", "58", "73", "97", "127"}, CLI_USAGE, "\"1e2\" is not a whole number"},
        {{"0", "20", "40", "58", "73", "97", "99999999999", "0", "20", "40", "58", "73", "97", "127"}, CLI_USAGE, "is not a whole number"},
        // Plain decimal only.
        {{"0", "20", "40", "58", "73", "97", " 127", "0", "20", "40", "58", "73", "97", "127"}, CLI_USAGE, "\" 127\" is not a whole number"},
        {{"0", "+20", "40", "58", "73", "97", "127", "0", "20", "40", "58", "73", "97", "127"}, CLI_USAGE, "\"+20\" is not a whole number"},
        {{"-0", "20", "40", "58", "73", "97", "127", "0", "20", "40", "58", "73", "97", "127"}, CLI_USAGE, "\"-0\" is not a whole number"},
        {{"0", "20", "040", "58", "73", "97", "127", "0", "20", "40", "58", "73", "97", "127"}, CLI_USAGE, "\"040\" is not a whole number"},
        {{"0", "20", "40", "58", "73", "97", "0127", "0", "20", "40", "58", "73", "97", "127"}, CLI_USAGE, "\"0127\" is not a whole number"},
        {{"0", "20", "40", "58", "73", "97", "127", "0", "20", "40", "58", "73", "97", "127 "}, CLI_USAGE, "\"127 \" is not a whole number"},
        {{"0", "20", "40", "58", "73", "97", "128", "0", "20", "40", "58", "73", "97", "127"}, CLI_FAILED, "key point P6 has input 128, outside 0-127"},
        {{"0", "50", "40", "58", "73", "97", "127", "0", "20", "40", "58", "73", "97", "127"}, CLI_FAILED, "key points out of order"},
        {{"--builtin"}, CLI_USAGE, "--builtin needs a value (NAME)"},
        {{"--builtin=Loud"}, CLI_USAGE, "no built-in curve \"Loud\""},
        {{"--builtin", "Loud.crv"}, CLI_USAGE, "no built-in curve \"Loud.crv\" (there are Soft2.crv, Soft1.crv"},
        {{"--bogus"}, CLI_USAGE, "unknown option --bogus for curve"},
        {{dir.str() + "/missing.crv"}, CLI_USAGE, "missing.crv"},
        {{shortFile}, CLI_FAILED, "is not a usable curve file: a curve file has 568 bytes, this one has 100"},
        {{"/dev/zero"}, CLI_USAGE, "is a device, not a file"},
        {{bigFile}, CLI_FAILED, "is too large for a curve file"},
    };
    for (const auto& c : cases) {
        const CliRun r = cli(c.args);
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        EXPECT_EQ(r.status, c.status) << joined;
        EXPECT_EQ(r.out, "") << joined;
        // Only part of the message is compared, so the wording around the reason may change.
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << joined << "\n" << r.err;
    }
}

TEST(CurveCli, ListedInHelp) {
    std::ostringstream out, err;
    // Calls runCli directly, because the helper would put "curve" before "help".
    CliContext ctx{out, err, nullptr};
    EXPECT_EQ(runCli({"help"}, ctx), CLI_OK);
    EXPECT_NE(out.str().find("curve [--message]"), std::string::npos);
}
