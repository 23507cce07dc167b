// tonarix-cli show, check and curve on any file, named with any of the library's
// extensions or none. The first input byte picks the name, the rest is the file.
//
// Invariants:
// - every command ends with one of its exit statuses (0 done, 1 refused, 2 unusable
//   input) and never touches the file;
// - a refusal says why on the error stream and prints nothing else; a success prints
//   no error;
// - check prints exactly one line, "<path>: <what>, well-formed" or
//   "..., not well-formed: <why>", and its status agrees with it;
// - show lists every control in every layer (81 lines of 6 tab-separated fields) when it
//   succeeds, and succeeds on every file check calls a well-formed setting message.
#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>

#include "cli/cli.h"
#include "fuzz_support.h"
#include "midi/midi_driver.h"

using namespace tonarix;

namespace {

struct Run {
    int status = -1;
    std::string out, err;
};

Run run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    CliContext ctx{out, err, [] { return makeNoDeviceDriver(); }};
    Run r;
    r.status = runCli(args, ctx);
    r.out = out.str();
    r.err = err.str();
    return r;
}

std::size_t lines(const std::string& s) { return static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n')); }

void checkStatus(const Run& r, const char* command) {
    const std::string what = std::string(command) + ": ";
    fuzz::check(r.status == CLI_OK || r.status == CLI_FAILED || r.status == CLI_USAGE,
                what + "unknown exit status " + std::to_string(r.status));
    if (r.status == CLI_OK) fuzz::check(r.err.empty(), what + "succeeded with an error: " + r.err);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const char* const names[] = {"in.syx", "in.crv", "in.bin", "IN.SYX", "in", "in.dat", "pelra", "in.CRV"};
    const std::string path = std::string("Korvo/syx/") + names[data[0] % 8];
    const fuzz::Bytes file(data + 1, data + size);
    fuzz::putFile(path, file);

    const Run check = run({"check", path});
    checkStatus(check, "check");
    fuzz::check(lines(check.out) == 1 && check.out.rfind(path + ": ", 0) == 0,
                "check printed something other than one line about the file: " + check.out);
    const bool wellFormed = check.out.find(", well-formed\n") != std::string::npos;
    fuzz::check(wellFormed == (check.status == CLI_OK), "check's status and its verdict disagree: " + check.out);
    if (!wellFormed)
        fuzz::check(check.out.find(", not well-formed: ") != std::string::npos, "check gave no reason: " + check.out);

    const Run show = run({"show", path});
    checkStatus(show, "show");
    if (show.status == CLI_OK) {
        fuzz::check(lines(show.out) == 81, "show listed " + std::to_string(lines(show.out)) + " lines");
        std::istringstream listed(show.out);
        for (std::string line; std::getline(listed, line);)
            fuzz::check(std::count(line.begin(), line.end(), '\t') == 5, "show printed a malformed line: " + line);
    } else {
        fuzz::check(show.out.empty(), "show refused the file but printed a listing");
        fuzz::check(!show.err.empty(), "show refused the file without a reason");
    }
    if (wellFormed && check.out.find(": setting message") != std::string::npos)
        fuzz::check(show.status == CLI_OK, "check calls it a setting message but show refuses it: " + show.err);

    const Run curve = run({"curve", path});
    checkStatus(curve, "curve");
    if (curve.status != CLI_OK) fuzz::check(!curve.err.empty(), "curve refused the file without a reason");

    fuzz::Bytes after;
    fuzz::check(fuzz::getFile(path, after) && after == file, "a command changed the file it read");
    return 0;
}
