// Fixed texts of the main window and its small dialogs that tests and the window
// share: the About text, the help file, the home page, the list items.
#pragma once

#include <string>
#include <vector>

#include "version.h"

namespace tonarix {

// The help pages that lie beside the program, relative to the working directory.
inline constexpr const char* HELP_FILE_PATH = "Korvo/helpfiles/Index.htm";
// The maker's web site.
inline constexpr const char* HOME_PAGE_ADDRESS = HOMEPAGE_URL;

// The name and version ("Tonarix v1.1.0") and 23 spaces, a blank line, the copyright
// line with the licence, a line feed.
std::string aboutText();

// The file-kind choice of the library: 36 spaces before each pattern, so that the
// pattern sits at the right edge of the choice.
std::vector<std::string> fileKindItems();

// The channel box: "01" … "16".
std::vector<std::string> channelItems();

}  // namespace tonarix
