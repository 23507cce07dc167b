#include "widgets/readable_selection_ui.h"

#include <wx/settings.h>

#include "widgets/gtk_runtime_ui.h"
#include "widgets/theme_colours_ui.h"

namespace {

void useReadableSelections() {
    // The theme's own colours are read without the rule of the theme before.
    tonarix::gtkSetSelectionColours(wxColour(), wxColour());
    const wxColour ground = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
    if (!ground.IsOk() || !text.IsOk()) return;
    // The ground moves, not the text: white stays white on a darker blue, as the theme meant.
    const wxColour readable = tonarix::readableOn(ground, text);
    if (readable != ground) tonarix::gtkSetSelectionColours(readable, text);
}

}  // namespace

void keepSelectionsReadable() {
    static const bool following = tonarix::gtkWhenThemeChanges(useReadableSelections);
    (void)following;
    useReadableSelections();
}
