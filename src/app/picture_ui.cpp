// The picture of the instrument in the main window: which control lies under the
// pointer, the highlight of a control that accepts the dragged entry, and the drag
// from the data list onto a control.
#include "app/tonarix_ui.h"

using namespace tonarix;

void Tonarix::buildPictureTables() {
    pictureBitmaps = pictureControls;
    currentDataType = MODE_CONTROLLER;
}

void Tonarix::computeHitRects() {}

void Tonarix::onLeftUp(wxMouseEvent& event) { event.Skip(); }
void Tonarix::onMotion(wxMouseEvent& event) { event.Skip(); }
void Tonarix::onSetCursor(wxSetCursorEvent& event) { event.Skip(); }
