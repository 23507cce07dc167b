#include <csignal>
#include <iostream>
#include <memory>

#include <unistd.h>

#include "cli/cli.h"
#include "cli/cli_signals.h"
#include "cli/cli_ports.h"
#include "midi/portmidi_driver.h"

int main(int argc, char** argv) {
    tonarix::installWriteSignalHandlers();
    std::vector<std::string> args(argv + 1, argv + argc);
    tonarix::CliContext ctx{std::cout, std::cerr, [] { return tonarix::makePortMidiDriver(); }, &std::cin,
                            ::isatty(STDOUT_FILENO) == 1};
    int status = tonarix::CLI_USAGE;
    try {
        status = tonarix::runCli(args, ctx);
    } catch (const std::exception& e) {
        std::cerr << "tonarix-cli: " << e.what() << "\n";
        status = tonarix::CLI_FAILED;  // not the user's usage: the command failed
    }
    // The command closed its ports and terminated PortMidi; now end as SIGTERM asked.
    if (tonarix::terminationRequested()) {
        std::signal(SIGTERM, SIG_DFL);
        std::raise(SIGTERM);
    }
    return status;
}
