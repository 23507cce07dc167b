#include "cli/cli.h"

#include <ostream>

namespace tonarix {

namespace {

const CliCommandEntry kCommands[] = {
    {"defaults", "defaults [-o FILE]          write the start-up default setting message", cliDefaults},
    {"show", "show FILE                   list the assignments of a setting file", cliShow},
    {"diff", "diff A B                    list the assignments in which two setting files differ\n"
             "                              (exit 0 equal, 1 different, 2 unreadable or refused)", cliDiff},
    {"check", "check FILE                  tell what a file is and whether it is well-formed", cliCheck},
    {"devices", "devices                     list the MIDI inputs and outputs as the device dialog shows them", cliDevices},
    {"curve", "curve [--message] X0..X6 Y0..Y6 | --builtin NAME | FILE.crv\n"
              "                              print a velocity curve's 128 table entries (or its message)", cliCurve},
    {"send", "send FILE... --bank N [--out PORT]\n"
             "                              send setting files to banks N, N+1, ... of the instrument", cliSend},
    {"send-curve", "send-curve (--builtin NAME | FILE.crv | X0..X6 Y0..Y6) [--out PORT]\n"
                   "                              send a velocity curve to the instrument", cliSendCurve},
    {"receive", "receive [--in PORT] [-o FILE|FOLDER|-] [--timeout SECONDS]\n"
                "                              wait for one setting dump and write it (default: bankN.syx)", cliReceive},
    {"firmware", "firmware FILE.bin [--in PORT] [--out PORT] [--timeout SECONDS]\n"
                 "                              update the instrument's firmware, block by block", cliFirmware},
};

void printUsage(std::ostream& os) {
    os << "usage: tonarix-cli COMMAND [ARGS]\ncommands:\n";
    for (const auto& c : kCommands) os << "  " << c.usage << "\n";
}

}  // namespace

int runCli(const std::vector<std::string>& args, CliContext& ctx) {
    if (args.empty()) {
        printUsage(ctx.err);
        return CLI_USAGE;
    }
    if (args[0] == "help" || args[0] == "--help" || args[0] == "-h") {
        printUsage(ctx.out);
        return CLI_OK;
    }
    for (const auto& c : kCommands) {
        if (args[0] == c.name) return c.run({args.begin() + 1, args.end()}, ctx);
    }
    ctx.err << "tonarix-cli: unknown command \"" << args[0] << "\" (try tonarix-cli help)\n";
    return CLI_USAGE;
}

}  // namespace tonarix
