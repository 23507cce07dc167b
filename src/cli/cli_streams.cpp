/*
 * Moves bytes between a stream and one file descriptor through a single 64 KiB buffer. The same
 * array serves reading or writing, so an object is good for one direction: the first overflow
 * marks it as writing, and sync and the destructor write nothing before that. Calls interrupted by
 * a signal are repeated, and other failures leave an error number for lastError. The last function
 * stands apart and fills gaps among descriptors 0 to 2.
 */
#include "cli/cli_streams.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace tonarix {

FdStreamBuf::~FdStreamBuf() {
    if (writing_) flushBuffer();
}

FdStreamBuf::int_type FdStreamBuf::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    for (;;) {
        const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
        if (n > 0) {
            setg(buffer_.data(), buffer_.data(), buffer_.data() + n);
            return traits_type::to_int_type(*gptr());
        }
        if (n == 0) return traits_type::eof();
        if (errno == EINTR) continue;
        error_ = errno;
        // The istream turns this into badbit: a read error, not the end of the input.
        throw std::ios_base::failure("read error");
    }
}

bool FdStreamBuf::flushBuffer() {
    const char* at = pbase();
    while (at < pptr()) {
        const ssize_t n = ::write(fd_, at, static_cast<std::size_t>(pptr() - at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno, so EIO gives the failure a reason.
            error_ = n < 0 ? errno : EIO;
            // What was not written is dropped, so a later sync or the destructor does not try it
            // again.
            setp(buffer_.data(), buffer_.data() + buffer_.size());
            return false;
        }
        at += n;
    }
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return true;
}

FdStreamBuf::int_type FdStreamBuf::overflow(int_type c) {
    if (!writing_) {
        writing_ = true;
        setp(buffer_.data(), buffer_.data() + buffer_.size());
    }
    if (pptr() == epptr() && !flushBuffer()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int FdStreamBuf::sync() {
    if (!writing_) return 0;
    return flushBuffer() ? 0 : -1;
}

void occupyClosedStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free number is fd itself: the lower ones are open by now.
        const int taken = ::open("/dev/null", (fd == 0 ? O_WRONLY : O_RDONLY) | O_CLOEXEC);
        if (taken >= 0 && taken != fd) ::close(taken);
    }
}

}  // namespace tonarix
