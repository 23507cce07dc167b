// Names as the library and the command line compare them: file names and device
// names are matched without regard to the case of their ASCII letters (what a user
// types, what a file manager wrote), and other bytes (UTF-8 included) as they are.
#pragma once

#include <string>

namespace tonarix {

std::string lowerAscii(std::string text);

bool endsWith(const std::string& text, const std::string& tail);

// A path as the user would type it, for every message that names a file or a folder:
// the library's doubled separators ("Korvo//syx//a.syx", "Korvo//syx") written once
// ("Korvo/syx/a.syx"). The files themselves keep their paths as they are built.
std::string displayPath(const std::string& path);

}  // namespace tonarix
