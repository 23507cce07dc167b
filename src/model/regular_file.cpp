#include "model/regular_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "model/file_names.h"
#include "model/quoted_text.h"

namespace tonarix {

namespace {

// As the user would type the path: the library's doubled separators written once.
std::string quoted(const std::string& path) { return quotedText(displayPath(path)); }

// Why a file of this type is not read, or "" for a regular file.
std::string typeProblem(const std::string& path, mode_t mode) {
    if (S_ISREG(mode)) return {};
    if (S_ISDIR(mode)) return quoted(path) + " is a folder, not a file";
    if (S_ISFIFO(mode)) return quoted(path) + " is a pipe (FIFO), not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return quoted(path) + " is a device, not a file";
    if (S_ISSOCK(mode)) return quoted(path) + " is a socket, not a file";
    return quoted(path) + " is not a regular file";
}

const char* useName(FileUse use) {
    switch (use) {
        case FileUse::Setting: return "a setting file";
        case FileUse::Curve: return "a curve file";
        case FileUse::Firmware: return "a firmware image";
    }
    return "a file";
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
    if (opened < 0) return FileResult::failure("Cannot open " + quoted(path) + ": " + std::strerror(errno));
    if (::fstat(opened, &st) != 0) {
        const int err = errno;
        ::close(opened);
        return FileResult::failure("Cannot open " + quoted(path) + ": " + std::strerror(err));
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
                      const char* useText, ReadFailure* failure) {
    ReadFailure local = ReadFailure::None;
    ReadFailure& why = failure ? *failure : local;
    why = ReadFailure::Unreadable;
    int fd = -1;
    std::uint64_t size = 0;
    if (FileResult r = openRegularFile(path, fd, size); !r) return r;
    auto tooLarge = [&](std::uint64_t seen, bool atLeast) {
        ::close(fd);
        why = ReadFailure::TooLarge;
        return FileResult::failure(quoted(path) + " is too large" + (useText ? std::string(" for ") + useText : "") +
                                   " (" + (atLeast ? "more than " : "") + std::to_string(seen) + " bytes; at most " +
                                   std::to_string(maxBytes) + ")");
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
            return FileResult::failure("Cannot read " + quoted(path) + ": " + std::strerror(err));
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
    return readCapped(path, bytes, fileSizeCap(use), useName(use), failure);
}

}  // namespace tonarix
