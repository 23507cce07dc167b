// Setting a gauge so that the screen shows it.
#pragma once

class wxGauge;

namespace tonarix {

// Sets the gauge's range (when given) and value and has it drawn with them at the next
// frame. GTK 3 lays a progress bar out anew when its value changes; a wxWindow::Update()
// right after the change paints it at once with the old layout, uses up the redraw, and
// leaves the bar as it was (an empty gauge after a complete dump). So the gauge is only
// marked for redrawing; the next frame lays it out and then paints it.
void showGauge(wxGauge& gauge, int value, int range = -1);

}  // namespace tonarix
