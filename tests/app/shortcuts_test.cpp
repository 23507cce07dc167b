// The main window's shortcut table: one command per key combination, a key for every
// command, and the names the toolkit reads (modifiers first, in the order Ctrl, Shift).
#include "app/shortcuts.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

using namespace tonarix;

TEST(Shortcuts, EachCombinationOnceEveryCommandReachable) {
    std::set<std::string> keys;
    std::set<WindowCommand> commands;
    static const std::regex written(R"re(^(Ctrl\+)?(Shift\+)?([A-Z]|F[0-9]+|Esc)$)re");
    for (const Shortcut& shortcut : mainWindowShortcuts()) {
        EXPECT_TRUE(keys.insert(shortcut.keys).second) << shortcut.keys << " twice";
        EXPECT_TRUE(std::regex_match(std::string(shortcut.keys), written)) << shortcut.keys;
        commands.insert(shortcut.command);
    }
    for (WindowCommand c : {WindowCommand::Help, WindowCommand::Send, WindowCommand::OpenLibraryFolder,
                            WindowCommand::Banks, WindowCommand::Close, WindowCommand::Undo, WindowCommand::Redo,
                            WindowCommand::Listen})
        EXPECT_TRUE(commands.count(c)) << "a command without a key";
}
