// The program's own pictures of the instrument's controls as cairo surfaces, decoded from
// the embedded XPM pictures without the toolkit, for the sheet.
#pragma once

#include <cairo.h>

namespace tonarix {

struct SheetPictureSurface {
    cairo_surface_t* surface = nullptr;  // owned by the cache, alive until the program ends
    int width = 0;
    int height = 0;
};

// The picture of a control (control order), or nullptr when it cannot be decoded.
const SheetPictureSurface* sheetPictureOf(int control);

}  // namespace tonarix
