// The editor's command line, read before the toolkit starts: --help and --version are
// answered without a display, and a mistyped option is refused instead of being ignored.
#pragma once

#include <string>
#include <vector>

namespace tonarix {

struct EditorCommandLine {
    enum class Action { Run, Help, Version, UsageError };
    Action action = Action::Run;
    std::string error;                    // UsageError: what was wrong, one line
    std::vector<std::string> toolkitArgs;  // Run: the toolkit's own options, passed on as given
    std::string file;                     // Run: a setting file to open with, or empty
};

// args excludes the program name.
EditorCommandLine parseEditorCommandLine(const std::vector<std::string>& args);

// "tonarix --help": what the editor does, its options, its folders.
std::string editorHelpText();
// One line for a usage error, with the hint to --help.
std::string editorUsageHint();

}  // namespace tonarix
