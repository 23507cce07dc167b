// The MIDI ports kept by name between runs: the settings file and choosing them again.
#include "midi/remembered_ports.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstdlib>
#include <optional>
#include <string>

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
                           "\n"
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

    // Nothing to read is nothing remembered, and nothing wrong.
    EXPECT_EQ(loadRememberedPorts((dir.path() / "missing.conf").string()).problem, "");
    EXPECT_EQ(readRememberedPorts((dir.path() / "missing.conf").string()).output, "");
    EXPECT_EQ(readRememberedPorts("").input, "");
}

// Whatever the file holds, the programs start as usual: the damage is one line, which
// says what was wrong and that no port is remembered.
TEST(RememberedPortsFile, DamageIsOneLineAndNothingRemembered) {
    testsupport::TempDir dir;
    const std::string path = (dir.path() / "ports.conf").string();
    struct Case {
        const char* name;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"an empty key", "=x\n", "line 1 has no key before \"=\""},
        {"an empty key after good lines", "input=a\n# note\n  = b\n", "line 3 has no key"},
        {"a line without =", "input=a\nbogus\n", "line 2 is not a key=value line"},
        {"an open group", "[ports\ninput=a\n", "line 1 opens a group"},
        {"binary", std::string("input=a\0b\n", 10), "it is not text: byte 7"},
        {"not UTF-8", "input=\xff\xfe\n", "it is not text: byte 6"},
        {"an escape character", "input=\x1b[2J\n", "it is not text"},
        {"too large", "input=" + std::string(70000, 'a') + "\n", "larger than 64 KiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::writeBytes(path, std::vector<std::uint8_t>(c.bytes.begin(), c.bytes.end()));
        const RememberedPortsFile file = loadRememberedPorts(path);
        EXPECT_EQ(file.ports.input, "");
        EXPECT_EQ(file.ports.output, "");
        EXPECT_NE(file.problem.find(c.why), std::string::npos) << file.problem;
        EXPECT_NE(file.problem.find("no MIDI port is remembered"), std::string::npos) << file.problem;
        EXPECT_EQ(file.problem.find('\n'), std::string::npos) << "one line";
        // Choosing ports again replaces the damaged file by a sound one.
        ASSERT_TRUE(writeRememberedPorts(path, {"in", "out"}));
        EXPECT_EQ(loadRememberedPorts(path).problem, "");
        EXPECT_EQ(readRememberedPorts(path).output, "out");
        std::remove(path.c_str());
    }
    // Not a file: a folder, a FIFO (never waited on), a file that cannot be read.
    const std::string fifo = (dir.path() / "fifo.conf").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string locked = (dir.path() / "locked.conf").string();
    testsupport::writeBytes(locked, {'i', '=', 'x'});
    ::chmod(locked.c_str(), 0);
    const bool root = ::geteuid() == 0;
    for (const std::string& p : {dir.str(), fifo, locked}) {
        if (p == locked && root) continue;  // root reads it all the same
        SCOPED_TRACE(p);
        const RememberedPortsFile file = loadRememberedPorts(p);
        EXPECT_EQ(file.ports.input, "");
        EXPECT_NE(file.problem.find("cannot be used"), std::string::npos) << file.problem;
    }
}

// Escapes keep what a port name may hold out of the text of the file.
TEST(RememberedPortsFile, ControlCharactersOfANameStayOutOfTheFile) {
    testsupport::TempDir dir;
    const std::string path = (dir.path() / "ports.conf").string();
    const std::string name = std::string("odd\x01\x7f name \xff\xc3");
    ASSERT_TRUE(writeRememberedPorts(path, {name, "b"}));
    EXPECT_EQ(loadRememberedPorts(path).problem, "");
    EXPECT_EQ(readRememberedPorts(path).input, name);
}

TEST(RememberedPortsFile, LivesInTheConfigurationFolder) {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    ASSERT_NE(xdg, nullptr) << "every test program has a configuration folder of its own";
    const std::string own = xdg;
    const char* home = std::getenv("HOME");
    const std::string savedHome = home ? home : "";
    EXPECT_EQ(rememberedPortsPath(), own + "/tonarix/ports.conf");

    // Unset, empty or relative, XDG_CONFIG_HOME gives way to $HOME/.config; a relative one
    // is named (the XDG rules say to ignore it, and a user should know why).
    setenv("HOME", "/home/someone", 1);
    struct Case {
        const char* xdg;  // nullptr: unset
        const char* note;
    } cases[] = {{nullptr, ""}, {"", ""}, {"relative/config", "XDG_CONFIG_HOME \"relative/config\" is not an absolute path"}};
    for (const Case& c : cases) {
        if (c.xdg)
            setenv("XDG_CONFIG_HOME", c.xdg, 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        std::string note;
        EXPECT_EQ(rememberedPortsPath(&note), "/home/someone/.config/tonarix/ports.conf");
        EXPECT_EQ(note.rfind(c.note, 0), 0u) << note;
        EXPECT_EQ(loadRememberedPorts().problem.rfind(c.note, 0), 0u);
    }
    unsetenv("HOME");
    EXPECT_EQ(rememberedPortsPath(), "") << "no folder at all";
    EXPECT_NE(loadRememberedPorts().problem.find("no MIDI port is remembered"), std::string::npos);
    EXPECT_FALSE(rememberPortChoice(rememberedPortsPath(), {"a", "b"}));
    setenv("HOME", savedHome.c_str(), 1);
    setenv("XDG_CONFIG_HOME", own.c_str(), 1);
}

// Without XDG_CONFIG_HOME (or with it empty, which the XDG base directory rules count as unset) the
// file lives in ~/.config, as on most desktops; without a home there is no such file.
TEST(RememberedPortsFile, FallsBackToTheHomeConfigurationFolder) {
    struct Saved {
        std::string name;
        std::optional<std::string> value;
        explicit Saved(const char* n) : name(n) {
            if (const char* v = std::getenv(n)) value = v;
        }
        ~Saved() {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    } xdg("XDG_CONFIG_HOME"), home("HOME");
    ::setenv("HOME", "/home/musician", 1);
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(rememberedPortsPath(), "/home/musician/.config/tonarix/ports.conf");
    ::setenv("XDG_CONFIG_HOME", "", 1);
    EXPECT_EQ(rememberedPortsPath(), "/home/musician/.config/tonarix/ports.conf");
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("HOME");
    EXPECT_EQ(rememberedPortsPath(), "");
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
