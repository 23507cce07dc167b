// Names as the library and the command line compare them: file names and device
// names are matched without regard to the case of their ASCII letters (what a user
// types, what a file manager wrote), and other bytes (UTF-8 included) as they are.
#pragma once

#include <string>

namespace tonarix {

std::string lowerAscii(std::string text);

bool endsWith(const std::string& text, const std::string& tail);

}  // namespace tonarix
