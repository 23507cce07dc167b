#include "model/atomic_file.h"

#include "model/message_text.h"
#include "model/quoted_text.h"
#include "model/translatable.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tonarix {

namespace {

// The folder part of a path with its slash ("a/b/" of "a/b/c"), "" for a bare name.
std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// pattern is a message id with {file} and {reason}.
std::string problem(const char* pattern, const std::string& path, const std::string& why) {
    return fill(tx(pattern), {{"file", quotedText(displayPath(path))}, {"reason", why}});
}

std::string reason(const char* pattern, const std::string& path, int err) {
    return problem(pattern, path, std::strerror(err));
}

constexpr const char CANNOT_WRITE[] = N_("Cannot write {file}: {reason}");

// The temporary file of the write under way, for removePendingTemporaryFile. Its name
// is put here before the file is made, so from the moment the file exists it is known.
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
            return FileResult::failure(reason(CANNOT_WRITE, path, errno));
        }
        if (!S_ISLNK(st.st_mode)) break;
        char text[PATH_MAX + 1];
        const ssize_t n = ::readlink(at.c_str(), text, PATH_MAX);
        if (n < 0) return FileResult::failure(reason(N_("Cannot follow the link {file}: {reason}"), path, errno));
        const std::string link(text, static_cast<std::size_t>(n));
        at = !link.empty() && link[0] == '/' ? link : folderOf(at) + link;
        if (hops == 39) return FileResult::failure(reason(CANNOT_WRITE, path, ELOOP));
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
            return FileResult::failure(reason(CANNOT_WRITE, path, errno));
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
        if (errno == ENXIO) return FileResult::failure(problem(CANNOT_WRITE, path, tx("nothing reads from it")));
        return FileResult::failure(reason(CANNOT_WRITE, path, errno));
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    FileResult r = writeAll(fd, bytes, path);
    if (::close(fd) != 0 && r) r = FileResult::failure(reason(CANNOT_WRITE, path, errno));
    return r;
}

void forgetTemporary() { temporaryPending.store(false); }

// Temporary files are named ".tonarix-PID-XXXXXX": the writer's process id tells a
// leftover of a writer that was killed (SIGKILL, a power cut) from a write under way.
constexpr const char TEMPORARY_PREFIX[] = ".tonarix-";
constexpr std::size_t TEMPORARY_SUFFIX_LENGTH = 6;
constexpr const char TEMPORARY_LETTERS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::string temporaryName(const std::string& folder) {
    static std::mt19937_64 random{std::random_device{}() ^ static_cast<std::uint64_t>(::getpid())};
    std::string name = folder + TEMPORARY_PREFIX + std::to_string(::getpid()) + "-";
    for (std::size_t i = 0; i < TEMPORARY_SUFFIX_LENGTH; ++i)
        name += TEMPORARY_LETTERS[random() % (sizeof TEMPORARY_LETTERS - 1)];
    return name;
}

// The writer's process id when name is one of ours, else 0.
pid_t temporaryWriter(const char* name) {
    const std::size_t prefix = sizeof TEMPORARY_PREFIX - 1;
    if (std::strncmp(name, TEMPORARY_PREFIX, prefix) != 0) return 0;
    const char* p = name + prefix;
    if (*p < '1' || *p > '9') return 0;
    long long pid = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        pid = pid * 10 + (*p - '0');
        if (pid > 0x7FFFFFFF) return 0;
    }
    if (*p++ != '-') return 0;
    for (std::size_t i = 0; i < TEMPORARY_SUFFIX_LENGTH; ++i, ++p)
        if (!*p || !std::strchr(TEMPORARY_LETTERS, *p)) return 0;
    return *p ? 0 : static_cast<pid_t>(pid);
}

bool writerRuns(pid_t pid) {
    if (pid == ::getpid()) return false;  // called between writes: none of ours is under way
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

// folder is "" for the working folder or ends with a slash. Needs writeInProgress.
int removeLeftoversLocked(const std::string& folder) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const pid_t writer = temporaryWriter(entry->d_name);
        if (writer == 0 || writerRuns(writer)) continue;
        const std::string path = folder + entry->d_name;
        struct stat st {};
        // Only a file: a folder or a link of that name is someone else's business.
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.c_str()) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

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
    if (!exists && errno != ENOENT) return FileResult::failure(reason(CANNOT_WRITE, path, errno));
    if (exists) {
        if (S_ISCHR(old.st_mode) || S_ISFIFO(old.st_mode)) return writeStraight(target, bytes);
        if (S_ISDIR(old.st_mode)) return FileResult::failure(problem(CANNOT_WRITE, path, tx("it is a folder")));
        if (!S_ISREG(old.st_mode))
            return FileResult::failure(problem(CANNOT_WRITE, path, tx("it is neither a file nor a stream")));
    }

    const std::string folder = folderOf(target);
    if (folder.size() + 40 > PATH_MAX) return FileResult::failure(reason(CANNOT_WRITE, path, ENAMETOOLONG));
    std::lock_guard<std::mutex> one(writeInProgress);
    removeLeftoversLocked(folder);
    // Created as any new file is, so the umask (or the folder's default ACL) decides its
    // mode; an existing file's mode is put back below.
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        const std::string name = temporaryName(folder);
        std::memcpy(pendingTemporary, name.c_str(), name.size() + 1);
        temporaryPending.store(true);
        fd = ::open(pendingTemporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        const int err = errno;
        forgetTemporary();
        return FileResult::failure(reason(N_("Cannot write in the folder of {file}: {reason}"), path, err));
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
        return fail(CANNOT_WRITE, err);
    }
    if (::close(fd) != 0) return fail(CANNOT_WRITE, errno);
    if (std::rename(tmp.c_str(), target.c_str()) != 0) return fail(N_("Cannot replace {file}: {reason}"), errno);
    forgetTemporary();
    return FileResult::success();
}

int removeLeftoverTemporaryFiles(const std::string& folder) {
    std::lock_guard<std::mutex> one(writeInProgress);
    return removeLeftoversLocked(folder.empty() || folder.back() == '/' ? folder : folder + "/");
}

}  // namespace tonarix
