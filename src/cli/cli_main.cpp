#include <csignal>
#include <iostream>
#include <memory>

#include <unistd.h>

#include "cli/cli.h"
#include "cli/cli_ports.h"
#include "cli/cli_signals.h"
#include "cli/cli_streams.h"
#include "midi/portmidi_driver.h"
#include "model/gettext_translations.h"

int main(int argc, char** argv) {
    tonarix::occupyClosedStandardDescriptors();
    tonarix::installWriteSignalHandlers();
    tonarix::setUpGettextTranslations();
    std::vector<std::string> args(argv + 1, argv + argc);
    // Standard error stays std::cerr (unbuffered; the progress bar knows it as the terminal).
    tonarix::FdStreamBuf inBuffer(STDIN_FILENO), outBuffer(STDOUT_FILENO);
    std::istream in(&inBuffer);
    std::ostream out(&outBuffer);
    std::ostream& err = std::cerr;
    tonarix::CliContext ctx{out,
                            err,
                            [] { return tonarix::makePortMidiDriver(); },
                            &in,
                            ::isatty(STDOUT_FILENO) == 1,
                            [&inBuffer] { return inBuffer.lastError(); },
                            [&outBuffer] { return outBuffer.lastError(); }};
    int status = tonarix::CLI_USAGE;
    try {
        status = tonarix::runCli(args, ctx);
    } catch (const std::exception& e) {
        err << "tonarix-cli: " << e.what() << "\n";
        status = tonarix::CLI_FAILED;  // not the user's usage: the command failed
    }
    // The command closed its ports and terminated PortMidi; now end as the signal asked,
    // so that a calling shell (a loop of receive) stops as well.
    tonarix::endAsSignalled(tonarix::requestedEndingSignal());
    return status;
}
