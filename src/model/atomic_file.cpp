#include "model/atomic_file.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace tonarix {

namespace {

// The folder part of a path with its slash ("a/b/" of "a/b/c"), "" for a bare name.
std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string reason(const char* what, const std::string& path, int err) {
    return std::string(what) + " \"" + displayPath(path) + "\": " + std::strerror(err);
}

// The temporary file of the write under way, for removePendingTemporaryFile. mkstemp
// fills in the name in place, so from the moment the file exists its name is here.
// Writes are one at a time (the mutex); the handler only reads.
char pendingTemporary[PATH_MAX + 1];
std::atomic<bool> temporaryPending{false};
static_assert(std::atomic<bool>::is_always_lock_free, "read by a signal handler");
std::mutex writeInProgress;

// Follows symbolic links from path to the name that is finally written: an existing
// non-link, or a name that does not exist yet (the target of a dangling link). Relative
// link texts count from the link's folder.
FileResult resolveLinks(const std::string& path, std::string& target) {
    std::string at = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0) {
            if (errno == ENOENT) break;
            return FileResult::failure(reason("Cannot write", path, errno));
        }
        if (!S_ISLNK(st.st_mode)) break;
        char text[PATH_MAX + 1];
        const ssize_t n = ::readlink(at.c_str(), text, PATH_MAX);
        if (n < 0) return FileResult::failure(reason("Cannot follow the link", path, errno));
        const std::string link(text, static_cast<std::size_t>(n));
        at = !link.empty() && link[0] == '/' ? link : folderOf(at) + link;
        if (hops == 39) return FileResult::failure(reason("Cannot write", path, ELOOP));
    }
    target = at;
    return FileResult::success();
}

FileResult writeAll(int fd, const std::vector<std::uint8_t>& bytes, const std::string& path) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return FileResult::failure(reason("Cannot write", path, errno));
        }
        done += static_cast<std::size_t>(n);
    }
    return FileResult::success();
}

// A character device or a FIFO takes the bytes as they come: nothing to replace.
FileResult writeStraight(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // O_NONBLOCK: a FIFO without a reader fails at once (ENXIO) instead of waiting for ever.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENXIO) return FileResult::failure("Cannot write \"" + displayPath(path) + "\": nothing reads from it");
        return FileResult::failure(reason("Cannot write", path, errno));
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    FileResult r = writeAll(fd, bytes, path);
    if (::close(fd) != 0 && r) r = FileResult::failure(reason("Cannot write", path, errno));
    return r;
}

void forgetTemporary() { temporaryPending.store(false); }

}  // namespace

void removePendingTemporaryFile() {
    if (temporaryPending.load()) ::unlink(pendingTemporary);
}

FileResult writeFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // A stream is written through the name as given: /dev/stdout leads to a link such as
    // "pipe:[1234]" that names no file, which only the kernel can follow.
    struct stat given {};
    if (::stat(path.c_str(), &given) == 0 && (S_ISCHR(given.st_mode) || S_ISFIFO(given.st_mode)))
        return writeStraight(path, bytes);

    std::string target;
    if (FileResult r = resolveLinks(path, target); !r) return r;

    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) return FileResult::failure(reason("Cannot write", path, errno));
    if (exists) {
        if (S_ISCHR(old.st_mode) || S_ISFIFO(old.st_mode)) return writeStraight(target, bytes);
        if (S_ISDIR(old.st_mode)) return FileResult::failure("Cannot write \"" + displayPath(path) + "\": it is a folder");
        if (!S_ISREG(old.st_mode))
            return FileResult::failure("Cannot write \"" + displayPath(path) + "\": it is neither a file nor a stream");
    }

    const std::string pattern = folderOf(target) + ".tonarix-XXXXXX";
    if (pattern.size() > PATH_MAX) return FileResult::failure(reason("Cannot write", path, ENAMETOOLONG));
    std::lock_guard<std::mutex> one(writeInProgress);
    std::memcpy(pendingTemporary, pattern.c_str(), pattern.size() + 1);
    temporaryPending.store(true);
    const int fd = mkstemp(pendingTemporary);
    if (fd < 0) {
        const int err = errno;
        forgetTemporary();
        return FileResult::failure(reason("Cannot write in the folder of", path, err));
    }
    const std::string tmp = pendingTemporary;
    auto fail = [&](const char* what, int err) {
        ::unlink(tmp.c_str());
        forgetTemporary();
        return FileResult::failure(reason(what, path, err));
    };
    if (exists) {
        // The replacement is the same file to its users: same owner (where allowed), same mode.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Not allowed: at least the group, which an owner may set to one of its own.
            (void)!::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
        }
        ::fchmod(fd, old.st_mode & 07777);
    } else {
        ::fchmod(fd, 0644);
    }
    if (FileResult w = writeAll(fd, bytes, path); !w) {
        ::close(fd);
        ::unlink(tmp.c_str());
        forgetTemporary();
        return w;
    }
    if (::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        return fail("Cannot write", err);
    }
    if (::close(fd) != 0) return fail("Cannot write", errno);
    if (std::rename(tmp.c_str(), target.c_str()) != 0) return fail("Cannot replace", errno);
    forgetTemporary();
    return FileResult::success();
}

}  // namespace tonarix
