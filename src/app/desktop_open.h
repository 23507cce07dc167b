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

// Where Help finds the user guide: HELP_FILE_PATH in the working folder (the copy the
// launcher and tools/run.sh keep beside the library), else the guide installed with the
// program, opened where it lies: a start from a terminal needs no copy in the user's folders.
struct HelpLocation {
    std::string guide;           // the index Help opens: the working folder's or the installed one
    bool found = false;          // whether either is there; when not, guide is the working folder's
    std::string localGuide;      // the index's absolute path in the working folder
    std::string installedGuide;  // where the installed guide's index lies; "" when the program's place is unknown
};

// workingFolder is the folder the editor runs in, programPath the running program's file.
HelpLocation locateHelp(const std::string& workingFolder, const std::string& programPath);

// A page of the guide, beside its index (guide); page "" is the index itself.
std::string guidePage(const std::string& guide, const std::string& page);

// When the guide is neither in the working folder nor installed: where it was looked for,
// and how to get it.
std::string helpMissingText(const HelpLocation& where);
// When no program could be started to show the guide: the file to open by hand.
std::string helpNotShownText(const std::string& guide);
// When no web browser could be started: the address, so that it can be copied.
std::string homePageNotShownText(const std::string& address);
// When no file manager could be started to show a library folder: the folder to open by hand.
std::string folderNotShownText(const std::string& folder);

}  // namespace tonarix
