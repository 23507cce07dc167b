// The 35 pictures of the instrument in the main window's notebook, by picture
// index (0–34, the numbering of the picture and the drop; controls.h maps it to
// the setting's control order): on which page each one sits, the id of its
// picture control, its normal and highlight image, and what may be dropped on it.
#pragma once

#include "model/controls.h"

namespace tonarix {

// Pages of the picture notebook, in the order they are added.
enum PicturePage : int {
    PAGE_KNOB_SLIDER = 0,
    PAGE_TRANSPORT_BUTTON = 1,
    PAGE_OTHER = 2,
};
constexpr int PICTURE_PAGE_COUNT = 3;

// What kinds of data-list entry a control takes (bit set).
enum PictureAccepts : unsigned {
    ACCEPTS_CONTINUOUS = 1u << 0,  // a function that turns a value up and down
    ACCEPTS_SWITCH = 1u << 1,      // a function that fires on press
    ACCEPTS_NOTE = 1u << 2,
    ACCEPTS_PROGRAM = 1u << 3,
};

// A picture control with no id of its own is created with wxID_STATIC.
constexpr int PICTURE_ID_NONE = 0;

struct PictureInfo {
    int pictureIndex;
    PicturePage page;
    int pictureId;               // control id, or PICTURE_ID_NONE
    const char* normalImage;     // name for GetBitmapResource
    const char* highlightImage;  // the same drawing, lighter
    int width;                   // pixel size of both images
    int height;
    unsigned accepts;            // PictureAccepts bits
};

// pictureIndex 0–34; out-of-range values are a programming error.
const PictureInfo& pictureInfo(int pictureIndex);

// The name shown above a picture ("K1", "B.C", "Pitch Bend", ...).
inline const char* pictureLabel(int pictureIndex) {
    return controlInfo(controlForPictureIndex(pictureIndex)).label;
}

}  // namespace tonarix
