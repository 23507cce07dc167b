// A library file that cannot be read to its end (a disk error, a network folder that goes
// away): the error must not be taken for the end of the file. Taken for it, the user is
// told a sound file is damaged, and a reader without a size check of its own uses part of
// the file as if it were all of it (a firmware image sent cut).
//
// The fault is injected by this test's own read(): it fails with EIO once the file
// position passes a limit, for one file name only. Code linked into this test calls it
// in place of the C library's.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <limits.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <functional>
#include <optional>

#include "curve/curve_file.h"
#include "model/regular_file.h"
#include "hardening_util.h"
#include "support/temp_dir.h"
#include "model/atomic_file.h"
#include "transfer/receive_data.h"
#include "transfer/sendfile.h"

namespace {

std::atomic<bool> armed{false};
char failingSuffix[64];
off_t readableBytes = 0;
bool endsEarly = false;  // past readableBytes: the end of the file (it shrank), not an error
std::atomic<int> endsReported{0};

bool endsWith(const char* s, const char* tail) {
    const std::size_t n = std::strlen(s), m = std::strlen(tail);
    return n >= m && std::strcmp(s + n - m, tail) == 0;
}

}  // namespace

extern "C" ssize_t read(int fd, void* buffer, size_t count) {
    if (armed.load()) {
        char proc[64], target[PATH_MAX];
        std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
        const ssize_t n = ::readlink(proc, target, sizeof target - 1);
        if (n > 0) {
            target[n] = '\0';
            if (endsWith(target, failingSuffix)) {
                const off_t at = ::lseek(fd, 0, SEEK_CUR);
                if (at >= readableBytes) {
                    // A reader that asks on after the end would never stop: after a
                    // thousand ends it gets an error, so that the test fails, not hangs.
                    if (endsEarly && ++endsReported <= 1000) return 0;
                    errno = EIO;
                    return -1;
                }
                count = std::min<size_t>(count, static_cast<size_t>(readableBytes - at));
            }
        }
    }
    return ::syscall(SYS_read, fd, buffer, count);
}

using namespace tonarix;
using namespace hardening;

namespace {

// Reads of files ending in `suffix` fail after `bytes` bytes while this lives.
class FailingReads {
public:
    FailingReads(const char* suffix, off_t bytes, bool shrinks = false) {
        std::snprintf(failingSuffix, sizeof failingSuffix, "%s", suffix);
        readableBytes = bytes;
        endsEarly = shrinks;
        endsReported = 0;
        armed = true;
    }
    ~FailingReads() { armed = false; }
};

TEST(ReadError, TheInjectedFaultFailsOnlyThatFile) {
    testsupport::TempDir tmp;
    putBytes(tmp.path() / "a.bin", Bytes(100, 1));
    putBytes(tmp.path() / "b.bin", Bytes(100, 2));
    FailingReads fault("/a.bin", 10);
    char buf[200];
    const int a = ::open((tmp.path() / "a.bin").c_str(), O_RDONLY);
    const int b = ::open((tmp.path() / "b.bin").c_str(), O_RDONLY);
    EXPECT_EQ(read(a, buf, sizeof buf), 10);
    EXPECT_EQ(read(a, buf, sizeof buf), -1);
    EXPECT_EQ(errno, EIO);
    EXPECT_EQ(read(b, buf, sizeof buf), 100);
    ::close(a);
    ::close(b);
}

// Every reader of library files, with the fault in the middle of its file: each must fail
// with the reason, and the firmware transfer must not start.
TEST(ReadError, IsNotTakenForTheEndOfTheFile) {
    testsupport::TempDir tmp;
    testsupport::ScopedCwd cwd(tmp.path());
    putBytes("Korvo/syx/live.syx", settingFile(1));
    ResponseTable table{};
    CurveKeyPoints points = BuiltinCurves[0].points;
    computeResponseTable(points, table);
    putBytes("Korvo/crv/Soft.crv", encodeCurveFile(table, BuiltinCurves[0].points));
    Bytes firmware(20000);
    for (std::size_t i = 0; i < firmware.size(); ++i) firmware[i] = static_cast<std::uint8_t>(i * 7);
    putBytes("Korvo/bin/fw.bin", firmware);
    putBytes("pelra", settingFile(2, 4));

    {
        SCOPED_TRACE("readWholeFile");
        FailingReads fault("/live.syx", 200);
        Bytes bytes{9, 9, 9};
        const FileResult r = readWholeFile("Korvo/syx/live.syx", bytes);
        EXPECT_FALSE(r.ok) << "read " << bytes.size() << " bytes and called it the whole file";
        EXPECT_NE(r.error.find("Input/output error"), std::string::npos) << r.error;
    }
    {
        SCOPED_TRACE("loading a setting");
        Editor editor;
        const auto before = editor.state();
        FailingReads fault("/live.syx", 200);
        const FileResult r = editor->loadSettingSyx("live.syx");
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find("Input/output error"), std::string::npos) << r.error;
        EXPECT_EQ(editor.state(), before);
    }
    {
        SCOPED_TRACE("reading a curve");
        ResponseTable t{};
        CurveKeyPoints p{};
        FailingReads fault("/Soft.crv", 300);
        const FileResult r = readCurveFile(curveFilePath("Soft.crv"), t, p);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find("Input/output error"), std::string::npos) << r.error;
    }
    {
        SCOPED_TRACE("keeping the received dump");
        FailingReads fault("/pelra", 100);
        const FileResult r = saveReceivedDump("bank5");
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find("Input/output error"), std::string::npos) << r.error;
        EXPECT_FALSE(fs::exists("Korvo/syx/bank5.syx"));
    }
    {
        SCOPED_TRACE("sending a firmware image");
        SimulatedInstrument sim;
        RecordingNotifier notifier;
        MidiPorts ports(sim, notifier);
        chooseDevices(ports);
        SendRequest request;
        ASSERT_TRUE(requestLibrarySend(LibraryKind::Firmware, {"fw.bin"}, request).ok);
        FileSender sender(request);
        std::atomic<bool> stop{false};
        HandshakeResult r;
        {
            FailingReads fault("/fw.bin", 8192);
            r = sender.runHandshakeTransfer(ports, stop);
        }
        EXPECT_EQ(r.outcome, HandshakeOutcome::FileProblem)
            << r.blocksSent << " of " << r.blocksTotal << " blocks sent: only the first 8192 bytes of 20000";
        EXPECT_NE(r.message.find("read"), std::string::npos) << r.message;
        EXPECT_TRUE(sim.received().empty()) << "nothing of an image that could not be read may be sent";
        EXPECT_EQ(sim.openStreamCount(), 0);
    }
}

}  // namespace

// The cap is the largest size still read: a file of exactly that many bytes is taken, one
// byte more is refused as too large, before anything is read.
TEST(ReadCap, AFileOfExactlyTheCapIsRead) {
    testsupport::TempDir dir;
    const std::string path = (dir.path() / "cap.syx").string();
    ASSERT_TRUE(tonarix::writeFileAtomically(path, std::vector<std::uint8_t>(10, 1)));
    std::vector<std::uint8_t> bytes;
    tonarix::ReadFailure failure = tonarix::ReadFailure::None;
    EXPECT_TRUE(tonarix::readWholeFile(path, bytes, 10, &failure));
    EXPECT_EQ(bytes.size(), 10u);
    EXPECT_FALSE(tonarix::readWholeFile(path, bytes, 9, &failure));
    EXPECT_EQ(failure, tonarix::ReadFailure::TooLarge);
    EXPECT_EQ(bytes.size(), 10u) << "a refused read leaves the bytes alone";
}

// A file that shrinks while it is read (cut by another program) gives what was there, at
// once: the end of the file ends the read.
TEST(ReadError, AFileThatShrinksGivesWhatWasThere) {
    testsupport::TempDir dir;
    const std::string path = (dir.path() / "shrinking.syx").string();
    ASSERT_TRUE(writeFileAtomically(path, std::vector<std::uint8_t>(5000, 7)));
    std::vector<std::uint8_t> bytes;
    {
        FailingReads shrinking("shrinking.syx", 3000, true);
        EXPECT_TRUE(readWholeFile(path, bytes));
    }
    EXPECT_EQ(bytes.size(), 3000u);
    EXPECT_EQ(endsReported.load(), 1) << "one end of the file, and the read stopped";
}
