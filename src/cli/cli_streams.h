// The program's standard streams over the file descriptors themselves, so that a failed
// read or write is an error with its reason (a full disk, a closed descriptor, a folder
// given as standard input) instead of an end of input or a silent loss.
#pragma once

#include <array>
#include <streambuf>

namespace tonarix {

class FdStreamBuf : public std::streambuf {
public:
    explicit FdStreamBuf(int fd) : fd_(fd) {}
    ~FdStreamBuf() override;
    FdStreamBuf(const FdStreamBuf&) = delete;
    FdStreamBuf& operator=(const FdStreamBuf&) = delete;
    // The errno of the last failed read or write, 0 when none failed.
    int lastError() const { return error_; }

protected:
    int_type underflow() override;
    int_type overflow(int_type c) override;
    int sync() override;

private:
    bool flushBuffer();

    int fd_;
    int error_ = 0;
    bool writing_ = false;
    std::array<char, 65536> buffer_{};
};

// Before anything else is opened: a standard descriptor the caller closed ("<&-", ">&-")
// is taken by /dev/null opened the wrong way round, so that reading or writing it fails
// (EBADF) as the closed one would, and no file the program opens later takes its number.
void occupyClosedStandardDescriptors();

}  // namespace tonarix
