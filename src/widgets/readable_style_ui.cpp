#include "widgets/readable_style_ui.h"

#include <wx/app.h>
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
    wxColour ground, text;
    if (!tonarix::gtkThemeSelection(ground, text)) {
        ground = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
        text = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
    }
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

// The desktop switched its theme or its variant: the rules follow. wxWidgets keeps the
// colours it read until the theme's name changes, and may have read them while the rules
// for the theme before stood (it writes them into the lists' own style, where they would
// outlive the switch). Told the name once more with the new rules in place, it reads them
// again and tells its windows, which work out again the colours they take from the theme
// (the data types' texts). That is told after the switch's own notice has gone round: a
// notice given during it would only start it again, and this with it.
bool retelling = false;

void follow() {
    if (retelling) return;
    apply();
    if (!wxTheApp) return;
    wxTheApp->CallAfter([] {
        retelling = true;
        tonarix::gtkRetellThemeName();
        retelling = false;
    });
}

}  // namespace

void useReadableStyle() {
    static const bool following = tonarix::gtkWhenThemeChanges(follow);
    (void)following;
    apply();
}
