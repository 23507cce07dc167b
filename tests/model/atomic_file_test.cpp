/*
 * Exercises writeFileAtomically and the regular-file readers on real files, mostly in a fresh
 * temporary folder for each test. A typical test writes a file, changes one condition around it,
 * writes again, and then checks the result, the content, the mode and how many names starting with
 * .tonarix- remain. The reader tests check that a refusal carries the right reason, and that size
 * caps hold even when a file reports no size. Some tests change the umask, a resource limit or a
 * signal action, which belong to the whole process, so they put them back before they end and must
 * not share the process with tests running in parallel.
 */
#include "model/atomic_file.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "model/regular_file.h"
#include "support/temp_dir.h"

using namespace tonarix;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

// A failed read is recorded with EXPECT because ASSERT cannot be used in a function that returns a
// value; the caller carries on with whatever the buffer holds.
Bytes read(const std::string& path) {
    Bytes b;
    EXPECT_TRUE(readWholeFile(path, b)) << path;
    return b;
}

// Temporary files left in a folder by a write.
int leftovers(const fs::path& folder) {
    // Counts by name prefix alone and only directly in this folder, so look-alike names and
    // folders starting with .tonarix- are counted too.
    int n = 0;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().rfind(".tonarix-", 0) == 0) ++n;
    return n;
}

// Uses lstat, so a symbolic link is described as itself and not as its target. The result includes
// the file type bits: callers mask with 07777 for permissions or pass it whole to S_ISFIFO and
// S_ISCHR.
mode_t modeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode;
}

}  // namespace

TEST(AtomicFile, WritesAndReadsBack) {
    testsupport::TempDir dir;
    const std::string path = dir.str() + "/a.syx";
    ASSERT_TRUE(writeFileAtomically(path, {1, 2, 3}));
    EXPECT_EQ(read(path), (Bytes{1, 2, 3}));
    // The second content is shorter than the first, so any tail of the old three bytes would show
    // up.
    ASSERT_TRUE(writeFileAtomically(path, {9}));
    EXPECT_EQ(read(path), (Bytes{9}));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
        << "no temporary file is left behind";
}

TEST(AtomicFile, FailedWriteKeepsTheOldFile) {
    testsupport::TempDir dir;
    auto missing = writeFileAtomically(dir.str() + "/missing/a.syx", {1});
    EXPECT_FALSE(missing);
    EXPECT_FALSE(missing.error.empty());
    if (geteuid() == 0) return;  // root ignores folder permissions
    const std::string path = dir.str() + "/a.syx";
    ASSERT_TRUE(writeFileAtomically(path, {1, 2, 3}));
    // Without write permission on the folder no name can be created or renamed in it, yet a.syx
    // itself stays writable. A write in place would therefore succeed and change the bytes checked
    // below.
    chmod(dir.str().c_str(), 0500);
    auto r = writeFileAtomically(path, {7, 7});
    // Permission comes back before the checks, since nothing in the folder could be deleted
    // without it.
    chmod(dir.str().c_str(), 0700);
    EXPECT_FALSE(r);
    EXPECT_EQ(read(path), (Bytes{1, 2, 3}));
}

TEST(AtomicFile, ARenameThatFailsLeavesNoTemporaryFile) {
    // An immutable file cannot be replaced, even by root, while its folder stays writable.
    testsupport::TempDir dir;
    const std::string path = dir.str() + "/fixed.syx";
    ASSERT_TRUE(writeFileAtomically(path, {1, 2, 3}));
    // Opened before the flag is set and kept open, because the same descriptor is needed to clear
    // the flag afterwards.
    const int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    int flags = 0;
    // The comma expression adds the immutable bit only after the current flags were read, so
    // clearing that one bit later restores what was there.
    const bool immutable = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                           (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    if (!immutable) {
        ::close(fd);
        GTEST_SKIP() << "this file system or user cannot make a file immutable";
    }
    const FileResult r = writeFileAtomically(path, {7});
    // Cleared before any check: an immutable file cannot be deleted, so it would outlive the test
    // and keep its folder from being removed.
    flags &= ~FS_IMMUTABLE_FL;
    ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    ::close(fd);
    EXPECT_FALSE(r);
    // This wording shows that the failure came at the replacing step, after the temporary file
    // could be made.
    EXPECT_NE(r.error.find("Cannot replace"), std::string::npos) << r.error;
    EXPECT_EQ(leftovers(dir.path()), 0) << "the temporary file went with the failed rename";
    EXPECT_EQ(read(path), (Bytes{1, 2, 3}));
}

TEST(AtomicFile, AWriteStoppedByTheFileSizeLimitLeavesNoTemporaryFile) {
    testsupport::TempDir dir;
    const std::string path = dir.str() + "/big.syx";
    ASSERT_TRUE(writeFileAtomically(path, {4, 5}));
    // By default SIGXFSZ ends the process. While it is ignored, a write past the limit fails with
    // an error that the code under test can handle.
    struct sigaction ignore {}, old {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &old);
    struct rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    struct rlimit small = saved;
    // Only the soft limit goes down, so an unprivileged process may raise it again. Of the 1000
    // bytes written below, at most 100 fit, which stops the write with a temporary file partly
    // filled.
    small.rlim_cur = 100;
    setrlimit(RLIMIT_FSIZE, &small);
    const FileResult r = writeFileAtomically(path, Bytes(1000, 1));
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &old, nullptr);
    EXPECT_FALSE(r);
    EXPECT_EQ(leftovers(dir.path()), 0);
    EXPECT_EQ(read(path), (Bytes{4, 5}));
}

// A new file is made as touch would make it; the umask of a shared library folder or of a
// private one is the user's choice.
TEST(AtomicFile, ANewFileFollowsTheUmask) {
    testsupport::TempDir dir;
    // umask can only be read by setting it, so the first call also fetches the value to restore.
    const mode_t saved = ::umask(022);
    // Each expected mode is 0666 without the mask bits: 022 gives 0644, 077 gives 0600.
    for (const auto& [mask, mode] : {std::pair<mode_t, mode_t>{022, 0644}, {077, 0600}, {002, 0664}, {0, 0666}}) {
        ::umask(mask);
        // The mask appears in decimal, so 022 makes new18; what matters is that each round gets a
        // name that does not exist yet.
        const std::string path = dir.str() + "/new" + std::to_string(mask);
        ASSERT_TRUE(writeFileAtomically(path, {1}));
        EXPECT_EQ(modeOf(path) & 07777, mode) << "umask " << std::oct << mask;
        // Written again under another umask, the file keeps the mode it has.
        ::umask(0777 & ~mask & 077);
        // The mask now in force would give a new file a different mode. For 022 it is 055, which
        // would make 0622, so a result of 0644 can only come from the file being replaced.
        ASSERT_TRUE(writeFileAtomically(path, {2}));
        EXPECT_EQ(modeOf(path) & 07777, mode) << "umask " << std::oct << mask;
    }
    ::umask(saved);
}

TEST(AtomicFile, KeepsTheModeOfTheFileItReplaces) {
    testsupport::TempDir dir;
    // 0444 shows that a read-only file can still be replaced, and 0755 has execute bits that a
    // newly made file does not get.
    for (mode_t mode : {0600, 0640, 0444, 0755}) {
        const std::string path = dir.str() + "/m" + std::to_string(mode);
        ASSERT_TRUE(writeFileAtomically(path, {1}));
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        ASSERT_TRUE(writeFileAtomically(path, {2}));
        EXPECT_EQ(modeOf(path) & 07777, mode) << std::oct << mode;
        EXPECT_EQ(read(path), (Bytes{2}));
    }
}

// Writers killed at random moments (SIGKILL: no handler runs) leave their temporary
// files; the next write into that folder, and the library's start, remove them, and
// never the temporary file of a writer that still runs nor anything else.
TEST(AtomicFile, LeftoversOfKilledWritersGoAtTheNextWrite) {
    testsupport::TempDir dir;
    const std::string path = dir.str() + "/out.syx";
    std::srand(static_cast<unsigned>(::getpid()));
    int leftBehind = 0;
    for (int round = 0; round < 30; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child loops until it is killed and so never returns into the test framework. The 1
        // MiB payload lengthens the time in which a temporary file exists.
        if (child == 0)
            for (;;) writeFileAtomically(path, Bytes(1u << 20, 0x33));
        // Waits between 0 and 3999 microseconds, so that the kill lands at different points of a
        // write.
        std::this_thread::sleep_for(std::chrono::microseconds(std::rand() % 4000));
        ::kill(child, SIGKILL);
        // Reaping matters: until then the killed child remains as a zombie and its process number
        // is still taken.
        int status = 0;
        ::waitpid(child, &status, 0);
        // A maximum and not a sum, because a later round's writer may already have removed earlier
        // leftovers. It only feeds the message below, as chance decides whether a kill leaves
        // anything.
        leftBehind = std::max(leftBehind, leftovers(dir.path()));
    }
    // Planted: one of a writer that still runs (this process's parent), names that only
    // look alike, and a folder of the pattern.
    const std::string alive = ".tonarix-" + std::to_string(::getppid()) + "-AbCd12";
    // These files are themselves written atomically, so each must also survive the clean-up made
    // by the writes after it. The look-alikes have a letter in the number, no number at all, or an
    // extra ending.
    for (const std::string& name : {alive, std::string(".tonarix-123x-AbCd12"), std::string(".tonarix-AbCd12"),
                                    std::string(".tonarix-99999999-AbCd12.syx")})
        ASSERT_TRUE(writeFileAtomically(dir.str() + "/" + name, {1})) << name;
    // The name fits the pattern and its number is beyond the range of Linux process numbers, so
    // being a folder is what must save it.
    fs::create_directory(dir.path() / ".tonarix-2147483646-AbCd12");
    const int planted = leftovers(dir.path());

    ASSERT_TRUE(writeFileAtomically(dir.str() + "/other.syx", {9}));
    // Five are the four planted files and the one folder; out.syx and other.syx do not carry the
    // prefix.
    EXPECT_EQ(leftovers(dir.path()), 5) << "only the planted names stay (of " << planted << ", "
                                        << leftBehind << " left by killed writers at most)";
    EXPECT_TRUE(fs::exists(dir.path() / alive));
    EXPECT_TRUE(fs::is_directory(dir.path() / ".tonarix-2147483646-AbCd12"));
    std::uint64_t size = 0;
    ASSERT_TRUE(regularFileSize(path, size));
    EXPECT_EQ(size, 1u << 20) << "the target is whole";
}

TEST(AtomicFile, TheTemporaryFileNamesItsWriter) {
    testsupport::TempDir dir;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGTERM, SIG_DFL);
        // The larger 8 MiB payload keeps each temporary file around long enough for the polling
        // below to catch one.
        for (;;) writeFileAtomically(dir.str() + "/big", Bytes(8u << 20, 0x11));
    }
    std::string seen;
    // Gives up after 4000 looks with 500 microseconds between them, at least two seconds, so a
    // missing file fails the test and does not hang it.
    for (int i = 0; i < 4000 && seen.empty(); ++i) {
        for (const auto& e : fs::directory_iterator(dir.path()))
            if (e.path().filename().string().rfind(".tonarix-", 0) == 0) seen = e.path().filename().string();
        if (seen.empty()) std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_FALSE(seen.empty()) << "no temporary file seen";
    EXPECT_EQ(seen.rfind(".tonarix-" + std::to_string(child) + "-", 0), 0u) << seen;
    // The length is the prefix, the process number, a hyphen and six more characters: for process
    // 4321 that is 9 + 4 + 1 + 6 = 20.
    EXPECT_EQ(seen.size(), std::string(".tonarix-").size() + std::to_string(child).size() + 1 + 6) << seen;
    EXPECT_EQ(removeLeftoverTemporaryFiles(dir.str()), leftovers(dir.path()) > 0 ? 1 : 0);
    EXPECT_EQ(leftovers(dir.path()), 0);
}

TEST(AtomicFile, WritesTheTargetOfASymbolicLink) {
    testsupport::TempDir dir;
    fs::create_directories(dir.path() / "lib");
    fs::create_directories(dir.path() / "links");
    const std::string target = dir.str() + "/lib/real.syx";
    ASSERT_TRUE(writeFileAtomically(target, {1}));
    // A mode set by hand shows below whether a write through a link keeps the target's mode and
    // not the link's.
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    fs::create_symlink("../lib/real.syx", dir.path() / "links/a.syx");  // relative to the link's folder
    fs::create_symlink(dir.path() / "links/a.syx", dir.path() / "links/b.syx");  // a chain
    fs::create_symlink("../lib/later.syx", dir.path() / "links/dangling.syx");

    for (const char* link : {"a.syx", "b.syx"}) {
        ASSERT_TRUE(writeFileAtomically(dir.str() + "/links/" + link, {7, 7})) << link;
        EXPECT_TRUE(fs::is_symlink(dir.path() / "links" / link)) << "the link stays a link";
        EXPECT_EQ(read(target), (Bytes{7, 7}));
        EXPECT_EQ(modeOf(target) & 07777, 0600u);
    }
    ASSERT_TRUE(writeFileAtomically(dir.str() + "/links/dangling.syx", {3}));
    EXPECT_TRUE(fs::is_symlink(dir.path() / "links/dangling.syx"));
    EXPECT_EQ(read(dir.str() + "/lib/later.syx"), (Bytes{3})) << "a dangling link gets its target";
    // Both folders are searched, since a temporary file could be left beside the link as well as
    // beside the target.
    EXPECT_EQ(leftovers(dir.path() / "lib") + leftovers(dir.path() / "links"), 0);
}

// Replacing by rename puts a new file under the written name, while the other hard link still
// leads to the old one. A write in place would have changed both.
TEST(AtomicFile, AHardLinkedFileBecomesAFileOfItsOwn) {
    testsupport::TempDir dir;
    const std::string path = dir.str() + "/a.syx";
    ASSERT_TRUE(writeFileAtomically(path, {1}));
    fs::create_hard_link(path, dir.path() / "other.syx");
    ASSERT_TRUE(writeFileAtomically(path, {2}));
    EXPECT_EQ(read(path), (Bytes{2}));
    EXPECT_EQ(read(dir.str() + "/other.syx"), (Bytes{1}));
}

TEST(AtomicFile, StreamsAreWrittenStraightAndNeverReplaced) {
    testsupport::TempDir dir;
    // A reader on a FIFO gets the bytes; the FIFO stays a FIFO.
    const std::string fifo = dir.str() + "/pipe.syx";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    Bytes got;
    std::thread reader([&] {
        const int fd = ::open(fifo.c_str(), O_RDONLY);
        std::uint8_t buf[64];
        // The loop ends when read returns 0, which happens once the writer has closed its end.
        for (ssize_t n; fd >= 0 && (n = ::read(fd, buf, sizeof buf)) > 0;) got.insert(got.end(), buf, buf + n);
        if (fd >= 0) ::close(fd);
    });
    // The writer's open waits for nobody: until the reader has opened, the write is refused.
    FileResult r = FileResult::failure("not tried");
    // Stops at the first success, so the bytes are sent once; after 500 refusals, about five
    // seconds, it gives up.
    for (int tries = 0; tries < 500 && !r; ++tries) {
        r = writeFileAtomically(fifo, {1, 2, 3});
        if (!r) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!r) {
        // Release a reader still waiting in its open (O_RDWR never blocks on Linux).
        const int release = ::open(fifo.c_str(), O_RDWR);
        // Closing at once leaves the released reader with no writer, so its read reports the end
        // and the join below can return.
        if (release >= 0) ::close(release);
    }
    // The reader thread fills got without a lock, so it may be looked at only after the join.
    reader.join();
    EXPECT_TRUE(r) << r.error;
    EXPECT_EQ(got, (Bytes{1, 2, 3}));
    EXPECT_TRUE(S_ISFIFO(modeOf(fifo)));

    // Nobody reads: refused at once, not waited on.
    const FileResult unread = writeFileAtomically(fifo, {1});
    EXPECT_FALSE(unread);
    EXPECT_NE(unread.error.find("nothing reads from it"), std::string::npos) << unread.error;
    EXPECT_TRUE(S_ISFIFO(modeOf(fifo)));

    // A character device of our own: the null device, under another name.
    const std::string device = dir.str() + "/null.syx";
    // Creating a device node needs privileges; where it is refused, this part is passed over
    // without failing the test.
    if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        EXPECT_TRUE(writeFileAtomically(device, {1, 2}));
        EXPECT_TRUE(S_ISCHR(modeOf(device))) << "the device node was replaced";
    }
    EXPECT_EQ(leftovers(dir.path()), 0);
}

TEST(AtomicFile, FoldersAreNotReplaced) {
    testsupport::TempDir dir;
    fs::create_directories(dir.path() / "sub.syx/inner");
    const FileResult r = writeFileAtomically(dir.str() + "/sub.syx", {1});
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("it is a folder"), std::string::npos) << r.error;
    EXPECT_TRUE(fs::is_directory(dir.path() / "sub.syx/inner"));
    EXPECT_EQ(leftovers(dir.path()), 0);
}

// A plain open for reading on a FIFO waits for a writer, and none ever comes here, so a reader
// that blocks would hang the test. The link case shows that the file behind the link is judged.
TEST(RegularFile, OnlyRegularFilesAreReadAndNothingBlocks) {
    testsupport::TempDir dir;
    const std::string fifo = dir.str() + "/pipe.syx";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink(fifo, dir.path() / "to-pipe.syx");
    const struct {
        std::string path;
        const char* says;
    } cases[] = {
        {dir.str() + "/nope", "Cannot open"},
        {dir.str(), "is a folder, not a file"},
        {fifo, "is a pipe (FIFO), not a file"},
        {dir.str() + "/to-pipe.syx", "is a pipe (FIFO), not a file"},
        {"/dev/zero", "is a device, not a file"},
    };
    for (const auto& c : cases) {
        // The value 5 is a marker: it must still be there after each refusal.
        Bytes bytes{5};
        ReadFailure failure = ReadFailure::None;
        const FileResult r = readRegularFile(c.path, FileUse::Setting, bytes, &failure);
        EXPECT_FALSE(r) << c.path;
        EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
        EXPECT_EQ(failure, ReadFailure::Unreadable) << c.path;
        EXPECT_EQ(bytes, (Bytes{5})) << "a refused read leaves the buffer alone";
        std::uint64_t size = 7;
        EXPECT_FALSE(regularFileSize(c.path, size)) << c.path;
    }
}

TEST(RegularFile, EachUseHasItsCap) {
    testsupport::TempDir dir;
    const std::string path = dir.str() + "/big";
    const std::size_t settingCap = fileSizeCap(FileUse::Setting);
    // One byte above the cap is the smallest size that must be refused.
    ASSERT_TRUE(writeFileAtomically(path, Bytes(settingCap + 1, 0)));
    Bytes bytes;
    ReadFailure failure = ReadFailure::None;
    const FileResult r = readRegularFile(path, FileUse::Setting, bytes, &failure);
    EXPECT_FALSE(r);
    EXPECT_EQ(failure, ReadFailure::TooLarge);
    EXPECT_NE(r.error.find("is too large for a setting file (" + std::to_string(settingCap + 1) + " bytes"),
              std::string::npos)
        << r.error;
    // The same file passes under another use, so the cap depends on the use; the failure left from
    // the refused call must also be reset to None.
    EXPECT_TRUE(readRegularFile(path, FileUse::Firmware, bytes, &failure));
    EXPECT_EQ(failure, ReadFailure::None);
    EXPECT_EQ(bytes.size(), settingCap + 1);
    EXPECT_FALSE(readWholeFile(path, bytes, 99));
    EXPECT_GE(fileSizeCap(FileUse::Curve), 568u);
    EXPECT_GE(fileSizeCap(FileUse::Setting), 385u);
}

// Files of /proc report the size 0 and hold data: they are read to their end, within the
// cap all the same.
TEST(RegularFile, AFileIsReadToItsEndWhateverSizeItReports) {
    Bytes bytes;
    ASSERT_TRUE(readWholeFile("/proc/self/status", bytes, 64 * 1024));
    EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("Pid:"), std::string::npos);
    ReadFailure failure = ReadFailure::None;
    // A reported size of 0 would pass any check made beforehand, so the cap has to hold while
    // reading. The message can then only say "more than 10 bytes", where the setting case above
    // gives the exact size.
    const FileResult small = readWholeFile("/proc/self/status", bytes, 10, &failure);
    EXPECT_FALSE(small);
    EXPECT_EQ(failure, ReadFailure::TooLarge);
    EXPECT_NE(small.error.find("more than 10 bytes"), std::string::npos) << small.error;
}

TEST(DisplayPath, WritesTheLibrarysDoubledSeparatorsOnce) {
    // A run of any length shrinks to one separator, as the three in /tmp///x show, a leading one
    // stays, and an empty path stays empty.
    const std::pair<const char*, const char*> cases[] = {
        {"Korvo//syx//a.syx", "Korvo/syx/a.syx"},
        {"/tmp///x", "/tmp/x"},
        {"plain.syx", "plain.syx"},
        {"", ""},
    };
    for (const auto& [path, shown] : cases) EXPECT_EQ(tonarix::displayPath(path), shown) << path;
}
