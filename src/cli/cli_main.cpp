#include <iostream>
#include <memory>

#include <unistd.h>

#include "cli/cli.h"
#include "midi/portmidi_driver.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    tonarix::CliContext ctx{std::cout, std::cerr, [] { return tonarix::makePortMidiDriver(); }, &std::cin,
                            ::isatty(STDOUT_FILENO) == 1};
    try {
        return tonarix::runCli(args, ctx);
    } catch (const std::exception& e) {
        std::cerr << "tonarix-cli: " << e.what() << "\n";
        return tonarix::CLI_USAGE;
    }
}
