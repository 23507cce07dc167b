// A tonarix-cli write that a signal or the file-size limit ends leaves no temporary
// file beside its target, and the old file as it was.
#include "cli/cli_signals.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <thread>

#include "cli/cli.h"
#include "cli/cli_ports.h"
#include "cli/cli_streams.h"
#include "model/atomic_file.h"
#include "model/regular_file.h"
#include "support/temp_dir.h"

using namespace tonarix;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

bool hasTemporary(const fs::path& folder) {
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().rfind(".tonarix-", 0) == 0) return true;
    return false;
}

// Waits for the child with a ceiling; kills it when the ceiling is reached.
int waitFor(pid_t child) {
    int status = 0;
    for (int i = 0; i < 2000; ++i) {
        if (::waitpid(child, &status, WNOHANG) == child) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    ADD_FAILURE() << "the child did not end";
    return status;
}

}  // namespace

TEST(WriteSignals, TheFileSizeLimitMakesAFailedWriteNotADeadProgram) {
    testsupport::TempDir dir;
    const std::string path = dir.str() + "/out.syx";
    ASSERT_TRUE(writeFileAtomically(path, {1, 2}));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        installWriteSignalHandlers();
        struct rlimit small {};
        getrlimit(RLIMIT_FSIZE, &small);
        small.rlim_cur = 100;  // a setting message has 385 bytes
        setrlimit(RLIMIT_FSIZE, &small);
        std::ostringstream out, err;
        CliContext ctx{out, err, nullptr};
        ::_exit(runCli({"defaults", "-o", path}, ctx));
    }
    const int status = waitFor(child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), CLI_FAILED);
    EXPECT_FALSE(hasTemporary(dir.path()));
    Bytes old;
    ASSERT_TRUE(readWholeFile(path, old));
    EXPECT_EQ(old, (Bytes{1, 2}));
}

TEST(WriteSignals, TerminationDuringAWriteTakesTheTemporaryFileAlong) {
    testsupport::TempDir dir;
    const std::string path = dir.str() + "/out.syx";
    for (int sig : {SIGTERM, SIGINT}) {
        ASSERT_TRUE(writeFileAtomically(path, {1, 2}));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            installWriteSignalHandlers();
            // Large enough that the signal usually arrives while the bytes are written.
            for (;;) writeFileAtomically(path, Bytes(16u << 20, 0x55));
        }
        // The signal goes as soon as a temporary file is there (or after a ceiling).
        for (int i = 0; i < 2000 && !hasTemporary(dir.path()); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ::kill(child, sig);
        const int status = waitFor(child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "the signal ends the program as before";
        EXPECT_FALSE(hasTemporary(dir.path())) << "signal " << sig;
        std::uint64_t size = 0;
        ASSERT_TRUE(regularFileSize(path, size));
        EXPECT_TRUE(size == 2 || size == (16u << 20)) << "the old file or the whole new one, never a part";
    }
}

// Ctrl-C while a command still reads its standard input (a terminal, a pipe that stays
// open) ends it at once, by SIGINT as the shell expects: nothing has been sent yet.
TEST(WriteSignals, CtrlCWhileStandardInputIsReadEndsTheCommand) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"send", "-", "--bank", "1", "--out", "0"}, {"show", "-"}, {"firmware", "-", "--in", "0", "--out", "0"}}) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[1]);
            installWriteSignalHandlers();
            FdStreamBuf buffer(fds[0]);
            std::istream in(&buffer);
            std::ostringstream out, err;
            CliContext ctx{out, err, nullptr, &in};
            const int status = runCli(args, ctx);
            endAsSignalled(requestedEndingSignal());
            ::_exit(status);
        }
        ::close(fds[0]);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the child is reading by now (or soon)
        ::kill(child, SIGINT);
        const int status = waitFor(child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << args[0] << ": status " << status;
        ::close(fds[1]);
    }
}
