// tonarix-cli lint and sheet, run in-process as the program runs them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "model/atomic_file.h"
#include "model/device_setting.h"
#include "model/setting_check.h"
#include "model/setting_format.h"
#include "support/cli_run.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

using namespace tonarix;
using Bytes = std::vector<std::uint8_t>;

namespace {

using testsupport::CliRun;
// input is what the command reads as its standard input, used by the cases that name "-" as a
// file.
CliRun cli(const std::vector<std::string>& args, const std::string& input = "") {
    return testsupport::runCliCommand(args, input);
}

std::string textOf(const std::string& path) {
    const Bytes b = testsupport::readBytes(path);
    return std::string(b.begin(), b.end());
}

Bytes messageOf(const DeviceSetting& s) { return buildSettingMessage(settingImageOf(s)); }

// Gives each test a working directory with two settings: clean.syx, about which lint has nothing
// to say, and Live1.syx, which has exactly two findings. Several tests compare lint's full output,
// so a change to either setting changes their expected text.
class SheetCommands : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    testsupport::ScopedCwd cwd{dir.path()};

    void SetUp() override {
        // Starts from the defaults, where K1 already sends controller 74 on channel 1 in its first
        // layer; giving K4 the same assignment is enough for a duplicate. at() counts controls
        // from 0 and layers from 1, so 3 is K4 and FIRST_BUTTON + 2 is F3.
        DeviceSetting troubled = startupDefaultSetting();
        troubled.at(3, 1) = {KIND_CONTROLLER, 1, 74, 0};                  // K4 doubles K1
        troubled.at(FIRST_BUTTON + 2, 2) = {KIND_CONTROLLER, 1, 123, 0};  // F3: all notes off
        testsupport::writeBytes("clean.syx", messageOf(startupDefaultSetting()));
        testsupport::writeBytes("Live1.syx", messageOf(troubled));
    }
};

}  // namespace

TEST_F(SheetCommands, LintPrintsOneTabSeparatedLineAFinding) {
    const CliRun clean = cli({"lint", "clean.syx"});
    EXPECT_EQ(clean.status, CLI_OK);
    EXPECT_EQ(clean.out, "");

    const CliRun found = cli({"lint", "Live1.syx"});
    // Findings alone make the status CLI_FAILED, although the command itself worked: they go to
    // standard output and standard error stays empty.
    EXPECT_EQ(found.status, CLI_FAILED);
    EXPECT_EQ(found.out,
              "1\tK1,K4\tduplicate\tK1 and K4 both send CC 74 (Brightness) on ch 1: one of them does nothing new, "
              "and the value jumps when you go from one to the other.\n"
              "2\tF3\tchannel-mode\tF3 sends CC 123 (All Notes Off) on ch 1, a channel-mode message: any touch "
              "stops every note held on the channel.\n");
    EXPECT_EQ(found.err, "");
}

TEST_F(SheetCommands, LintOfSeveralFilesNamesTheFileFirst) {
    // Standard input carries the same bytes as Live1.syx, so its two findings return under the
    // name "-". The clean file adds no line, and its good result does not hide the findings of the
    // others.
    const CliRun r = cli({"lint", "clean.syx", "Live1.syx", "-"}, textOf("Live1.syx"));
    EXPECT_EQ(r.status, CLI_FAILED);
    std::istringstream lines(r.out);
    std::vector<std::string> got;
    // Keeps the text before the second tab, so "Live1.syx", a tab, "1" and the rest of the finding
    // becomes just the first two columns. A line with fewer tabs is kept whole and shows up in the
    // comparison.
    for (std::string line; std::getline(lines, line);) got.push_back(line.substr(0, line.find('\t', line.find('\t') + 1)));
    EXPECT_EQ(got, (std::vector<std::string>{"Live1.syx\t1", "Live1.syx\t2", "-\t1", "-\t2"}));
}

TEST_F(SheetCommands, LintListsItsRules) {
    const CliRun r = cli({"lint", "--rules"});
    EXPECT_EQ(r.status, CLI_OK);
    std::istringstream lines(r.out);
    std::size_t count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        // Must come before the indexing: with more lines than rules it ends the test instead of
        // reading past the end. The check after the loop catches the opposite case, too few lines.
        ASSERT_LT(count, checkRules().size());
        EXPECT_EQ(line, std::string(checkRules()[count].id) + "\t" + checkRules()[count].summary);
    }
    EXPECT_EQ(count, checkRules().size());
    EXPECT_EQ(cli({"lint", "--rules", "clean.syx"}).status, CLI_USAGE);
}

// Content that is no setting gives CLI_FAILED, the same status as findings, so the message on
// standard error is what tells the two apart. A missing file, no file or an unknown option gives
// CLI_USAGE.
TEST_F(SheetCommands, LintRefusesWhatIsNoSetting) {
    testsupport::writeBytes("notes.txt", Bytes{'h', 'i'});
    const CliRun refused = cli({"lint", "notes.txt"});
    EXPECT_EQ(refused.status, CLI_FAILED);
    EXPECT_NE(refused.err.find("notes.txt is not a usable setting file"), std::string::npos) << refused.err;
    EXPECT_EQ(cli({"lint", "missing.syx"}).status, CLI_USAGE);
    EXPECT_EQ(cli({"lint"}).status, CLI_USAGE);
    EXPECT_EQ(cli({"lint", "--fast", "clean.syx"}).status, CLI_USAGE);
}

TEST_F(SheetCommands, SheetWritesEachFormat) {
    EXPECT_EQ(cli({"sheet", "Live1.syx", "-o", "Live1.pdf", "--paper", "letter"}).status, CLI_OK);
    // The format follows the output name's extension whatever its case, so .PNG works like .png.
    EXPECT_EQ(cli({"sheet", "Live1.syx", "-o", "Live1.PNG", "--layer", "2"}).status, CLI_OK);
    EXPECT_EQ(cli({"sheet", "-", "-o", "gig.html", "--title", "Blue Room"}, textOf("clean.syx")).status, CLI_OK);

    const Bytes pdf = testsupport::readBytes("Live1.pdf");
    // The size is asserted first because the next line reads five bytes without checking; the PNG
    // check below is guarded in the same way.
    ASSERT_GT(pdf.size(), 5u);
    EXPECT_EQ(std::string(pdf.begin(), pdf.begin() + 5), "%PDF-");
    const Bytes png = testsupport::readBytes("Live1.PNG");
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png[1], 'P');
    const std::string page = textOf("gig.html");
    EXPECT_NE(page.find("<h1>Blue Room</h1>"), std::string::npos);
    // No --layer was given, so the page must reach as far as the third layer.
    EXPECT_NE(page.find("<h2 id=\"layer3\">"), std::string::npos);
}

TEST_F(SheetCommands, SheetNamesTheSettingAfterItsFile) {
    ASSERT_EQ(cli({"sheet", "Live1.syx", "-o", "s.html"}).status, CLI_OK);
    // Without --title the heading is the file name with its extension removed.
    EXPECT_NE(textOf("s.html").find("<h1>Live1</h1>"), std::string::npos);
}

TEST_F(SheetCommands, SheetRefusesWhatItCannotMake) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    // Layer "02" is refused although it would read as the number 2, so only the exact digits 1, 2
    // and 3 pass. The last case has valid arguments and fails only on writing, hence CLI_FAILED.
    const Case cases[] = {
        {{"sheet", "Live1.syx"}, CLI_USAGE, "-o OUT.pdf, OUT.png or OUT.html is needed"},
        {{"sheet", "Live1.syx", "-o", "s.txt"}, CLI_USAGE, "must end in .pdf, .png or .html"},
        {{"sheet", "Live1.syx", "-o", "s.pdf", "--paper", "a3"}, CLI_USAGE, "--paper is a4 or letter"},
        {{"sheet", "Live1.syx", "-o", "s.pdf", "--layer", "4"}, CLI_USAGE, "--layer is 1, 2 or 3"},
        {{"sheet", "Live1.syx", "-o", "s.pdf", "--layer", "02"}, CLI_USAGE, "--layer is 1, 2 or 3"},
        {{"sheet", "missing.syx", "-o", "s.pdf"}, CLI_USAGE, "missing.syx"},
        {{"sheet", "Live1.syx", "-o", "no/folder/s.pdf"}, CLI_FAILED, "tonarix-cli sheet: "},
    };
    for (const Case& k : cases) {
        const CliRun r = cli(k.args);
        EXPECT_EQ(r.status, k.status) << k.says;
        EXPECT_NE(r.err.find(k.says), std::string::npos) << r.err;
    }
    // Most of the refused commands above name s.pdf as their output, so this shows that none of
    // them left a file behind.
    EXPECT_FALSE(std::filesystem::exists("s.pdf"));
}
