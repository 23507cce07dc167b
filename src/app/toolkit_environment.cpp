#include "app/toolkit_environment.h"

#include <cstdlib>

namespace tonarix {

namespace {
constexpr const char* GL_VARIABLE = "GDK_GL";
}

ToolkitWithoutGl::ToolkitWithoutGl() {
    if (std::getenv(GL_VARIABLE)) return;
    setHere_ = ::setenv(GL_VARIABLE, "disable", 0) == 0;
}

ToolkitWithoutGl::~ToolkitWithoutGl() {
    // The toolkit has started a thread or two by now, which read the environment now and
    // then. glibc's unsetenv frees no string; a read at the same instant can at worst
    // miss one variable, once.
    if (setHere_) ::unsetenv(GL_VARIABLE);
}

bool radioDotFromPngKeepsTheLook(const std::string& themeName, int scale) {
    return themeName == "Adwaita" && scale == 1;
}

std::string themeInUse(const char* gtkThemeVariable, const std::string& settingName) {
    if (!gtkThemeVariable || !*gtkThemeVariable) return settingName;
    const std::string theme(gtkThemeVariable);
    return theme.substr(0, theme.find(':'));
}

// The theme's own rule with its SVG left out (the selectors as the theme has them, so that
// this rule takes the place of that one wherever it applies).
const char* const RADIO_DOT_FROM_PNG_CSS =
    "treeview.view radio:checked:selected, radio:checked { -gtk-icon-source: "
    "-gtk-recolor(url(\"resource:///org/gtk/libgtk/theme/Adwaita/assets/bullet-symbolic.symbolic.png\")); }";

}  // namespace tonarix
