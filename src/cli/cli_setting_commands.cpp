#include "cli/cli.h"

#include <ostream>

namespace tonarix {

int cliDefaults(const std::vector<std::string>&, CliContext& ctx) {
    ctx.err << "tonarix-cli defaults: not built yet\n";
    return CLI_FAILED;
}

int cliShow(const std::vector<std::string>&, CliContext& ctx) {
    ctx.err << "tonarix-cli show: not built yet\n";
    return CLI_FAILED;
}

int cliCheck(const std::vector<std::string>&, CliContext& ctx) {
    ctx.err << "tonarix-cli check: not built yet\n";
    return CLI_FAILED;
}

}  // namespace tonarix
