// The desktop's opener for the windows: hands a file, a folder or an address to it
// without waiting, and tells the user `failure` when it is missing or ends in failure.
#pragma once

#include <string>

class wxString;

// Tells the user that something could not be opened, in a message box of its own.
void tellNotOpened(const wxString& text);
void openWithDesktop(const std::string& target, const std::string& failure);
