// wx colours through the contrast rules of widgets/contrast.h: a text colour made
// readable on the background a control really shows under the desktop's theme.
#pragma once

#include <wx/colour.h>

class wxWindow;

namespace tonarix {

// `colour`, or the variant of its hue that reaches DRAWN_TEXT_CONTRAST on `background`
// (so that its text reads at 4.5:1 as drawn).
wxColour readableOn(const wxColour& colour, const wxColour& background);

// Black or white for text on a fixed background.
wxColour textColourFor(const wxColour& background);

// The colour `window` paints its client area with, as the theme gives it.
wxColour shownBackground(const wxWindow* window);

}  // namespace tonarix
