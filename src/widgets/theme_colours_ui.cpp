#include "widgets/theme_colours_ui.h"

#include <wx/window.h>

#include "widgets/contrast.h"

namespace tonarix {

namespace {

Rgb toRgb(const wxColour& c) { return {c.Red(), c.Green(), c.Blue()}; }
wxColour toColour(Rgb c) { return wxColour(c.r, c.g, c.b); }

}  // namespace

wxColour readableOn(const wxColour& colour, const wxColour& background) {
    if (!colour.IsOk() || !background.IsOk()) return colour;
    return toColour(readableVariant(toRgb(colour), toRgb(background), DRAWN_TEXT_CONTRAST));
}

wxColour textColourFor(const wxColour& background) {
    return background.IsOk() ? toColour(textColourOn(toRgb(background))) : *wxBLACK;
}

wxColour shownBackground(const wxWindow* window) {
    // Without a colour of its own a control reports the theme's default for its kind.
    return window ? window->GetBackgroundColour() : wxColour();
}

}  // namespace tonarix
