// What a user of any Linux command expects of tonarix-cli: --version, help for every
// command by "help COMMAND" and "COMMAND --help", "-" for standard input wherever a file
// is read, and no binary bytes poured onto a terminal unless asked for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sstream>

#include "cli_transfer_test_util.h"
#include "curve/curve_file.h"
#include "curve/curve_model.h"
#include "model/device_setting.h"
#include "model/setting_format.h"
#include "version.h"

namespace tonarix {
namespace {

using clitest::Bytes;
using clitest::CliRun;

std::string textOf(const Bytes& b) { return std::string(b.begin(), b.end()); }

Bytes defaultsMessage() { return buildSettingMessage(settingImageOf(startupDefaultSetting())); }

// Runs a command with the given standard input and a standard output that is, or is
// not, a terminal.
CliRun runWith(const std::vector<std::string>& args, const std::string& input = {}, bool terminal = false) {
    std::ostringstream out, err;
    std::istringstream in(input);
    CliContext ctx{out, err, nullptr, &in, terminal};
    CliRun r;
    r.status = runCli(args, ctx);
    r.out = out.str();
    r.err = err.str();
    return r;
}

TEST(CliConventions, VersionNamesTheProgramVersionAndLicence) {
    const CliRun r = runWith({"--version"});
    EXPECT_EQ(r.status, CLI_OK);
    EXPECT_EQ(r.out.rfind("tonarix-cli " + std::string(VERSION) + "\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("MIT licence"), std::string::npos);
    EXPECT_TRUE(r.err.empty());
}

// Both ways of asking print the same help: the usage the command's own errors print, a
// summary, its options and an example that names the command.
TEST(CliConventions, EveryCommandHasItsHelpBothWays) {
    for (const CliCommandEntry& c : cliCommands()) {
        SCOPED_TRACE(c.name);
        const CliRun asked = runWith({"help", c.name});
        const CliRun flag = runWith({c.name, "--help"});
        EXPECT_EQ(asked.status, CLI_OK);
        EXPECT_EQ(flag.status, CLI_OK);
        EXPECT_EQ(asked.out, flag.out);
        EXPECT_EQ(asked.out.rfind(cliUsage(c.name), 0), 0u) << asked.out;
        EXPECT_NE(asked.out.find(cliOptionHelp(c)), std::string::npos);
        for (const CliOption& o : c.options) EXPECT_NE(asked.out.find(o.spec.name), std::string::npos) << o.spec.name;
        EXPECT_NE(asked.out.find("example:\n  tonarix-cli " + std::string(c.name)), std::string::npos) << asked.out;
        // The overview lists it.
        EXPECT_NE(runWith({"help"}).out.find("  " + std::string(c.name)), std::string::npos);
    }
    // --help anywhere among the arguments, before "--", wins over them.
    EXPECT_EQ(runWith({"send", "a.syx", "--bank", "4", "--help"}).out, runWith({"help", "send"}).out);
}

TEST(CliConventions, HelpForAnUnknownCommandIsAUsageError) {
    struct Case {
        std::vector<std::string> args;
        std::string said;
    };
    for (const Case& c : {Case{{"help", "sned"}, "unknown command \"sned\""},
                          Case{{"help", "send", "show"}, "too many arguments (from \"show\" on)"},
                          Case{{"sned", "--help"}, "unknown command \"sned\""}}) {
        const CliRun r = runWith(c.args);
        EXPECT_EQ(r.status, CLI_USAGE);
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
}

// A usage error prints the same usage lines as the help.
TEST(CliConventions, UsageErrorsPrintTheTablesUsage) {
    for (const auto& args : {std::vector<std::string>{"show"}, {"check"}, {"curve"}, {"send", "a.syx"},
                             {"send-curve", "x.crv"}, {"receive"}, {"firmware"}, {"defaults", "x"}}) {
        const CliRun r = runWith(args);
        EXPECT_EQ(r.status, CLI_USAGE) << args[0];
        EXPECT_NE(r.err.find(cliUsage(args[0])), std::string::npos) << r.err;
    }
}

TEST(CliConventions, DefaultsRefusesATerminalUnlessAskedWithDashO) {
    const CliRun refused = runWith({"defaults"}, {}, true);
    EXPECT_EQ(refused.status, CLI_USAGE);
    EXPECT_TRUE(refused.out.empty());
    EXPECT_NE(refused.err.find("-o -"), std::string::npos) << refused.err;

    const CliRun asked = runWith({"defaults", "-o", "-"}, {}, true);
    EXPECT_EQ(asked.status, CLI_OK);
    EXPECT_EQ(asked.out, textOf(defaultsMessage()));
    // A pipe or a file takes it as before.
    EXPECT_EQ(runWith({"defaults"}).out, textOf(defaultsMessage()));
}

TEST(CliConventions, DashReadsStandardInputWhereAFileIsRead) {
    const std::string setting = textOf(defaultsMessage());
    ResponseTable table{};
    CurveKeyPoints points = BuiltinCurves[0].points;
    computeResponseTable(points, table);
    const Bytes curve = encodeCurveFile(table, points);

    testsupport::TempDir dir;
    const std::string syx = (dir.path() / "a.syx").string(), crv = (dir.path() / "a.crv").string();
    ASSERT_TRUE(writeFileAtomically(syx, defaultsMessage()));
    ASSERT_TRUE(writeFileAtomically(crv, curve));

    struct Case {
        std::vector<std::string> fromFile, fromInput;
        std::string input;
    };
    for (const Case& c : {Case{{"show", syx}, {"show", "-"}, setting},
                          Case{{"curve", crv}, {"curve", "-"}, textOf(curve)},
                          Case{{"curve", "--message", crv}, {"curve", "--message", "-"}, textOf(curve)}}) {
        SCOPED_TRACE(c.fromInput[0]);
        const CliRun file = runWith(c.fromFile);
        const CliRun input = runWith(c.fromInput, c.input);
        EXPECT_EQ(file.status, CLI_OK) << file.err;
        EXPECT_EQ(input.status, CLI_OK) << input.err;
        EXPECT_EQ(input.out, file.out);
    }

    // check judges what it reads by its content and names it.
    struct Verdict {
        std::string input;
        int status;
        std::string said;
    };
    for (const Verdict& v : {Verdict{setting, CLI_OK, "standard input: setting message for bank 2, well-formed\n"},
                             Verdict{textOf(curve), CLI_OK, "standard input: curve file, well-formed\n"},
                             Verdict{setting.substr(0, 100), CLI_FAILED, "standard input: setting message, not well-formed"},
                             Verdict{"", CLI_FAILED, "standard input: unknown, not well-formed"}}) {
        const CliRun r = runWith({"check", "-"}, v.input);
        EXPECT_EQ(r.status, v.status) << r.out << r.err;
        EXPECT_EQ(r.out.rfind(v.said, 0), 0u) << r.out;
    }

    // What is not a setting is named as standard input.
    const CliRun notSetting = runWith({"show", "-"}, "hello");
    EXPECT_EQ(notSetting.status, CLI_FAILED);
    EXPECT_NE(notSetting.err.find("standard input is not a usable setting file"), std::string::npos) << notSetting.err;
}

TEST(CliConventions, WithoutStandardInputDashIsAnUnreadableFile) {
    std::ostringstream out, err;
    CliContext ctx{out, err, nullptr};
    EXPECT_EQ(runCli({"show", "-"}, ctx), CLI_USAGE);
    EXPECT_NE(err.str().find("standard input"), std::string::npos) << err.str();
}

// send and firmware hand paths to the send code: standard input goes through a copy
// that is gone when the command ends.
class CliSendInput : public clitest::CliTransferTest {
protected:
    // The copies go to a temporary folder of the test's own: other tests running beside
    // it make copies of their own in the shared one.
    void SetUp() override {
        if (const char* old = std::getenv("TMPDIR")) oldTmp_ = old;
        setenv("TMPDIR", privateTmp_.str().c_str(), 1);
    }
    void TearDown() override {
        if (oldTmp_)
            setenv("TMPDIR", oldTmp_->c_str(), 1);
        else
            unsetenv("TMPDIR");
        clitest::CliTransferTest::TearDown();
    }
    CliRun runWithInput(const std::vector<std::string>& args, const std::string& input) {
        std::ostringstream out, err;
        std::istringstream in(input);
        CliContext ctx{out, err, [this] { return std::make_unique<clitest::ForwardingDriver>(sim, hooks); }, &in};
        CliRun r;
        r.status = runCli(args, ctx);
        r.out = out.str();
        r.err = err.str();
        return r;
    }

private:
    testsupport::TempDir privateTmp_;
    std::optional<std::string> oldTmp_;
};

// The private copies standard input leaves in the temporary folder.
int inputCopies() {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::temp_directory_path()))
        n += e.path().filename().string().rfind("tonarix-cli-", 0) == 0;
    return n;
}

TEST_F(CliSendInput, SendTakesASettingFromStandardInputBesideFiles) {
    write("b.syx", defaultsMessage());
    const int copiesBefore = inputCopies();
    const CliRun r = runWithInput({"send", "b.syx", "-", "--bank", "3", "--out", "korvo"}, textOf(defaultsMessage()));
    ASSERT_EQ(r.status, CLI_OK) << r.err;
    EXPECT_EQ(r.out, "sent \"b.syx\" to bank 3\nsent standard input to bank 4\n");
    // The same setting twice: only the bank differs, in the message's head.
    const auto got = sim.received();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(Bytes(got[1].bytes.begin() + 13, got[1].bytes.end()), Bytes(got[0].bytes.begin() + 13, got[0].bytes.end()));
    EXPECT_NE(got[1].bytes, got[0].bytes);
    EXPECT_EQ(inputCopies(), copiesBefore);
}

TEST_F(CliSendInput, StandardInputIsReadOnceAndCheckedFirst) {
    const CliRun twice = runWithInput({"send", "-", "-", "--bank", "1", "--out", "korvo"}, textOf(defaultsMessage()));
    EXPECT_EQ(twice.status, CLI_USAGE);
    EXPECT_NE(twice.err.find("only once"), std::string::npos) << twice.err;

    for (const auto& args : {std::vector<std::string>{"send", "-", "--bank", "1", "--out", "korvo"},
                             {"firmware", "-", "--in", "korvo", "--out", "korvo"}}) {
        const CliRun bad = runWithInput(args, "");
        EXPECT_EQ(bad.status, CLI_FAILED) << args[0];
        EXPECT_NE(bad.err.find("nothing was sent"), std::string::npos) << bad.err;
    }
    const CliRun bad = runWithInput({"send", "-", "--bank", "1", "--out", "korvo"}, "not a setting");
    EXPECT_EQ(bad.status, CLI_FAILED);
    EXPECT_NE(bad.err.find("standard input"), std::string::npos) << bad.err;
    EXPECT_TRUE(sim.received().empty());
}

}  // namespace
}  // namespace tonarix
