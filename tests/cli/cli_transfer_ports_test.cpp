// Choosing the instrument's ports by list position or by part of their names.
#include <gtest/gtest.h>

#include "cli/cli_ports.h"
#include "cli_transfer_test_util.h"
#include "model/quoted_text.h"
#include "support/file_bytes.h"
#include "midi/remembered_ports.h"

#include <cstdio>

namespace tonarix {
namespace {

using clitest::CliRun;
using clitest::CliTransferTest;

const std::vector<std::string> kOutputs{"Korvo USB MIDI", "Midi Through Port-0", "Korvo USB MIDI 2",
                                        "", "UM-ONE"};

TEST(MatchPort, FindsOnePortByPositionOrNamePart) {
    struct Case {
        const char* spec;
        int32_t position;
    } cases[] = {
        {"0", 0},
        {"4", 4},
        {"3", 3},                    // an unnamed port is reachable by position
        {"through", 1},              // any part of the name, any case
        {"MIDI THROUGH PORT-0", 1},  // the whole name
        {"korvo usb midi", 0},       // an exact name wins over names that contain it
        {"midi 2", 2},
        {"um-one", 4},
        {"-ONE", 4},
    };
    for (const auto& c : cases) {
        const PortMatch m = matchPort(kOutputs, c.spec, PortSide::Output);
        EXPECT_TRUE(m.ok) << c.spec << ": " << m.error;
        EXPECT_EQ(m.position, c.position) << c.spec;
    }
}

TEST(MatchPort, RefusesAmbiguousUnknownAndMissingPortsListingTheCandidates) {
    // Several ports contain "korvo": the message lists just those, by position and name.
    PortMatch m = matchPort(kOutputs, "korvo", PortSide::Output);
    EXPECT_FALSE(m.ok);
    EXPECT_EQ(m.error,
              "\"korvo\" matches several MIDI outputs; name one by its position or by more of its name:\n"
              "  0 \"Korvo USB MIDI\"\n"
              "  2 \"Korvo USB MIDI 2\"");

    // Nothing matches: every port is listed, the unnamed one too.
    m = matchPort(kOutputs, "yamaha", PortSide::Output);
    EXPECT_FALSE(m.ok);
    EXPECT_EQ(m.error,
              "no MIDI output matches \"yamaha\"; the MIDI outputs are:\n"
              "  0 \"Korvo USB MIDI\"\n"
              "  1 \"Midi Through Port-0\"\n"
              "  2 \"Korvo USB MIDI 2\"\n"
              "  3 (no name)\n"
              "  4 \"UM-ONE\"");

    m = matchPort(kOutputs, "5", PortSide::Output);
    EXPECT_FALSE(m.ok);
    EXPECT_EQ(m.error.rfind("there is no MIDI output at position 5; the MIDI outputs are:\n  0 ", 0), 0u) << m.error;
    EXPECT_FALSE(matchPort(kOutputs, "99999999999999999999999", PortSide::Output).ok);
    // A position is plain decimal like every number a command takes.
    m = matchPort(kOutputs, "00002", PortSide::Output);
    EXPECT_FALSE(m.ok);
    EXPECT_EQ(m.error.rfind("\"00002\" is not a list position (no leading zeros); the MIDI outputs are:\n", 0), 0u)
        << m.error;
    EXPECT_FALSE(matchPort(kOutputs, "", PortSide::Output).ok);

    // Two ports with the same name cannot be told apart by name.
    m = matchPort({"Korvo", "korvo"}, "KORVO", PortSide::Input);
    EXPECT_FALSE(m.ok);
    EXPECT_NE(m.error.find("several MIDI inputs"), std::string::npos) << m.error;

    m = matchPort({}, "0", PortSide::Input);
    EXPECT_FALSE(m.ok);
    EXPECT_EQ(m.error.rfind("there is no MIDI input", 0), 0u) << m.error;
}

// Through the command line: the default layout lists "Korvo USB MIDI" and
// "Midi Through Port-0" as outputs.
TEST_F(CliTransferTest, CommandsTalkOnlyToTheOnePortTheNameChooses) {
    CliRun r = run({"send-curve", "--builtin", "Normal", "--out", "through"});
    EXPECT_EQ(r.status, CLI_OK) << r.err;
    ASSERT_EQ(sim.received().size(), 1u);
    EXPECT_EQ(sim.received()[0].deviceId, SimulatedInstrument::THROUGH);

    r = run({"send-curve", "--builtin", "Normal", "--out=1"});
    EXPECT_EQ(r.status, CLI_OK) << r.err;
    ASSERT_EQ(sim.received().size(), 2u);
    EXPECT_EQ(sim.received()[1].deviceId, SimulatedInstrument::THROUGH);

    sim.clearRecords();
    r = run({"send-curve", "--builtin", "Normal", "--out", "midi"});
    EXPECT_EQ(r.status, CLI_FAILED);
    EXPECT_EQ(r.err,
              "tonarix-cli send-curve: --out: \"midi\" matches several MIDI outputs; name one by its position "
              "or by more of its name:\n"
              "  0 \"Korvo USB MIDI\"\n"
              "  1 \"Midi Through Port-0\"\n");
    EXPECT_EQ(r.out, "");

    r = run({"send-curve", "--builtin", "Normal", "--out", "roland"});
    EXPECT_EQ(r.status, CLI_FAILED);
    EXPECT_NE(r.err.find("no MIDI output matches \"roland\""), std::string::npos) << r.err;

    // The through port is both input and output, so it is listed as an output only.
    r = run({"receive", "--in", "through", "--timeout", "1"});
    EXPECT_EQ(r.status, CLI_FAILED);
    EXPECT_EQ(r.err,
              "tonarix-cli receive: --in: no MIDI input matches \"through\"; the MIDI inputs are:\n"
              "  0 \"Korvo USB MIDI\"\n");

    EXPECT_TRUE(sim.received().empty()) << "a refused port sends nothing";
    EXPECT_TRUE(sim.opens().empty()) << "and opens nothing";
}

TEST_F(CliTransferTest, NoDeviceAtAllSaysSo) {
    sim.setDevices({});
    const CliRun r = run({"send-curve", "--builtin", "Normal", "--out", "0"});
    EXPECT_EQ(r.status, CLI_FAILED);
    EXPECT_EQ(r.err,
              "tonarix-cli send-curve: --out: there is no MIDI output (is the instrument connected? "
              "tonarix-cli devices lists what the system offers)\n");
}

// Ports left out on the command line are the ones last chosen with Device in the editor.
class CliRememberedPorts : public CliTransferTest {
protected:
    void remember(const std::string& input, const std::string& output) {
        ASSERT_TRUE(writeRememberedPorts(rememberedPortsPath(), {input, output}));
    }
    void TearDown() override {
        std::remove(rememberedPortsPath().c_str());
        CliTransferTest::TearDown();
    }
};

TEST_F(CliRememberedPorts, ALeftOutPortIsTheRememberedOneAndTheCommandSaysSo) {
    remember("Korvo USB MIDI", "Midi Through Port-0");
    CliRun r = run({"send-curve", "--builtin", "Normal"});
    EXPECT_EQ(r.status, CLI_OK) << r.err;
    EXPECT_EQ(r.err, "tonarix-cli send-curve: using the remembered MIDI output \"Midi Through Port-0\"\n");
    ASSERT_EQ(sim.received().size(), 1u);
    EXPECT_EQ(sim.received()[0].deviceId, SimulatedInstrument::THROUGH);

    // A port named on the command line wins, without a word about the remembered one.
    r = run({"send-curve", "--builtin", "Normal", "--out", "0"});
    EXPECT_EQ(r.status, CLI_OK) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(sim.received().back().deviceId, SimulatedInstrument::INSTRUMENT_OUT);

    // devices marks them.
    r = run({"devices"});
    EXPECT_NE(r.out.find("  0  \"Korvo USB MIDI\"  [remembered]\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  1  \"Midi Through Port-0\"  [remembered]\n"), std::string::npos) << r.out;
}

TEST_F(CliRememberedPorts, AMissingRememberedPortIsRefusedNotReplaced) {
    // No port is called "Korvo" any more; "Korvo USB MIDI" contains the name, but only the
    // remembered port itself will do.
    remember("Korvo", "Korvo");
    CliRun r = run({"send-curve", "--builtin", "Normal"});
    EXPECT_EQ(r.status, CLI_FAILED);
    EXPECT_EQ(r.err,
              "tonarix-cli send-curve: the MIDI output \"Korvo\" chosen last time is not connected; connect it, "
              "or name one with --out (tonarix-cli devices lists them)\n");
    r = run({"devices"});
    EXPECT_NE(r.out.find("  [remembered] \"Korvo\" is not connected\n"), std::string::npos) << r.out;
    EXPECT_TRUE(sim.received().empty());
    EXPECT_TRUE(sim.opens().empty());

    // Without anything remembered the option is needed, and the message says why.
    std::remove(rememberedPortsPath().c_str());
    r = run({"receive"});
    EXPECT_EQ(r.status, CLI_USAGE);
    EXPECT_NE(r.err.find("--in names the MIDI input of the instrument (left out, it is the port chosen last with "
                         "Device in the editor; none is remembered)"),
              std::string::npos)
        << r.err;
}


// -q keeps what is only a note off standard error; errors are told all the same.
TEST_F(CliRememberedPorts, QuietKeepsTheNotesButNotTheErrors) {
    remember("Korvo USB MIDI", "Midi Through Port-0");
    for (const auto& args : {std::vector<std::string>{"send-curve", "-q", "--builtin", "Normal"},
                             {"-q", "send-curve", "--builtin", "Normal"},
                             {"send-curve", "--builtin", "Normal", "--quiet"}}) {
        const CliRun r = run(args);
        EXPECT_EQ(r.status, CLI_OK) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_NE(r.out.find("sent built-in curve Normal.crv"), std::string::npos) << r.out;
    }
    const CliRun refused = run({"send-curve", "-q", "--builtin", "Loud"});
    EXPECT_EQ(refused.status, CLI_USAGE);
    EXPECT_NE(refused.err.find("no built-in curve \"Loud\""), std::string::npos);
}

// A damaged settings file costs the remembered ports and one line, never the command.
TEST_F(CliRememberedPorts, ADamagedSettingsFileIsOneLineAndNothingRemembered) {
    testsupport::writeBytes(rememberedPortsPath(), {'=', 'x', '\n'});
    CliRun r = run({"send-curve", "--builtin", "Normal"});
    EXPECT_EQ(r.status, CLI_USAGE);
    EXPECT_EQ(r.err.rfind("tonarix-cli send-curve: the settings file " + quotedText(rememberedPortsPath()) +
                              " cannot be used (line 1 has no key before \"=\"): no MIDI port is remembered\n"
                              "tonarix-cli send-curve: --out names the MIDI output",
                          0),
              0u)
        << r.err;
    r = run({"devices"});
    EXPECT_EQ(r.status, CLI_OK);
    EXPECT_NE(r.err.find("cannot be used"), std::string::npos);
    EXPECT_NE(r.out.find("  0  \"Korvo USB MIDI\"\n"), std::string::npos) << r.out;
    // A port named on the command line does not need the file at all.
    r = run({"send-curve", "--builtin", "Normal", "--out", "0"});
    EXPECT_EQ(r.status, CLI_OK);
    EXPECT_EQ(r.err, "");
}

// For scripts: one line per port, the position the options take, the name, the mark.
TEST_F(CliRememberedPorts, DevicesForScripts) {
    auto devices = SimulatedInstrument::defaultDevices();
    devices.push_back({"Odd\tname\\", true, false, false});
    sim.setDevices(devices);
    remember("Korvo USB MIDI", "Gone");
    CliRun r = run({"devices", "--format", "tsv"});
    EXPECT_EQ(r.status, CLI_OK) << r.err;
    EXPECT_EQ(r.out,
              "in\t0\tKorvo USB MIDI\tremembered\n"
              "in\t1\tOdd\\tname\\\\\t\n"
              "out\t0\tKorvo USB MIDI\t\n"
              "out\t1\tMidi Through Port-0\t\n"
              "out\t-\tGone\tremembered\n");
    r = run({"devices", "--format=json"});
    EXPECT_EQ(r.status, CLI_OK) << r.err;
    EXPECT_EQ(r.out,
              "[\n"
              " {\"direction\": \"in\", \"position\": 0, \"name\": \"Korvo USB MIDI\", \"remembered\": true},\n"
              " {\"direction\": \"in\", \"position\": 1, \"name\": \"Odd\\tname\\\\\", \"remembered\": false},\n"
              " {\"direction\": \"out\", \"position\": 0, \"name\": \"Korvo USB MIDI\", \"remembered\": false},\n"
              " {\"direction\": \"out\", \"position\": 1, \"name\": \"Midi Through Port-0\", \"remembered\": false},\n"
              " {\"direction\": \"out\", \"position\": null, \"name\": \"Gone\", \"remembered\": true}\n"
              "]\n");
    // Every position it prints is one --in or --out takes.
    r = run({"send-curve", "--builtin", "Normal", "--out", "1"});
    EXPECT_EQ(r.status, CLI_OK) << r.err;
    EXPECT_EQ(sim.received().back().deviceId, SimulatedInstrument::THROUGH);
    r = run({"devices", "--format", "xml"});
    EXPECT_EQ(r.status, CLI_USAGE);
    EXPECT_NE(r.err.find("--format takes human, tsv or json, not \"xml\""), std::string::npos);
}

}  // namespace
}  // namespace tonarix
