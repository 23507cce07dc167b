// Help, Homepage and the library's Open folder hand a file, a folder or an address to the desktop, which opens it in the
// user's preferred program. What is looked for where, and what the user is told when
// it cannot be shown, is decided here; the main window only runs the opener
// (about_ui.cpp).
#pragma once

#include <string>

namespace tonarix {

// The desktop's command that opens a file or an address in the preferred program.
inline constexpr const char* DESKTOP_OPENER = "xdg-open";

// The executable file `program` in the first folder of searchPath (PATH's form, folders
// separated by ':') that holds one; "" when none does. An empty or null searchPath finds
// nothing.
std::string findProgramInPath(const std::string& program, const char* searchPath);

// Where Help looks for the user guide: HELP_FILE_PATH in the working folder.
struct HelpLocation {
    std::string guide;           // the guide's absolute path in the working folder
    bool found = false;          // whether it is there
    std::string installedGuide;  // the guide installed with the program; "" when there is none
};

// workingFolder is the folder the editor runs in, programPath the running program's file.
HelpLocation locateHelp(const std::string& workingFolder, const std::string& programPath);

// A page of the guide, beside its index (guide); page "" is the index itself.
std::string guidePage(const std::string& guide, const std::string& page);

// When the guide is not in the working folder: where it was looked for, and how to get it
// there (the launcher) or where the installed one lies.
std::string helpMissingText(const HelpLocation& where);
// When no program could be started to show the guide: the file to open by hand.
std::string helpNotShownText(const std::string& guide);
// When no web browser could be started: the address, so that it can be copied.
std::string homePageNotShownText(const std::string& address);
// When no file manager could be started to show a library folder: the folder to open by hand.
std::string folderNotShownText(const std::string& folder);

}  // namespace tonarix
