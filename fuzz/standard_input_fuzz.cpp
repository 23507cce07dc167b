// Standard input where a command reads a file ("-"), delivered in chunks of any size and
// failing at any point with a read error, as a pipe, a folder (show - < /) or a closed
// descriptor does.
//
// Invariants:
// - a read error is never taken for the end of the input: the command exits 2, says
//   "cannot read standard input" with the reason, prints nothing on standard output and
//   sends nothing;
// - input larger than its use allows exits 1 as such a file does (or 2 when a read error
//   cuts the block short that would have shown it);
// - otherwise the command does exactly what it does with a regular file of the same bytes:
//   the same exit status and the same standard output (check's verdict after the name),
//   whatever the chunks.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <streambuf>
#include <string>

#include "cli/cli.h"
#include "cli_run.h"
#include "fuzz_support.h"
#include "model/regular_file.h"
#include "support/simulated_instrument.h"

using namespace tonarix;

namespace {

// Hands out the bytes in chunks and then fails (or ends) as told.
class ChunkedInput : public std::streambuf {
public:
    ChunkedInput(const fuzz::Bytes& bytes, std::size_t chunk, std::size_t failAt, int error)
        : bytes_(bytes), chunk_(chunk), failAt_(failAt), error_(error) {}
    int lastError() const { return raised_; }

protected:
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        if ((at_ >= failAt_ || at_ >= bytes_.size()) && error_) {
            raised_ = error_;
            throw std::ios_base::failure("read error");
        }
        if (at_ >= bytes_.size()) return traits_type::eof();
        const std::size_t end = std::min({bytes_.size(), at_ + chunk_, std::max(failAt_, at_ + 1)});
        char* begin = reinterpret_cast<char*>(const_cast<std::uint8_t*>(bytes_.data())) + at_;
        setg(begin, begin, begin + (end - at_));
        at_ = end;
        return traits_type::to_int_type(*gptr());
    }

private:
    const fuzz::Bytes& bytes_;
    std::size_t chunk_;
    std::size_t failAt_;
    int error_;
    int raised_ = 0;
    std::size_t at_ = 0;
};

using Run = fuzz::CliOutcome;
using fuzz::lineCount;

struct Command {
    std::vector<std::string> args;  // "-" where the input goes
    FileUse use;
};

const Command kCommands[] = {
    {{"show", "-"}, FileUse::Setting},
    {{"check", "-"}, FileUse::Firmware},
    {{"curve", "-"}, FileUse::Curve},
    {{"curve", "--message", "-"}, FileUse::Curve},
    {{"diff", "-", "Korvo/syx/same.syx"}, FileUse::Setting},
    {{"send", "-", "--bank", "3", "--out", "0"}, FileUse::Setting},
    {{"send-curve", "-", "--out", "0"}, FileUse::Curve},
};

Run run(const std::vector<std::string>& args, std::istream* input, ChunkedInput* buffer) {
    return fuzz::runCliCaptured(args, [&](CliContext& ctx) {
        ctx.makeDriver = [] { return std::make_unique<SimulatedInstrument>(); };
        ctx.in = input;
        if (buffer) ctx.inErrno = [buffer] { return buffer->lastError(); };
    });
}

// check's verdict without the name that heads it.
std::string verdict(const std::string& out) {
    const std::size_t colon = out.find(": ");
    return colon == std::string::npos ? out : out.substr(colon);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Reader in(data, size);
    const Command& command = kCommands[in.range(0, static_cast<int>(sizeof kCommands / sizeof kCommands[0]) - 1)];
    const std::size_t chunk = static_cast<std::size_t>(in.range(1, 4096));
    const int errors[] = {0, EIO, EISDIR, EBADF};
    const int error = errors[in.range(0, 3)];
    std::size_t failAt = static_cast<std::size_t>(in.range(0, 65535));
    // Grown past the setting cap on request, so that the size limit is met too.
    const bool grow = in.flag();
    fuzz::Bytes bytes = in.bytes(in.remaining());
    if (grow) bytes.resize(bytes.size() + MAX_SETTING_FILE_SIZE, 0x41);
    if (grow && failAt) failAt += MAX_SETTING_FILE_SIZE;

    fuzz::putFile("Korvo/syx/same.syx", bytes);
    ChunkedInput buffer(bytes, chunk, failAt, error);
    std::istream input(&buffer);
    const Run got = run(command.args, &input, &buffer);
    const std::string& name = command.args[0];

    const std::size_t cap = fileSizeCap(command.use);
    const std::size_t delivered = error ? std::min(failAt, bytes.size()) : bytes.size();
    // diff, as diff(1), gives 2 for any file it cannot compare.
    const int tooLargeStatus = name == "diff" ? CLI_USAGE : CLI_FAILED;
    const bool tooLarge = got.status == tooLargeStatus && got.err.find("standard input holds more than") != std::string::npos;
    if (delivered > cap) {
        // Past the cap: refused as such a file is, unless the read error came first (a
        // block that fails is read no further).
        fuzz::check(tooLarge || (error && got.status == CLI_USAGE),
                    name + ": input past the cap is not refused as such a file is: " + std::to_string(got.status) +
                        " " + got.err);
        fuzz::check(got.out.empty(), name + ": printed or sent what was refused");
        if (tooLarge) return 0;
    }
    if (error) {
        const std::string reason = std::string("cannot read standard input: ") + std::strerror(error);
        fuzz::check(got.status == CLI_USAGE, name + ": a read error gave status " + std::to_string(got.status));
        fuzz::check(got.err.find(reason) != std::string::npos, name + ": a read error not told: " + got.err);
        fuzz::check(got.out.empty(), name + ": printed or sent from an input it could not read");
        return 0;
    }

    // As a regular file of the same bytes.
    fuzz::putFile("input", bytes);
    std::vector<std::string> fileArgs = command.args;
    std::replace(fileArgs.begin(), fileArgs.end(), std::string("-"), std::string("input"));
    const Run ref = run(fileArgs, nullptr, nullptr);
    fuzz::check(got.status == ref.status, name + ": standard input and a file disagree: " + std::to_string(got.status) +
                                              " / " + std::to_string(ref.status) + "\n" + got.err + ref.err);
    if (name == "check" || name == "send" || name == "send-curve")
        // What was checked or sent, after the name it is given.
        fuzz::check(verdict(got.out) == verdict(ref.out) || (name != "check" && lineCount(got.out) == lineCount(ref.out)),
                    name + ": standard input and a file disagree: " + got.out + ref.out);
    else
        fuzz::check(got.out == ref.out, name + ": standard input and a file print differently");
    return 0;
}
