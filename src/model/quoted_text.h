// How every message names a file, a folder, a port or any other text the user gave:
// one rule for the command line and the editor's boxes, so that a name holding a line
// end, an escape sequence or a quote can neither split a message nor drive a terminal.
#pragma once

#include <string>

namespace tonarix {

// In double quotes, with line ends, tabs, other control characters, DEL, quotes and
// backslashes escaped C-style ("a\nb.syx" -> "\"a\\nb.syx\""). Other bytes (UTF-8
// included) stay as they are.
std::string quotedText(const std::string& text);

// As a one-line verdict heads a file: the name bare when it is plain, else quoted as
// above ("bank1.syx", "\"a\\nb.syx\"").
std::string shownPath(const std::string& path);

}  // namespace tonarix
