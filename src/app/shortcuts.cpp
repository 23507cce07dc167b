#include "app/shortcuts.h"

namespace tonarix {

const std::vector<Shortcut>& mainWindowShortcuts() {
    // Escape and Ctrl+Q close as the close box does (asking about unsaved changes first);
    // redo has both the desktop's usual keys.
    static const std::vector<Shortcut> table = {
        {"F1", WindowCommand::Help},
        {"Ctrl+S", WindowCommand::Send},
        {"Ctrl+O", WindowCommand::OpenLibraryFolder},
        {"Ctrl+B", WindowCommand::Banks},
        {"Esc", WindowCommand::Close},
        {"Ctrl+Q", WindowCommand::Close},
        {"Ctrl+Z", WindowCommand::Undo},
        {"Ctrl+Shift+Z", WindowCommand::Redo},
        {"Ctrl+Y", WindowCommand::Redo},
        {"Ctrl+L", WindowCommand::Listen},
    };
    return table;
}

}  // namespace tonarix
