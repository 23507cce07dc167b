// The main window's shortcuts in one table: the window answers these keys, and the guide
// describes them (a test compares the guide's window page with it).
#pragma once

#include <vector>

namespace tonarix {

enum class WindowCommand { Help, Send, OpenLibraryFolder, Banks, Close, Undo, Redo, Listen };

struct Shortcut {
    const char* keys;  // as the guide and the toolkit write them: "F1", "Ctrl+Shift+Z", "Esc"
    WindowCommand command;
};

// Every shortcut of the main window, each key combination once.
const std::vector<Shortcut>& mainWindowShortcuts();

}  // namespace tonarix
