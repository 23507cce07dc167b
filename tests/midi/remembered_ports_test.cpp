// The MIDI ports kept by name between runs: the settings file and choosing them again.
#include "midi/remembered_ports.h"

#include <gtest/gtest.h>

#include <fstream>

#include "midi/midi_ports.h"
#include "support/file_bytes.h"
#include "support/simulated_instrument.h"
#include "support/temp_dir.h"

namespace tonarix {
namespace {

TEST(RememberedPortsFile, ValuesSurviveTheirOwnLines) {
    // Each value, written and read back, and how it stands in the file.
    struct Case {
        const char* value;
        const char* line;
    } cases[] = {
        {"Korvo USB MIDI", "Korvo USB MIDI"},
        {"", ""},
        {" leading blank", "\" leading blank\""},
        {"trailing blank ", "\"trailing blank \""},
        {"\"quoted\"", "\"\\\"quoted\\\"\""},
        {"a \"quote\" inside", "a \"quote\" inside"},
        {"back\\slash", "back\\\\slash"},
        {"tab\tand\nline", "tab\\tand\\nline"},
        {"key=value $HOME", "key=value $HOME"},
        {"Ünïcode MIDI 1", "Ünïcode MIDI 1"},
    };
    testsupport::TempDir dir;
    const std::string path = (dir.path() / "sub" / "ports.conf").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(escapeConfigValue(c.value), c.line);
        EXPECT_EQ(unescapeConfigValue(c.line), c.value);
        ASSERT_TRUE(writeRememberedPorts(path, {c.value, "out"}));
        EXPECT_EQ(readRememberedPorts(path).input, c.value);
    }
}

TEST(RememberedPortsFile, ReadsTopLevelKeysOnlyAndToleratesWhatItDoesNotKnow) {
    testsupport::TempDir dir;
    const std::string path = (dir.path() / "ports.conf").string();
    std::ofstream(path) << "# written by hand\n"
                           "  input =  UM-ONE  \r\n"
                           "; a comment\n"
                           "unknown=kept\n"
                           "no equals sign\n"
                           "output=Korvo USB MIDI\n"
                           "[elsewhere]\n"
                           "input=not this one\n";
    EXPECT_EQ(readRememberedPorts(path).input, "UM-ONE");
    EXPECT_EQ(readRememberedPorts(path).output, "Korvo USB MIDI");
    // Writing keeps the keys it does not own.
    ASSERT_TRUE(writeRememberedPorts(path, {"a", "b"}));
    KeyValues values;
    ASSERT_TRUE(readKeyValueFile(path, values));
    EXPECT_EQ(values, (KeyValues{{"input", "a"}, {"output", "b"}, {"unknown", "kept"}}));

    // Nothing to read is nothing remembered.
    EXPECT_EQ(readRememberedPorts((dir.path() / "missing.conf").string()).output, "");
    EXPECT_EQ(readRememberedPorts(dir.str()).output, "") << "a folder is no settings file";
    EXPECT_EQ(readRememberedPorts("").input, "");
}

TEST(RememberedPortsFile, LivesInTheConfigurationFolder) {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    ASSERT_NE(xdg, nullptr) << "every test program has a configuration folder of its own";
    EXPECT_EQ(rememberedPortsPath(), std::string(xdg) + "/tonarix/ports.conf");
}

// Device's OK keeps a side without a name as it was remembered, and a failure gives the
// reason in words that continue the sentence.
TEST(RememberedPortsFile, TheChoiceIsKeptSideBySide) {
    testsupport::TempDir dir;
    const std::string path = (dir.path() / "tonarix" / "ports.conf").string();
    ASSERT_TRUE(rememberPortChoice(path, {"Korvo USB MIDI", "Korvo USB MIDI"}));
    ASSERT_TRUE(rememberPortChoice(path, {"", "Midi Through Port-0"}));
    const RememberedPorts kept = readRememberedPorts(path);
    EXPECT_EQ(kept.input, "Korvo USB MIDI");
    EXPECT_EQ(kept.output, "Midi Through Port-0");

    std::ofstream(dir.path() / "file") << "x";
    const FileResult refused = rememberPortChoice((dir.path() / "file" / "ports.conf").string(), kept);
    ASSERT_FALSE(refused);
    EXPECT_EQ(portsNotRememberedText(refused.error),
              "The chosen MIDI ports cannot be remembered for the next start: " + refused.error +
                  ".\nThey stay chosen until Tonarix is closed.");
    EXPECT_FALSE(rememberPortChoice("", kept));
    EXPECT_EQ(portsNotRememberedText("Cannot write \"p\": Read-only file system"),
              "The chosen MIDI ports cannot be remembered for the next start: cannot write \"p\": Read-only file "
              "system.\nThey stay chosen until Tonarix is closed.");
}

TEST(ChooseRemembered, ChoosesPortsFoundByNameAndNamesAMissingOneEachTime) {
    SimulatedInstrument sim;  // inputs: Korvo USB MIDI; outputs: Korvo USB MIDI, Midi Through Port-0
    RecordingNotifier notifier;
    MidiPorts ports(sim, notifier);

    const DeviceFound both = ports.chooseRemembered("Korvo USB MIDI", "Midi Through Port-0");
    EXPECT_TRUE(both.input);
    EXPECT_TRUE(both.output);
    EXPECT_EQ(ports.getSelections().output, 1);
    EXPECT_EQ(ports.resolveOutputDevice(), SimulatedInstrument::THROUGH);
    EXPECT_EQ(ports.chosenInputName(), "Korvo USB MIDI");
    EXPECT_EQ(ports.chosenOutputName(), "Midi Through Port-0");

    // A port that is gone leaves its side unchosen; every transfer looks for it again
    // and names it while it is missing.
    const DeviceFound half = ports.chooseRemembered("Korvo USB MIDI", "UM-ONE");
    EXPECT_TRUE(half.input);
    EXPECT_FALSE(half.output);
    EXPECT_EQ(ports.resolveInputDevice(), SimulatedInstrument::INSTRUMENT_IN);
    EXPECT_FALSE(ports.resolveOutputDevice());
    EXPECT_FALSE(ports.resolveOutputDevice());
    EXPECT_EQ(notifier.messages, (std::vector<std::string>{missingRememberedPortText(false, "UM-ONE"),
                                                           missingRememberedPortText(false, "UM-ONE")}));
    EXPECT_EQ(notifier.messages[0],
              "The Midi Output device \"UM-ONE\" chosen last time is not connected.\n"
              "Connect it, or choose another one with Device.");
    EXPECT_EQ(ports.chosenOutputName(), "");

    // The device dialog starts a new choice: nothing remembered is reported any more.
    ports.chooseRemembered("", "UM-ONE");
    ports.resetDeviceTables(DEVICE_NOT_CHOSEN);
    notifier.messages.clear();
    EXPECT_FALSE(ports.resolveOutputDevice());
    EXPECT_EQ(notifier.messages, std::vector<std::string>{MIDI_OUTPUT_NOT_OPENED_TEXT});

    // Nothing remembered changes nothing.
    const DeviceFound none = ports.chooseRemembered("", "");
    EXPECT_FALSE(none.input || none.output);
    EXPECT_FALSE(ports.resolveInputDevice());
}

}  // namespace
}  // namespace tonarix
