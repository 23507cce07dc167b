// One grammar for every command, as a script writer expects of a Unix command: "--" and
// "--opt=value" everywhere, the reason for every usage error, several files where one
// result per file makes sense, every failed read or write told, the umask honoured and
// every name in a message escaped.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "cli/cli.h"
#include "cli/cli_streams.h"
#include "model/atomic_file.h"
#include "model/device_setting.h"
#include "model/regular_file.h"
#include "model/setting_format.h"
#include "support/temp_dir.h"

namespace tonarix {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct CliOutcome {
    int status = -1;
    std::string out, err;
};

CliOutcome cli(const std::vector<std::string>& args, const std::string& input = {}) {
    std::ostringstream out, err;
    std::istringstream in(input);
    CliContext ctx{out, err, nullptr, &in};
    CliOutcome r;
    r.status = runCli(args, ctx);
    r.out = out.str();
    r.err = err.str();
    return r;
}

Bytes defaultsMessage() { return buildSettingMessage(settingImageOf(startupDefaultSetting())); }

class CliGrammar : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(writeFileAtomically("d.syx", defaultsMessage())); }
    testsupport::TempDir dir;
    testsupport::ScopedCwd cwd{dir.path()};
};

// Every form a command takes, with "--" before its operands and "--opt=value" for its
// options, gives what the plain form gives.
TEST_F(CliGrammar, DoubleDashAndEqualsEverywhere) {
    struct Case {
        std::vector<std::string> plain, other;
    } cases[] = {
        {{"show", "d.syx"}, {"show", "--", "d.syx"}},
        {{"check", "d.syx"}, {"check", "--", "d.syx"}},
        {{"diff", "d.syx", "d.syx"}, {"diff", "--", "d.syx", "d.syx"}},
        {{"defaults"}, {"defaults", "--"}},
        {{"defaults", "-o", "-"}, {"defaults", "--output=-"}},
        {{"curve", "--builtin", "Hard1"}, {"curve", "--builtin=Hard1"}},
        {{"curve", "--builtin", "Hard1", "--message"}, {"curve", "--message", "--builtin=hard1.crv"}},
        {{"help", "send"}, {"help", "--", "send"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.other[0] + " " + c.other[1]);
        const CliOutcome a = cli(c.plain), b = cli(c.other);
        EXPECT_EQ(a.status, CLI_OK) << a.err;
        EXPECT_EQ(b.status, CLI_OK) << b.err;
        EXPECT_EQ(a.out, b.out);
        EXPECT_EQ(b.err, "");
    }
    // After "--" an option's name is a file's.
    const CliOutcome named = cli({"show", "--", "--bank"});
    EXPECT_EQ(named.status, CLI_USAGE);
    EXPECT_NE(named.err.find("Cannot open \"--bank\""), std::string::npos) << named.err;
}

TEST_F(CliGrammar, EveryUsageErrorSaysWhatWasWrong) {
    struct Case {
        std::vector<std::string> args;
        const char* why;
    } cases[] = {
        {{"show", "d.syx", "--bank", "3"}, "tonarix-cli show: unknown option --bank for show\n"},
        {{"show"}, "tonarix-cli show: name the setting files to list\n"},
        {{"diff", "d.syx"}, "tonarix-cli diff: name the two setting files to compare\n"},
        {{"diff", "d.syx", "d.syx", "d.syx"}, "tonarix-cli diff: too many arguments (from \"d.syx\" on)\n"},
        {{"defaults", "x"}, "tonarix-cli defaults: defaults takes no arguments, not \"x\"\n"},
        {{"defaults", "-o"}, "tonarix-cli defaults: -o needs a value (FILE)\n"},
        {{"curve", "--message=yes", "--builtin", "Normal"}, "tonarix-cli curve: --message takes no value\n"},
        {{"curve", "--builtin", "a", "--builtin", "b"}, "tonarix-cli curve: --builtin is given twice\n"},
        {{"check", ""}, "tonarix-cli check: an empty argument\n"},
        {{"completion", "fish"}, "tonarix-cli completion: no completion for \"fish\" (there are bash and zsh)\n"},
    };
    for (const Case& c : cases) {
        const CliOutcome r = cli(c.args);
        SCOPED_TRACE(c.args[0]);
        EXPECT_EQ(r.status, CLI_USAGE);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.why + cliUsage(c.args[0]));
    }
    const CliOutcome before = cli({"--bogus", "show"});
    EXPECT_EQ(before.status, CLI_USAGE);
    EXPECT_NE(before.err.find("unknown option \"--bogus\" before the command"), std::string::npos) << before.err;
}

TEST_F(CliGrammar, HelpKnowsItself) {
    const CliOutcome r = cli({"help", "help"});
    EXPECT_EQ(r.status, CLI_OK) << r.err;
    EXPECT_EQ(r.out, cliCommandHelp(*findCliCommand("help")));
    EXPECT_EQ(cli({"--help"}).out, cli({"help"}).out);
    EXPECT_EQ(cli({"help", "--help"}).out, r.out);
}

// One result per file, headed by its name where the result is several lines; the exit
// status is the worst of them, and a bad file does not keep the others from their turn.
TEST_F(CliGrammar, ShowAndCheckTakeSeveralFiles) {
    ASSERT_TRUE(writeFileAtomically("notes.txt", {'h', 'i'}));
    const CliOutcome one = cli({"show", "d.syx"});
    const Bytes message = defaultsMessage();
    const CliOutcome two = cli({"show", "d.syx", "-"}, std::string(message.begin(), message.end()));
    EXPECT_EQ(two.status, CLI_OK) << two.err;
    EXPECT_EQ(two.out, "==> d.syx <==\n" + one.out + "\n==> standard input <==\n" + one.out);

    struct Case {
        std::vector<std::string> args;
        int status;
        std::size_t outLines;
        long errLines;
    } cases[] = {
        {{"check", "d.syx", "notes.txt", "d.syx"}, CLI_FAILED, 3, 0},
        {{"check", "missing.syx", "notes.txt", "d.syx"}, CLI_USAGE, 2, 1},
        {{"show", "notes.txt", "d.syx"}, CLI_FAILED, 2 + 1 + 81, 1},
        {{"show", "d.syx", "missing.syx"}, CLI_USAGE, 1 + 81 + 2, 1},
    };
    for (const Case& c : cases) {
        const CliOutcome r = cli(c.args);
        SCOPED_TRACE(c.args[1]);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(static_cast<std::size_t>(std::count(r.out.begin(), r.out.end(), '\n')), c.outLines) << r.out;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), c.errLines) << r.err;
    }
}

// Output that does not arrive is a failure, with the reason; a reader that left (head)
// is not: it has what it wanted.
TEST_F(CliGrammar, AWriteThatFailsIsAFailure) {
    struct Case {
        const char* what;
        int fd;
        const char* said;  // nullptr: nothing said
    };
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    ::close(pipeFds[0]);
    struct sigaction ignore {}, old {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &old);
    const Case cases[] = {
        {"a full disk", ::open("/dev/full", O_WRONLY | O_CLOEXEC), "cannot write to standard output: No space left on device"},
        {"a closed standard output", ::open("/dev/null", O_RDONLY | O_CLOEXEC), "cannot write to standard output: Bad file descriptor"},
        {"a closed pipe", pipeFds[1], nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GE(c.fd, 0);
        for (const auto& args : {std::vector<std::string>{"show", "d.syx"}, {"check", "d.syx"}, {"diff", "d.syx", "d.syx"},
                                 {"curve", "--builtin", "Normal"}, {"curve", "--message", "--builtin", "Normal"},
                                 {"help"}, {"defaults"}, {"--version"}}) {
            FdStreamBuf buffer(c.fd);
            std::ostream out(&buffer);
            std::ostringstream err;
            CliContext ctx{out, err, nullptr, nullptr, false, nullptr, [&buffer] { return buffer.lastError(); }};
            EXPECT_EQ(runCli(args, ctx), CLI_FAILED) << args[0];
            const std::string said = c.said ? std::string("tonarix-cli: ") + c.said + "\n" : std::string();
            EXPECT_EQ(err.str(), said) << args[0];
        }
        ::close(c.fd);
    }
    sigaction(SIGPIPE, &old, nullptr);
}

// A read error of standard input is no empty file: exit 2 with the reason, as a file that
// cannot be read; input too large for its use is 1, as such a file is.
TEST_F(CliGrammar, StandardInputFailsAsAFileFails) {
    const int folder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    for (const auto& args : {std::vector<std::string>{"show", "-"}, {"check", "-"}, {"curve", "-"}, {"diff", "-", "d.syx"}}) {
        ::lseek(folder, 0, SEEK_SET);
        FdStreamBuf buffer(folder);
        std::istream in(&buffer);
        std::ostringstream out, err;
        CliContext ctx{out, err, nullptr, &in, false, [&buffer] { return buffer.lastError(); }};
        EXPECT_EQ(runCli(args, ctx), CLI_USAGE) << args[0];
        EXPECT_NE(err.str().find("cannot read standard input: Is a directory"), std::string::npos) << err.str();
        EXPECT_EQ(out.str(), "") << args[0];
    }
    ::close(folder);

    const std::string huge(70000, 'x');
    for (const auto& args : {std::vector<std::string>{"show", "-"}, {"curve", "-"}}) {
        const CliOutcome r = cli(args, huge);
        EXPECT_EQ(r.status, CLI_FAILED) << args[0] << r.err;
        EXPECT_NE(r.err.find("standard input holds more than"), std::string::npos) << r.err;
    }
}

// Before anything else the program takes the numbers of closed standard descriptors, so
// that a file it opens never becomes its standard output.
TEST(CliStreams, ClosedStandardDescriptorsStayFailing) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(0);
        ::close(1);
        occupyClosedStandardDescriptors();
        char c = 0;
        const bool readFails = ::read(0, &c, 1) < 0 && errno == EBADF;
        const bool writeFails = ::write(1, "x", 1) < 0 && errno == EBADF;
        const int next = ::open("/dev/null", O_RDONLY);
        ::_exit(readFails && writeFails && next > 2 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Files the commands make are made as touch makes them; an existing one keeps its mode.
TEST_F(CliGrammar, NewFilesFollowTheUmask) {
    const mode_t saved = ::umask(077);
    EXPECT_EQ(cli({"defaults", "-o", "u.syx"}).status, CLI_OK);
    ::umask(022);
    struct stat st {};
    ASSERT_EQ(::stat("u.syx", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ::chmod("u.syx", 0640);
    EXPECT_EQ(cli({"defaults", "-o", "u.syx"}).status, CLI_OK);
    ASSERT_EQ(::stat("u.syx", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    ::umask(saved);
}

// A name that holds a line end or an escape sequence can neither split a message nor
// reach the terminal as what it is.
TEST_F(CliGrammar, NamesInMessagesAreEscaped) {
    const std::string hostile = "e\033[2Jz\nx.syx";
    ASSERT_TRUE(writeFileAtomically(hostile, {'n', 'o'}));
    for (const auto& args : {std::vector<std::string>{"diff", hostile, "d.syx"}, {"show", hostile}, {"check", hostile},
                             {"curve", hostile}, {"defaults", "-o", "missing/" + hostile},
                             {"show", "missing\033.syx"}, {"help", "sh\033ow"}}) {
        const CliOutcome r = cli(args);
        SCOPED_TRACE(args[0]);
        EXPECT_NE(r.status, CLI_OK);
        const std::string all = r.out + r.err;
        EXPECT_EQ(all.find('\033'), std::string::npos) << all;
        EXPECT_NE(all.find("\\x1b"), std::string::npos) << all;
        EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 1) << all;
    }
}

}  // namespace
}  // namespace tonarix
