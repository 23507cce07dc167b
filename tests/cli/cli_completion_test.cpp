// The shell completion made from the command table: bash offers every command, every
// option of each command in both spellings, the values options take and the files their
// operands are. The scripts are run by bash itself, as a shell would use them.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "cli/cli.h"
#include "curve/curve_model.h"
#include "support/temp_dir.h"

namespace tonarix {
namespace {

// Runs the completion function once per case ("WORD WORD ... CURRENT", the current word
// last, possibly empty) and returns what each offered.
std::vector<std::set<std::string>> complete(const testsupport::TempDir& dir,
                                            const std::vector<std::vector<std::string>>& cases) {
    // Each stream here is a temporary that closes at the end of its statement, so the files are
    // complete on disk before bash reads them.
    const std::string script = dir.str() + "/tonarix-cli.bash";
    std::ofstream(script) << bashCompletionScript();
    // A stand-in for the program, for the ports it lists.
    const std::string program = dir.str() + "/tonarix-cli";
    // The doubled backslashes leave \t and \n for the shell's printf to expand. Each port becomes
    // one line of tab-separated fields: direction, number, name and a last field that may be
    // empty.
    std::ofstream(program) << "#!/bin/sh\nprintf 'in\\t0\\tKorvo USB MIDI\\t\\nout\\t0\\tKorvo USB MIDI\\t\\n"
                              "out\\t1\\tMidi Through Port-0\\tremembered\\n'\n";
    std::string driver = "cd '" + dir.str() + "' || exit 1\nsource '" + script + "'\n";
    for (const auto& words : cases) {
        // Word 0 is the program's full path, so the number of words in the case is also the index
        // of its last word: {"send", "--bank", ""} gives COMP_CWORD=3. The single quotes keep an
        // empty word as an element of its own; a word must not contain a single quote itself.
        driver += "COMP_WORDS=('" + program + "'";
        for (const std::string& w : words) driver += " '" + w + "'";
        // With nothing offered, printf still prints one blank line, which the reader skips. The
        // "@@" line closes the case, so a case without offers still yields an empty set.
        driver += "); COMP_CWORD=" + std::to_string(words.size()) + "; _tonarix_cli; printf '%s\\n' \"${COMPREPLY[@]}\"; echo '@@'\n";
    }
    std::ofstream(dir.str() + "/driver.sh") << driver;
    ::chmod(program.c_str(), 0755);
    // Starts with one open set for the first case. Every "@@" opens another, which leaves a
    // surplus set at the end to be dropped.
    std::vector<std::set<std::string>> results(1);
    // Standard error is merged in, so a complaint from bash turns up as an offered word and breaks
    // the exact comparisons.
    FILE* p = ::popen(("bash --norc --noprofile '" + dir.str() + "/driver.sh' 2>&1").c_str(), "r");
    // An empty result fails the callers' size check, which stops the test before it indexes
    // anything.
    if (!p) return {};
    char line[4096];
    while (std::fgets(line, sizeof line, p)) {
        std::string s(line);
        if (!s.empty() && s.back() == '\n') s.pop_back();
        if (s == "@@")
            results.emplace_back();
        else if (!s.empty())
            results.back().insert(s);
    }
    ::pclose(p);
    results.pop_back();
    return results;
}

TEST(CliCompletion, BashOffersEveryCommandAndOption) {
    testsupport::TempDir dir;
    // Case 0 completes an empty first word; the commands follow in table order from case 1.
    std::vector<std::vector<std::string>> cases = {{""}};
    for (const CliCommandEntry& c : cliCommands()) cases.push_back({c.name, "-"});
    const auto got = complete(dir, cases);
    ASSERT_EQ(got.size(), cases.size());
    for (const CliCommandEntry& c : cliCommands()) {
        EXPECT_EQ(got[0].count(c.name), 1u) << c.name;
        // The position of c in the table, plus one for the leading case. This needs cliCommands()
        // to return the same contiguous table at each call.
        const std::set<std::string>& options = got[static_cast<std::size_t>(&c - &cliCommands()[0]) + 1];
        for (const auto* list : {&c.options, &cliCommonOptions()})
            for (const CliOption& o : *list) {
                EXPECT_EQ(options.count(o.spec.name), 1u) << c.name << " " << o.spec.name;
                if (o.spec.alias) {
                    EXPECT_EQ(options.count(o.spec.alias), 1u) << c.name << " " << o.spec.alias;
                }
            }
    }
    EXPECT_EQ(got[0].count("--version"), 1u);
}

TEST(CliCompletion, BashOffersValuesAndFiles) {
    testsupport::TempDir dir;
    // One file per extension and a directory, so that each command can be seen to offer its own
    // kind and directories, but not d.txt.
    for (const char* f : {"a.syx", "b.crv", "c.bin", "d.txt"}) std::ofstream(dir.str() + "/" + f) << "x";
    std::filesystem::create_directory(dir.path() / "backup");
    const auto got = complete(dir, {{"send", "--bank", ""},
                                    {"devices", "--format", "=", ""},
                                    {"curve", "--builtin", "H"},
                                    {"help", "se"},
                                    {"show", ""},
                                    {"send-curve", ""},
                                    {"firmware", ""},
                                    {"send", "a.syx", "--out", ""},
                                    {"receive", "--in", ""},
                                    {"-q", "sh"},
                                    {"completion", ""}});
    ASSERT_EQ(got.size(), 11u);
    EXPECT_EQ(got[0], (std::set<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    EXPECT_EQ(got[1], (std::set<std::string>{"human", "tsv", "json"}));
    std::set<std::string> hard;
    for (const std::string& n : builtinCurveNames())
        if (n[0] == 'H') hard.insert(n);
    EXPECT_EQ(got[2], hard);
    // Commands are the table's: new ones join without the test knowing them.
    const auto commandsFrom = [](const std::string& start) {
        std::set<std::string> names;
        // rfind from position 0 can match only at the start, which makes it a prefix test.
        for (const CliCommandEntry& c : cliCommands())
            if (std::string(c.name).rfind(start, 0) == 0) names.insert(c.name);
        return names;
    };
    EXPECT_EQ(got[3], commandsFrom("se"));
    // Names one command outright, since two empty sets would also compare equal.
    EXPECT_EQ(got[3].count("send-curve"), 1u);
    EXPECT_EQ(got[4], (std::set<std::string>{"a.syx", "backup"}));
    EXPECT_EQ(got[5], (std::set<std::string>{"b.crv", "backup"}));
    EXPECT_EQ(got[6], (std::set<std::string>{"c.bin", "backup"}));
    EXPECT_EQ(got[7], (std::set<std::string>{"0", "1", "Korvo\\ USB\\ MIDI", "Midi\\ Through\\ Port-0"}));
    EXPECT_EQ(got[8], (std::set<std::string>{"0", "Korvo\\ USB\\ MIDI"}));
    EXPECT_EQ(got[9], commandsFrom("sh"));
    EXPECT_EQ(got[9].count("show"), 1u);
    EXPECT_EQ(got[10], (std::set<std::string>{"bash", "zsh"}));
}

// zsh is not everywhere: its script is checked for every name, and by zsh where it is.
TEST(CliCompletion, ZshNamesEveryCommandAndOption) {
    const std::string script = zshCompletionScript();
    // zsh's completion system looks for this tag on the first line of the file.
    EXPECT_EQ(script.rfind("#compdef tonarix-cli\n", 0), 0u);
    for (const CliCommandEntry& c : cliCommands()) {
        // The opening quote and the colon pin the whole name, so "send-curve" cannot pass for
        // "send".
        EXPECT_NE(script.find("'" + std::string(c.name) + ":"), std::string::npos) << c.name;
        for (const CliOption& o : c.options) EXPECT_NE(script.find(o.spec.name), std::string::npos) << o.spec.name;
    }
    if (std::system("command -v zsh >/dev/null 2>&1") != 0) return;
    testsupport::TempDir dir;
    std::ofstream(dir.str() + "/_tonarix-cli") << script;
    // With -n zsh parses the script without running it, so this checks syntax only.
    EXPECT_EQ(std::system(("zsh -n '" + dir.str() + "/_tonarix-cli'").c_str()), 0);
}

}  // namespace
}  // namespace tonarix
