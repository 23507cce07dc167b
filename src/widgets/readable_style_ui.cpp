#include "widgets/readable_style_ui.h"

#include <wx/settings.h>
#include <wx/string.h>

#include "widgets/gtk_runtime_ui.h"
#include "widgets/theme_colours_ui.h"

namespace {

// A shortcut keeps most of its item's colour: still set apart, and read as the item is.
constexpr const char* READABLE_SHORTCUTS = "menu menuitem accelerator, .menu menuitem accelerator "
                                           "{ color: alpha(currentColor, 0.8); }\n";

void apply() {
    // The theme's own colours are read without the rules given for the theme before.
    tonarix::gtkSetProgramStyle(wxString());
    wxString css = READABLE_SHORTCUTS;
    const wxColour ground = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
    // The ground moves, not the text: white stays white on a darker blue, as the theme meant.
    const wxColour readable = ground.IsOk() && text.IsOk() ? tonarix::readableOn(ground, text) : ground;
    if (readable != ground) {
        // Rows, text and menu items: every node the theme marks as selected or highlighted.
        css += wxString::Format(
            "*:selected, selection, menu menuitem:hover, .menu menuitem:hover, menubar > menuitem:hover "
            "{ background-color: %s; background-image: none; color: %s; }\n",
            readable.GetAsString(wxC2S_HTML_SYNTAX), text.GetAsString(wxC2S_HTML_SYNTAX));
    }
    tonarix::gtkSetProgramStyle(css);
}

}  // namespace

void useReadableStyle() {
    static const bool following = tonarix::gtkWhenThemeChanges(apply);
    (void)following;
    apply();
}
