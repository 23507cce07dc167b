#include "model/regular_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "model/file_names.h"
#include "model/message_text.h"
#include "model/quoted_text.h"
#include "model/translatable.h"

namespace tonarix {

namespace {

// As the user would type the path: the library's doubled separators written once.
std::string quoted(const std::string& path) { return quotedText(displayPath(path)); }

// Why a file of this type is not read, or "" for a regular file.
std::string typeProblem(const std::string& path, mode_t mode) {
    if (S_ISREG(mode)) return {};
    const char* pattern = N_("{file} is not a regular file");
    if (S_ISDIR(mode)) pattern = N_("{file} is a folder, not a file");
    else if (S_ISFIFO(mode)) pattern = N_("{file} is a pipe (FIFO), not a file");
    else if (S_ISCHR(mode) || S_ISBLK(mode)) pattern = N_("{file} is a device, not a file");
    else if (S_ISSOCK(mode)) pattern = N_("{file} is a socket, not a file");
    return fill(tx(pattern), {{"file", quoted(path)}});
}

// Why a file cannot be opened or read: the pattern with {file} and {reason}.
std::string failed(const char* pattern, const std::string& path, int err) {
    return fill(tx(pattern), {{"file", quoted(path)}, {"reason", std::strerror(err)}});
}

// The refusal of a file above the cap, for what it is read as: patterns with {file},
// {size} and {limit}, the second for a file that grew past the cap while it was read.
struct TooLarge {
    const char* size;
    const char* moreThan;
};

TooLarge tooLargeFor(const FileUse* use) {
    if (!use)
        return {N_("{file} is too large ({size} bytes; at most {limit})"),
                N_("{file} is too large (more than {size} bytes; at most {limit})")};
    switch (*use) {
        case FileUse::Setting:
            return {N_("{file} is too large for a setting file ({size} bytes; at most {limit})"),
                    N_("{file} is too large for a setting file (more than {size} bytes; at most {limit})")};
        case FileUse::Curve:
            return {N_("{file} is too large for a curve file ({size} bytes; at most {limit})"),
                    N_("{file} is too large for a curve file (more than {size} bytes; at most {limit})")};
        case FileUse::Firmware: break;
    }
    return {N_("{file} is too large for a firmware image ({size} bytes; at most {limit})"),
            N_("{file} is too large for a firmware image (more than {size} bytes; at most {limit})")};
}

}  // namespace

FileResult openRegularFile(const std::string& path, int& fd, std::uint64_t& size) {
    fd = -1;
    // Looked at before the open, so that a device is not even opened (opening some has
    // effects); the fstat below settles it for what was really opened.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (std::string why = typeProblem(path, st.st_mode); !why.empty()) return FileResult::failure(why);
    }
    const int opened = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (opened < 0) return FileResult::failure(failed(N_("Cannot open {file}: {reason}"), path, errno));
    if (::fstat(opened, &st) != 0) {
        const int err = errno;
        ::close(opened);
        return FileResult::failure(failed(N_("Cannot open {file}: {reason}"), path, err));
    }
    if (std::string why = typeProblem(path, st.st_mode); !why.empty()) {
        ::close(opened);
        return FileResult::failure(why);
    }
    // A regular file never blocks; reads go on in the ordinary mode.
    const int flags = ::fcntl(opened, F_GETFL);
    if (flags >= 0) ::fcntl(opened, F_SETFL, flags & ~O_NONBLOCK);
    fd = opened;
    size = static_cast<std::uint64_t>(st.st_size);
    return FileResult::success();
}

FileResult regularFileSize(const std::string& path, std::uint64_t& size) {
    int fd = -1;
    std::uint64_t length = 0;
    if (FileResult r = openRegularFile(path, fd, length); !r) return r;
    ::close(fd);
    size = length;
    return FileResult::success();
}

namespace {

FileResult readCapped(const std::string& path, std::vector<std::uint8_t>& bytes, std::size_t maxBytes,
                      const FileUse* use, ReadFailure* failure) {
    ReadFailure local = ReadFailure::None;
    ReadFailure& why = failure ? *failure : local;
    why = ReadFailure::Unreadable;
    int fd = -1;
    std::uint64_t size = 0;
    if (FileResult r = openRegularFile(path, fd, size); !r) return r;
    auto tooLarge = [&](std::uint64_t seen, bool atLeast) {
        ::close(fd);
        why = ReadFailure::TooLarge;
        const TooLarge patterns = tooLargeFor(use);
        return FileResult::failure(fill(tx(atLeast ? patterns.moreThan : patterns.size),
                                        {{"file", quoted(path)},
                                         {"size", std::to_string(seen)},
                                         {"limit", std::to_string(maxBytes)}}));
    };
    if (size > maxBytes) return tooLarge(size, false);
    // Read to the end, whatever size the file reports: files of /proc and some network
    // file systems report 0 and hold data. One byte past the cap tells a file that grew.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(size) + 1);
    std::size_t done = 0;
    for (;;) {
        if (done == out.size()) {
            if (done > maxBytes) return tooLarge(maxBytes, true);
            out.resize(std::min<std::size_t>(maxBytes + 1, std::max<std::size_t>(2 * out.size(), 4096)));
        }
        const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // A read error is not the end of the file: half a setting is no setting.
            const int err = errno;
            ::close(fd);
            return FileResult::failure(failed(N_("Cannot read {file}: {reason}"), path, err));
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    if (done > maxBytes) return tooLarge(maxBytes, true);
    ::close(fd);
    out.resize(done);
    bytes.swap(out);
    why = ReadFailure::None;
    return FileResult::success();
}

}  // namespace

FileResult readWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::size_t maxBytes,
                         ReadFailure* failure) {
    return readCapped(path, bytes, maxBytes, nullptr, failure);
}

FileResult readRegularFile(const std::string& path, FileUse use, std::vector<std::uint8_t>& bytes,
                           ReadFailure* failure) {
    return readCapped(path, bytes, fileSizeCap(use), &use, failure);
}

}  // namespace tonarix
