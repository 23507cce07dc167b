#include "app/toolkit_environment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

std::optional<std::string> glVariable() {
    const char* value = std::getenv("GDK_GL");
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// Programs the editor starts later (the browser with the guide) must not inherit the
// setting, and a value the user chose must reach the toolkit untouched.
TEST(ToolkitWithoutGl, SetsTheVariableOnlyWhileTheToolkitStartsAndKeepsTheUsersOwn) {
    ::unsetenv("GDK_GL");
    {
        const tonarix::ToolkitWithoutGl withoutGl;
        EXPECT_EQ(glVariable(), "disable");
    }
    EXPECT_EQ(glVariable(), std::nullopt);

    ::setenv("GDK_GL", "always", 1);
    {
        const tonarix::ToolkitWithoutGl withoutGl;
        EXPECT_EQ(glVariable(), "always");
    }
    EXPECT_EQ(glVariable(), "always");
    ::unsetenv("GDK_GL");
}

}  // namespace
