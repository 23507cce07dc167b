#include <iostream>
#include <memory>

#include "cli/cli.h"
#include "cli/cli_signals.h"
#include "midi/portmidi_driver.h"

int main(int argc, char** argv) {
    tonarix::installWriteSignalHandlers();
    std::vector<std::string> args(argv + 1, argv + argc);
    tonarix::CliContext ctx{std::cout, std::cerr, [] { return tonarix::makePortMidiDriver(); }};
    try {
        return tonarix::runCli(args, ctx);
    } catch (const std::exception& e) {
        std::cerr << "tonarix-cli: " << e.what() << "\n";
        return tonarix::CLI_FAILED;  // not the user's usage: the command failed
    }
}
