#include "app/command_line.h"

#include "model/command_args.h"
#include "model/message_text.h"
#include "model/quoted_text.h"

namespace tonarix {

EditorCommandLine parseEditorCommandLine(const std::vector<std::string>& args) {
    EditorCommandLine line;
    auto refuse = [&line](const std::string& why) {
        line.action = EditorCommandLine::Action::UsageError;
        line.error = why;
        line.toolkitArgs.clear();
        line.file.clear();
        return line;
    };
    // The first of --help and --version decides, whatever follows: that is what a user
    // who types "tonarix --help --bogus" wants to see.
    const std::string asked = firstFlagOf(args, {"--help", "-h", "--version", "-V"});
    if (!asked.empty()) {
        line.action = asked == "--help" || asked == "-h" ? EditorCommandLine::Action::Help
                                                         : EditorCommandLine::Action::Version;
        return line;
    }
    // The same grammar as tonarix-cli's commands.
    const ParsedArgs p = parseArgs(args, {{"--display", nullptr, "DISPLAY"}, {"--help", "-h"}, {"--version", "-V"}});
    if (!p.error.empty()) return refuse(p.error);
    // The X display is the toolkit's business; it reads the option itself.
    if (const std::string* display = p.value("--display")) {
        if (display->empty()) return refuse(tx("--display needs a display name"));
        line.toolkitArgs = {"--display", *display};
    }
    // One setting file, as a file manager's "Open with" passes it.
    for (const std::string& a : p.plain) {
        if (a.empty()) return refuse(tx("an empty file name"));
        if (a == "-") return refuse(tx("the editor cannot read a setting from standard input; name the file"));
        if (!line.file.empty()) return refuse(fill(tx("one setting file at a time ({first}, {second})"),
                                                    {{"first", quotedText(line.file)}, {"second", quotedText(a)}}));
        line.file = a;
    }
    return line;
}
std::string editorHelpText() {
    // TRANSLATORS: the option names, DISPLAY, FILE.syx and the commands stay as they are.
    return tx("usage: tonarix [--display DISPLAY] [FILE.syx]\n"
           "       tonarix --help | --version\n"
           "\n"
           "Editor and librarian for Korvo controller keyboards: assign what each control\n"
           "sends, keep settings as .syx files, send and receive them, update the firmware\n"
           "and shape the velocity curve.\n"
           "\n"
           "The library is the folder Korvo in the current folder (made when missing):\n"
           "Korvo/syx settings, Korvo/bin firmware images, Korvo/crv curves, Korvo/helpfiles\n"
           "the user guide. tonarix-launcher starts the editor in ~/.local/share/tonarix\n"
           "with the guide in place, as the desktop menu does.\n"
           "\n"
           "FILE.syx, when given, is a setting file the editor opens with, as Load would;\n"
           "a file that is not a setting is explained and the editor starts with the\n"
           "defaults.\n"
           "\n"
           "options:\n"
           "  --display DISPLAY  the X display to use (default: $DISPLAY)\n"
           "  -h, --help         print this help and exit\n"
           "  -V, --version      print the version and exit\n"
           "\n"
           "Exit status: 0 when the window was closed, 2 for a wrong option or argument, 1 when the\n"
           "editor could not start (no display).\n"
           "See also: tonarix-cli(1), the manual page tonarix(1).\n");
}

std::string editorUsageHint() { return tx("usage: tonarix [--display DISPLAY] [FILE.syx] | --help | --version\n"); }

}  // namespace tonarix
