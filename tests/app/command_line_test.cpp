// The editor's command line, read before any display is opened.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"

using namespace tonarix;
using Action = EditorCommandLine::Action;

// Runs argument lists through parseEditorCommandLine and compares the action, file, toolkit
// arguments and error it returns with a table of expected results. A second test looks for the
// option names in the help text and the usage hint. Both work on plain strings, so no window is
// needed.
TEST(EditorCommandLine, AnswersRunsOrRefuses) {
    struct Case {
        std::vector<std::string> args;
        Action action;
        std::string file;
        // Option and value as two entries, however they were typed: "--display=:3" is expected as
        // {"--display", ":3"}.
        std::vector<std::string> toolkitArgs;
        std::string error;  // a part of it
    };
    const Case cases[] = {
        {{}, Action::Run, "", {}, ""},
        {{"--help"}, Action::Help, "", {}, ""},
        {{"-h"}, Action::Help, "", {}, ""},
        {{"--version"}, Action::Version, "", {}, ""},
        {{"-V"}, Action::Version, "", {}, ""},
        // The first answer wins over whatever follows it, a wrong option included.
        {{"--help", "--bogus"}, Action::Help, "", {}, ""},
        {{"--version", "--help"}, Action::Version, "", {}, ""},
        {{"Live1.syx"}, Action::Run, "Live1.syx", {}, ""},
        {{"--display", ":3", "/home/me/Live 1.syx"}, Action::Run, "/home/me/Live 1.syx", {"--display", ":3"}, ""},
        {{"--display=:3"}, Action::Run, "", {"--display", ":3"}, ""},
        {{"--", "-odd.syx"}, Action::Run, "-odd.syx", {}, ""},
        {{"--bogus"}, Action::UsageError, "", {}, "unknown option --bogus"},
        {{"--display"}, Action::UsageError, "", {}, "--display needs"},
        {{"--display="}, Action::UsageError, "", {}, "--display needs"},
        {{"--help=x"}, Action::UsageError, "", {}, "--help takes no value"},
        {{"-hx"}, Action::UsageError, "", {}, "unknown option -hx"},
        {{"a.syx", "b.syx"}, Action::UsageError, "", {}, "one setting file at a time"},
        {{"-"}, Action::UsageError, "", {}, "standard input"},
        {{""}, Action::UsageError, "", {}, "empty file name"},
        // A wrong option after a file still opens nothing.
        {{"a.syx", "--bogus"}, Action::UsageError, "", {}, "unknown option --bogus"},
    };
    for (const Case& c : cases) {
        std::string shown;
        // The brackets keep an empty argument visible in a failure: {""} traces as "[]", no
        // arguments at all as nothing.
        for (const auto& a : c.args) shown += "[" + a + "]";
        SCOPED_TRACE(shown);
        const EditorCommandLine line = parseEditorCommandLine(c.args);
        EXPECT_EQ(line.action, c.action);
        // Only a run may carry a file: for {"a.syx", "--bogus"} the name read first must be gone
        // from the result.
        EXPECT_EQ(line.file, c.action == Action::Run ? c.file : std::string());
        EXPECT_EQ(line.toolkitArgs, c.toolkitArgs);
        // Searching for an empty part would succeed at position 0 of any message, so rows without
        // an error need a check of their own.
        if (c.error.empty())
            EXPECT_TRUE(line.error.empty()) << line.error;
        else
            EXPECT_NE(line.error.find(c.error), std::string::npos) << line.error;
    }
}

TEST(EditorCommandLine, HelpNamesEveryOptionTheParserTakes) {
    const std::string help = editorHelpText();
    // This list is kept by hand: a new option is checked only once it is added here.
    for (const char* option : {"--display", "--help", "-h", "--version", "-V", "FILE.syx"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
    EXPECT_NE(editorUsageHint().find("--help"), std::string::npos);
}
