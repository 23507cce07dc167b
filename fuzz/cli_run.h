// Running one tonarix-cli command inside a fuzz target, its streams captured.
#pragma once

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"

namespace fuzz {

struct CliOutcome {
    int status = -1;
    std::string out, err;
};

// set, when given, completes the context (the MIDI driver, standard input) before the run.
inline CliOutcome runCliCaptured(const std::vector<std::string>& args,
                                 const std::function<void(tonarix::CliContext&)>& set = {}) {
    std::ostringstream out, err;
    tonarix::CliContext ctx{out, err, nullptr};
    if (set) set(ctx);
    CliOutcome r;
    r.status = tonarix::runCli(args, ctx);
    r.out = out.str();
    r.err = err.str();
    return r;
}

inline std::size_t lineCount(const std::string& s) {
    return static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n'));
}

}  // namespace fuzz
