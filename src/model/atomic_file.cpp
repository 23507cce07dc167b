#include "model/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tonarix {

namespace {
std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

std::string reason(const char* what, const std::string& path, int err) {
    return std::string(what) + " \"" + displayPath(path) + "\": " + std::strerror(err);
}
}  // namespace

FileResult writeFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::string tmp = folderOf(path) + ".tonarix-XXXXXX";
    const int fd = mkstemp(tmp.data());
    if (fd < 0) return FileResult::failure(reason("Cannot write in the folder of", path, errno));
    fchmod(fd, 0644);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            ::unlink(tmp.c_str());
            return FileResult::failure(reason("Cannot write", path, err));
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        return FileResult::failure(reason("Cannot write", path, err));
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        return FileResult::failure(reason("Cannot replace", path, err));
    }
    return FileResult::success();
}

FileResult readWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::size_t maxBytes) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return FileResult::failure(reason("Cannot open", path, errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return FileResult::failure("\"" + displayPath(path) + "\" is not a regular file");
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd);
        return FileResult::failure("\"" + displayPath(path) + "\" is too large");
    }
    std::vector<std::uint8_t> out(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // A read error is not the end of the file: half a setting is no setting.
            const int err = errno;
            ::close(fd);
            return FileResult::failure(reason("Cannot read", path, err));
        }
        if (n == 0) break;  // the file shrank while it was read
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    out.resize(done);
    bytes.swap(out);
    return FileResult::success();
}

std::string displayPath(const std::string& path) {
    std::string out;
    out.reserve(path.size());
    for (char c : path)
        if (c != '/' || out.empty() || out.back() != '/') out += c;
    return out;
}

}  // namespace tonarix
