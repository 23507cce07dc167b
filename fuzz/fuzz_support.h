// What every fuzz target shares: a private working folder with the library folders,
// whole-file helpers, and the invariant check that stops the run with a message (the
// fuzzer then keeps the input that broke it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

using Bytes = std::vector<std::uint8_t>;

// Creates (once per process) a private folder under /dev/shm (else $TMPDIR) with Korvo/syx,
// Korvo/bin and Korvo/crv, makes it the working directory, points XDG_CONFIG_HOME into it
// (no run touches the user's remembered ports), and removes it at exit.
// The program addresses its library relative to the working directory, as here.
const std::string& workDir();

// For LLVMFuzzerInitialize of a target that works in workDir(): turns the relative paths
// among the fuzzer's arguments (corpus folders, inputs to replay, -artifact_prefix=...)
// into absolute ones first, so that they still name the same files afterwards.
void initialize(int* argc, char*** argv);

// Plain whole-file helpers for setting up inputs (not the code under test).
void putFile(const std::string& path, const std::uint8_t* data, std::size_t size);
inline void putFile(const std::string& path, const Bytes& b) { putFile(path, b.data(), b.size()); }
// The file's bytes; false when it cannot be read.
bool getFile(const std::string& path, Bytes& out);
bool fileExists(const std::string& path);

// A broken invariant: prints "INVARIANT: what" and aborts, so libFuzzer saves the input.
[[noreturn]] void fail(const std::string& what);
inline void check(bool ok, const char* what) {
    if (!ok) fail(what);
}
inline void check(bool ok, const std::string& what) {
    if (!ok) fail(what);
}

std::string hex(const Bytes& b, std::size_t max = 64);

// A fault found in code outside the fuzz targets and reported, but not mended yet, can be
// listed in TONARIX_FUZZ_KNOWN_FAULTS (comma-separated names) so that a run goes on
// looking for others; the check for it is then skipped (said once on stderr). Each name
// has a failing test in tests/hardening that keeps the fault visible.
bool knownFault(const char* name);

// Reads a structured input front to back, so that a seed can be written by hand (and by
// make_seeds.cpp): every value is taken from the next bytes, and an input that runs out
// gives zeros.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : p_(data), n_(size) {}
    std::size_t remaining() const { return n_ - at_; }
    std::uint8_t byte() { return at_ < n_ ? p_[at_++] : 0; }
    bool flag() { return byte() & 1; }
    char character() { return static_cast<char>(byte()); }
    // lo + (next byte, or two bytes for a span over 256) modulo the span.
    int range(int lo, int hi) {
        const unsigned span = static_cast<unsigned>(hi - lo) + 1;
        unsigned v = byte();
        if (span > 256) v = v << 8 | byte();
        return lo + static_cast<int>(v % span);
    }
    std::uint32_t word() {  // little-endian, as an event's bytes
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= std::uint32_t(byte()) << (8 * i);
        return v;
    }
    Bytes bytes(std::size_t count) {
        Bytes out;
        while (count-- && at_ < n_) out.push_back(p_[at_++]);
        return out;
    }
    // A length byte (at most max), then that many characters.
    std::string text(std::size_t max) {
        const std::size_t len = byte() % (max + 1);
        const Bytes b = bytes(len);
        return std::string(b.begin(), b.end());
    }

private:
    const std::uint8_t* p_;
    std::size_t n_;
    std::size_t at_ = 0;
};

// The setting message a file holds, found on the fuzz targets' own terms: without its
// real-time bytes (F8-FF) the file must be a run of F0 ... F7 messages with data bytes
// between; when exactly one of them is a setting message of the instrument, that one.
// Otherwise the file without its real-time bytes, for the targets to judge as one message.
Bytes settingMessageIn(const Bytes& file);
// Whether the first byte that is not a real-time byte is F0.
bool beginsWithF0(const Bytes& file);

}  // namespace fuzz
