/*
 * Sets a gauge's value, and its range unless negative, then invalidates it.
 */
#include "transfer/gauge_ui.h"

#include <wx/gauge.h>

namespace tonarix {

void showGauge(wxGauge& gauge, int value, int range) {
    if (range >= 0) gauge.SetRange(range);
    gauge.SetValue(value);
    gauge.Refresh();
}

}  // namespace tonarix
