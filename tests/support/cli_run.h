// Runs a tonarix-cli command in-process as the program runs it, without MIDI: what it
// printed on each stream and its exit status.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"

namespace testsupport {

struct CliRun {
    int status;
    std::string out, err;
};

// input: what standard input holds for "-".
inline CliRun runCliCommand(const std::vector<std::string>& args, const std::string& input = "") {
    std::ostringstream out, err;
    std::istringstream in(input);
    tonarix::CliContext ctx{out, err, nullptr, &in};
    const int status = tonarix::runCli(args, ctx);
    return {status, out.str(), err.str()};
}

}  // namespace testsupport
