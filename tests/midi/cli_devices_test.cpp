// tonarix-cli devices over the simulated instrument.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/cli.h"
#include "support/simulated_instrument.h"

namespace tonarix {
namespace {

// Runs the devices command in-process against simulated MIDI ports and compares exit status,
// output and error text. run() wraps runCli for a given device list and hands the three results
// back in a CliRun. The case of an unavailable sequencer builds its own CliContext, because run()
// has no way to give the instrument a reason to report.
struct CliRun {
    int status;
    std::string out;
    std::string err;
};

// The streams live only for this call, so their text is copied out after runCli returns. The
// lambda keeps its own copy of the devices and builds a fresh instrument from it when called.
CliRun run(const std::vector<std::string>& args, std::vector<SimDevice> devices) {
    std::ostringstream out, err;
    CliContext ctx{out, err, [devices] { return std::make_unique<SimulatedInstrument>(devices); }};
    const int status = runCli(args, ctx);
    return {status, out.str(), err.str()};
}

TEST(CliDevices, ListsPositionsAsTheDialogDoes) {
    auto devices = SimulatedInstrument::defaultDevices();
    // It is listed as an input only, at position 1, while "Midi Through Port-0" holds position 1
    // of the outputs: positions count separately for each direction.
    devices.push_back({"", true, false, false});  // a device without a name
    const CliRun r = run({"devices"}, devices);
    EXPECT_EQ(r.status, CLI_OK);
    EXPECT_EQ(r.out,
              "MIDI inputs (Midi In), by list position:\n"
              "  0  \"Korvo USB MIDI\"\n"
              "  1  \"\"\n"
              "MIDI outputs (Midi Out), by list position:\n"
              "  0  \"Korvo USB MIDI\"\n"
              "  1  \"Midi Through Port-0\"\n"
              "The positions and names are what --in and --out take.\n");
    EXPECT_EQ(r.err, "");
}

TEST(CliDevices, SaysSoWhenThereIsNoDeviceAndRefusesArguments) {
    const CliRun none = run({"devices"}, {});
    EXPECT_EQ(none.status, CLI_OK);
    EXPECT_NE(none.out.find("MIDI inputs (Midi In), by list position:\n  none found\n"), std::string::npos);
    EXPECT_NE(none.out.find("MIDI outputs (Midi Out), by list position:\n  none found\n"), std::string::npos);
    EXPECT_NE(none.out.find("No MIDI device was found."), std::string::npos);
    EXPECT_EQ(none.err, "") << "the system offers ports, there are just none";

    // Without an ALSA sequencer the command says so once, in its own words.
    std::ostringstream out, err;
    CliContext ctx{out, err, [] {
                       auto sim = std::make_unique<SimulatedInstrument>(std::vector<SimDevice>{});
                       sim->setUnavailableReason("the ALSA sequencer cannot be opened (No such file or directory)");
                       return sim;
                   }};
    // The status stays CLI_OK even here; the text in err is what tells this from an empty device
    // list, where err is empty.
    EXPECT_EQ(runCli({"devices"}, ctx), CLI_OK);
    EXPECT_EQ(err.str(),
              "tonarix-cli devices: the ALSA sequencer cannot be opened (No such file or directory): the system "
              "offers no MIDI ports (is the ALSA sequencer available? the snd-seq module, /dev/snd/seq)\n");

    const CliRun extra = run({"devices", "all"}, {});
    EXPECT_EQ(extra.status, CLI_USAGE);
    EXPECT_EQ(extra.out, "");
    EXPECT_NE(extra.err.find("devices takes no arguments, not \"all\""), std::string::npos);

    EXPECT_NE(run({"help"}, {}).out.find("devices "), std::string::npos);
}

}  // namespace
}  // namespace tonarix
