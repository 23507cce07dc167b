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

// The radio button's dot is drawn from the theme's PNG only where that PNG is the dot
// the theme would draw: Adwaita, light or dark, at scale 1.
TEST(RadioDot, OnlyUnderTheBuiltInThemeAtScaleOne) {
    const struct {
        const char* gtkTheme;  // GTK_THEME, nullptr when unset
        const char* setting;   // the desktop's gtk-theme-name
        int scale;
        bool fromPng;
    } cases[] = {
        {nullptr, "Adwaita", 1, true},
        {"Adwaita:dark", "Adwaita", 1, true},
        {"Adwaita", "Breeze", 1, true},
        {"", "Adwaita", 1, true},
        {nullptr, "Adwaita", 2, false},
        {"HighContrast", "Adwaita", 1, false},
        {nullptr, "Breeze", 1, false},
        {nullptr, "Adwaita-dark", 1, false},
        {nullptr, "", 1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tonarix::radioDotFromPngKeepsTheLook(tonarix::themeInUse(c.gtkTheme, c.setting), c.scale), c.fromPng)
            << (c.gtkTheme ? c.gtkTheme : "(unset)") << " / " << c.setting << " / " << c.scale;
}
