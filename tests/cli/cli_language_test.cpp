// tonarix-cli speaks the user's language (LANG, LC_MESSAGES, LC_ALL) in its help and its
// messages, and only there: what a script reads (--format tsv and json, exit statuses)
// is the same in every language, and under the C locale every text is the English one,
// byte for byte.
//
// The built program runs under the locales German and French desktops set, with the
// catalogues built beside it; the locales must be installed (tools/install-deps.sh test
// compiles them), and a machine without them fails here instead of passing untested.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_progress.h"
#include "model/gettext_translations.h"
#include "cli_transfer_test_util.h"
#include "midi/remembered_ports.h"
#include "model/message_text.h"
#include "support/cli_run.h"
#include "support/temp_dir.h"

namespace tonarix {
namespace {

constexpr const char* kNoBreakSpace = "\u00a0";

bool localeInstalled(const std::string& name) {
    return std::system(("locale -a 2>/dev/null | grep -qx '" + name + "'").c_str()) == 0;
}

void requireLocales() {
    for (const char* name : {"de_DE.utf8", "fr_FR.utf8"})
        ASSERT_TRUE(localeInstalled(name))
            << "the locale " << name << " is not installed: tools/install-deps.sh test compiles it";
}

std::string quotedForShell(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The built tonarix-cli, run with exactly the locale variables given (the test's own
// environment may set any of them), from a scratch folder.
testsupport::CliRun runProgram(const std::string& locale, const std::vector<std::string>& args) {
    static const testsupport::TempDir scratch;
    std::string command = "cd " + quotedForShell(scratch.str()) +
                          " && env -u LC_ALL -u LC_MESSAGES -u LANG -u LANGUAGE " + locale + " " +
                          quotedForShell(TONARIX_BINARY_DIR "/tonarix-cli");
    for (const std::string& a : args) command += " " + quotedForShell(a);
    const std::string out = scratch.str() + "/out", err = scratch.str() + "/err";
    command += " >" + out + " 2>" + err + " </dev/null";
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(out), slurp(err)};
}

TEST(CliLanguage, TheTestLocalesAreInstalled) { requireLocales(); }

TEST(CliLanguage, HelpInGermanAndFrenchKeepsTheProgramsWords) {
    requireLocales();
    const testsupport::CliRun de = runProgram("LANG=de_DE.UTF-8", {"help", "send"});
    EXPECT_EQ(de.status, 0) << de.err;
    // The usage word is translated and the further forms stand under the first.
    EXPECT_EQ(de.out.rfind("Aufruf: tonarix-cli send FILE... --bank N [--out PORT]", 0), 0u) << de.out;
    EXPECT_NE(de.out.find("\nSetting-Dateien an die Bänke N, N+1, ... des Instruments senden.\n"),
              std::string::npos)
        << de.out;
    // Options, value names and the examples are the program's own words.
    EXPECT_NE(de.out.find("\n  --bank N            die Bank (1-10), die die erste Datei ersetzt"),
              std::string::npos)
        << de.out;
    EXPECT_NE(de.out.find("\n  -h, --help          diese Hilfe ausgeben und beenden\n"), std::string::npos)
        << de.out;
    EXPECT_NE(de.out.find("\nBeispiel:\n  tonarix-cli send bank4.syx --bank 4 --out korvo\n"),
              std::string::npos)
        << de.out;

    const testsupport::CliRun overview = runProgram("LANG=de_DE.UTF-8", {"help"});
    EXPECT_EQ(overview.out.rfind("Aufruf: tonarix-cli COMMAND [ARGS]\n"
                                 "        tonarix-cli help [COMMAND] | COMMAND --help | --version\n"
                                 "Befehle:\n",
                                 0),
              0u)
        << overview.out;
    EXPECT_NE(
        overview.out.find("\n  show FILE|-...              die Zuweisungen von Setting-Dateien auflisten\n"),
        std::string::npos)
        << overview.out;

    // LC_MESSAGES alone asks for it as well, and French keeps its space before the colon.
    const testsupport::CliRun fr = runProgram("LC_MESSAGES=fr_FR.UTF-8", {"receive", "--help"});
    EXPECT_EQ(fr.status, 0) << fr.err;
    const std::string usage =
        std::string("utilisation") + kNoBreakSpace + ": tonarix-cli receive [--in PORT]";
    EXPECT_EQ(fr.out.rfind(usage, 0), 0u) << fr.out;
    EXPECT_NE(fr.out.find("\n              tonarix-cli receive --all -o FOLDER"), std::string::npos)
        << "the second form stands under the first:\n"
        << fr.out;
    EXPECT_NE(fr.out.find("\nAttendre un dump de réglage et l’écrire (par défaut"), std::string::npos)
        << fr.out;
    EXPECT_NE(fr.out.find(std::string("\nexemple") + kNoBreakSpace + ":\n  tonarix-cli receive --in korvo"),
              std::string::npos)
        << fr.out;
}

// LANGUAGE's list before the locale's language, as in the editor (gettext's order; the
// editor's side is CatalogueChoice.FollowsTheOrderOfLanguageAsGettextDoes).
TEST(CliLanguage, TheLanguageListComesFirstAsInTheEditor) {
    requireLocales();
    const struct {
        const char* locale;
        std::string usage;
    } cases[] = {
        {"LANGUAGE=fr:de LANG=de_DE.UTF-8", std::string("utilisation") + kNoBreakSpace + ": tonarix-cli COMMAND"},
        {"LANGUAGE=xx:de LANG=fr_FR.UTF-8", "Aufruf: tonarix-cli COMMAND"},
        {"LANGUAGE=en_US:en LANG=de_DE.UTF-8", "usage: tonarix-cli COMMAND"},
    };
    for (const auto& c : cases) {
        const testsupport::CliRun r = runProgram(c.locale, {"help"});
        EXPECT_EQ(r.out.rfind(c.usage, 0), 0u) << c.locale << ":\n" << r.out;
    }
}

TEST(CliLanguage, UsageErrorsInGerman) {
    requireLocales();
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    for (const Case& c : {
             Case{
                 {"show", "--bank", "3", "a.syx"},
                 "tonarix-cli show: unbekannte Option --bank für show\nAufruf: tonarix-cli show FILE|-...\n"},
             Case{{"send", "a.syx", "--bank", "0127"},
                  "tonarix-cli send: --bank nimmt eine Banknummer 1-10, nicht \"0127\"\n"},
             Case{{"sned"}, "tonarix-cli: unbekannter Befehl \"sned\" (tonarix-cli help zählt sie auf)\n"},
             Case{{"devices", "extra"},
                  "tonarix-cli devices: devices nimmt keine Argumente, auch nicht \"extra\"\n"},
         }) {
        SCOPED_TRACE(c.args[0]);
        const testsupport::CliRun r = runProgram("LANG=de_DE.UTF-8", c.args);
        EXPECT_EQ(r.status, CLI_USAGE);
        EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;
        EXPECT_EQ(r.out, "");
    }
    // A refusal as well (exit 1), the file's name as given.
    const testsupport::CliRun r = runProgram("LANG=de_DE.UTF-8", {"sheet", "a.syx", "-o", "a.txt"});
    EXPECT_EQ(r.status, CLI_USAGE);
    EXPECT_EQ(
        r.err.rfind(
            "tonarix-cli sheet: der Name der Ausgabe muss auf .pdf, .png oder .html enden: \"a.txt\"\n", 0),
        0u)
        << r.err;
}

// Under the C locale, and wherever the locale asks for English or a language without a
// catalogue, every text is the one the program writes without a catalogue at all.
TEST(CliLanguage, TheCLocaleIsEnglishByteForByte) {
    requireLocales();
    std::vector<std::vector<std::string>> lines = {{},
                                                   {"help"},
                                                   {"show", "--bank", "3", "a.syx"},
                                                   {"send", "a.syx", "--bank", "0127"},
                                                   {"check", "missing.syx"},
                                                   {"curve", "--builtin", "Nope"},
                                                   {"--frobnicate"},
                                                   {"--version"}};
    for (const CliCommandEntry& c : cliCommands()) lines.push_back({"help", c.name});
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::vector<std::string>& args = lines[i];
        const testsupport::CliRun english = testsupport::runCliCommand(args);
        // Every text under C and under LC_ALL=C over a German LANG; the other ways of
        // asking for no translation with the overview and a usage error.
        std::vector<const char*> locales = {"LANG=C", "LC_ALL=C LANG=de_DE.UTF-8"};
        if (i < 4) locales.insert(locales.end(), {"LANG=", "LANG=POSIX", "LANG=ja_JP.UTF-8"});
        for (const char* locale : locales) {
            SCOPED_TRACE(std::string(locale) + " " + (args.empty() ? std::string() : args[0] + " ..."));
            const testsupport::CliRun r = runProgram(locale, args);
            EXPECT_EQ(r.status, english.status);
            EXPECT_EQ(r.out, english.out);
            // The program's own missing file is named with the C library's reason, the same in both.
            EXPECT_EQ(r.err, english.err);
        }
    }
}

// The shell completion (made from the command table, English as the shells show it) and the
// version notice are files and facts, not sentences: the same in every language.
TEST(CliLanguage, CompletionAndVersionStayAsTheyAre) {
    requireLocales();
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"completion", "bash"}, {"completion", "zsh"}, {"--version"}}) {
        SCOPED_TRACE(args[0]);
        const testsupport::CliRun english = testsupport::runCliCommand(args);
        for (const char* locale : {"LANG=de_DE.UTF-8", "LANG=fr_FR.UTF-8"}) {
            const testsupport::CliRun r = runProgram(locale, args);
            EXPECT_EQ(r.status, CLI_OK) << locale;
            EXPECT_EQ(r.out, english.out) << locale;
        }
    }
}

// The lines for scripts are the same in every language; the listing for people is not.
class CliLanguageInProcess : public clitest::CliTransferTest {
protected:
    void TearDown() override {
        installTranslator({});
        unsetenv("LANG");
        std::setlocale(LC_ALL, "C");
        std::remove(rememberedPortsPath().c_str());
        CliTransferTest::TearDown();
    }
    // As tonarix-cli sets itself up at start, with the catalogues of the build.
    static void speak(const char* lang) {
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        unsetenv("LANGUAGE");
        setenv("LANG", lang, 1);
        ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr) << lang;
        std::setlocale(LC_NUMERIC, "C");
        useGettextCatalogues(TONARIX_BINARY_DIR "/locale");
    }
};

TEST_F(CliLanguageInProcess, DevicesForScriptsAreTheSameInEveryLanguage) {
    requireLocales();
    ASSERT_TRUE(writeRememberedPorts(rememberedPortsPath(), {"Korvo USB MIDI", "Gone"}));
    const std::vector<std::vector<std::string>> forScripts = {{"devices", "--format", "tsv"},
                                                              {"devices", "--format=json"}};
    std::vector<clitest::CliRun> english;
    for (const auto& args : forScripts) english.push_back(run(args));
    const clitest::CliRun human = run({"devices"});
    ASSERT_NE(english[0].out.find("in\t0\tKorvo USB MIDI\tremembered\n"), std::string::npos)
        << english[0].out;

    for (const char* lang : {"de_DE.UTF-8", "fr_FR.UTF-8"}) {
        SCOPED_TRACE(lang);
        speak(lang);
        for (std::size_t i = 0; i < forScripts.size(); ++i) {
            const clitest::CliRun r = run(forScripts[i]);
            EXPECT_EQ(r.status, english[i].status);
            EXPECT_EQ(r.out, english[i].out);
            EXPECT_EQ(r.err, english[i].err);
        }
        const clitest::CliRun translated = run({"devices"});
        EXPECT_EQ(translated.status, CLI_OK);
        EXPECT_NE(translated.out, human.out) << "the listing for people speaks " << lang;
        // The names and positions stay as the system gives them.
        EXPECT_NE(translated.out.find("  0  \"Korvo USB MIDI\"  ["), std::string::npos) << translated.out;
    }
    speak("de_DE.UTF-8");
    const clitest::CliRun german = run({"devices"});
    EXPECT_EQ(german.out.rfind("MIDI-Eingänge (Midi In), nach Listenposition:\n"
                               "  0  \"Korvo USB MIDI\"  [gemerkt]\n",
                               0),
              0u)
        << german.out;
    EXPECT_NE(german.out.find("  [gemerkt] \"Gone\" ist nicht angeschlossen\n"), std::string::npos)
        << german.out;
}

// The grammar names an unknown option in its own sentence, whatever language that is in;
// the command's sentence, which names the command too, replaces it. A catalogue that marks
// every text it translates shows which sentence was printed.
TEST_F(CliLanguageInProcess, AnUnknownOptionIsToldInOneSentenceInAnyLanguage) {
    installTranslator({[](const char* id) { return "<" + std::string(id) + ">"; },
                       [](const char* one, const char* many, unsigned long n) {
                           return "<" + std::string(n == 1 ? one : many) + ">";
                       }});
    const testsupport::CliRun r = testsupport::runCliCommand({"show", "a.syx", "--bank=3"});
    EXPECT_EQ(r.status, CLI_USAGE);
    EXPECT_EQ(r.err.rfind("tonarix-cli show: <unknown option --bank for show>\n", 0), 0u) << r.err;
    // Another refusal of the grammar is its own.
    const testsupport::CliRun twice = testsupport::runCliCommand({"sheet", "a.syx", "-o", "a.pdf", "-o", "b.pdf"});
    EXPECT_EQ(twice.status, CLI_USAGE);
    EXPECT_EQ(twice.err.find("for sheet"), std::string::npos) << twice.err;
    EXPECT_NE(twice.err.find("-o"), std::string::npos) << twice.err;
}

// Counts choose the language's plural form, and the numbers in a message keep their point.
TEST_F(CliLanguageInProcess, CountsTakeTheLanguagesPluralForm) {
    requireLocales();
    speak("de_DE.UTF-8");
    const clitest::CliRun two = run({"send", "a.syx", "b.syx", "--bank", "10", "--out", "0"});
    EXPECT_EQ(
        two.err.rfind("tonarix-cli send: 2 Dateien ab Bank 10 bräuchten Bänke bis 11; das Instrument hat die "
                      "Bänke 1-10\n",
                      0),
        0u)
        << two.err;
    const clitest::CliRun sent = run({"send-curve", "--builtin", "Normal", "--out", "1"});
    EXPECT_EQ(sent.status, CLI_OK) << sent.err;
    EXPECT_EQ(sent.out.rfind("eingebaute Kurve Normal.crv (", 0), 0u) << sent.out;
    EXPECT_NE(sent.out.find(" Bytes) an \"Midi Through Port-0\" gesendet\n"), std::string::npos) << sent.out;
    // Both forms, chosen by the count they stand beside; the rate keeps its point.
    TransferProgress p;
    p.blocksSent = p.blocksTotal = 1;
    p.bytesSent = p.bytesTotal = 1;
    p.elapsed = std::chrono::seconds(1);
    EXPECT_EQ(formatProgressLine(p), "Block 1 von 1, 1 von 1 Byte, 1 B/s, noch 0:00");
    p.blocksTotal = 4;
    p.bytesTotal = 4096;
    p.bytesSent = 1536;
    EXPECT_EQ(formatProgressLine(p), "Block 1 von 4, 1536 von 4096 Bytes, 1.5 KB/s, noch 0:02");
    // What curve prints is numbers for scripts, in any language.
    speak("fr_FR.UTF-8");
    const clitest::CliRun table = run({"curve", "--builtin", "Hard1"});
    installTranslator({});
    EXPECT_EQ(table.out, run({"curve", "--builtin", "Hard1"}).out);
}

}  // namespace
}  // namespace tonarix
