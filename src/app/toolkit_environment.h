// What the editor tells the toolkit through its environment before it starts.
#pragma once

#include <string>

namespace tonarix {

// The editor draws nothing with OpenGL, yet GTK loads the GL driver when it opens the
// display, only to choose its visuals: with Mesa that is libLLVM and the software
// rasteriser, about 55 MB resident and 90 ms at every start on the development machine,
// more than the whole window costs. GDK_GL=disable tells GDK not to. A value the user
// set (to debug the toolkit, say) is left as it is.
//
// GDK reads the variable once, while the toolkit starts; ours is taken away again when
// this goes, so that programs started from the editor (the browser showing the guide)
// find the environment they were given.
class ToolkitWithoutGl {
public:
    ToolkitWithoutGl();
    ~ToolkitWithoutGl();
    ToolkitWithoutGl(const ToolkitWithoutGl&) = delete;
    ToolkitWithoutGl& operator=(const ToolkitWithoutGl&) = delete;

private:
    bool setHere_ = false;
};

// GTK's built-in theme, Adwaita (light and dark), draws the dot of a checked radio button
// from an SVG picture, with a PNG of the same dot as its fallback: the first radio button
// makes GTK load its SVG reader (librsvg and libxml2, 7.6 MB resident) for a dot of 16
// pixels. At scale 1 the PNG gives the same pixels, so the editor points the theme's rule
// at the PNG; under any other theme, which has its own dot, or at a larger scale, where the
// PNG would be blown up, the theme is left alone. themeName is the theme in use (GTK_THEME's
// name before any ":dark", else the desktop's setting).
bool radioDotFromPngKeepsTheLook(const std::string& themeName, int scale);
// The theme in use as GTK tells it: GTK_THEME when set (without its variant), else settingName.
std::string themeInUse(const char* gtkThemeVariable, const std::string& settingName);
// The style rule that draws the dot from the theme's own PNG.
extern const char* const RADIO_DOT_FROM_PNG_CSS;

}  // namespace tonarix
