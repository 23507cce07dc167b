// The rules of the drag over the instrument's picture, without a window: which
// picture lies under the pointer and takes the dragged data-list entry, and when a
// picture's highlight image is shown or taken away again. The main window keeps one
// PictureState, fills its hit rectangles from the laid-out pictures and swaps the
// bitmaps the state asks for.
#pragma once

#include <array>

#include "app/picture_table.h"
#include "model/controls.h"

namespace tonarix {

// Results of the hit test and markers of the picture state.
constexpr int HIT_NONE = -3;        // no accepting picture under the pointer
constexpr int HOVER_NONE = -1;      // no drag motion seen yet
constexpr int HIGHLIGHT_NONE = -5;  // no highlight image shown

inline bool isPictureIndex(int index) { return index >= 0 && index < CONTROL_COUNT; }

// A picture's rectangle in the main window's client coordinates.
struct HitRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    // Left and top edges belong to the rectangle, right and bottom ones do not.
    bool contains(int x, int y) const {
        return left <= x && x < left + width && top <= y && y < top + height;
    }
};
using HitRects = std::array<HitRect, CONTROL_COUNT>;

// Whether the picture takes the data list's entry at `position` (-1: nothing
// selected) of a data type (a tonarix::FieldMode 1–3): a function by its class, a
// note or program only on F1–F6.
bool pictureAccepts(int pictureIndex, int dataType, int position);

// The picture on notebook page `page` under (x, y) that takes the entry; among
// several, the lowest picture index. HIT_NONE when there is none.
int findPicture(const HitRects& rects, int page, int dataType, int position, int x, int y);

// Which picture controls must change their image after a hit test.
struct ImageSwap {
    int toHighlight = -1;  // picture index that shows its highlight image now, or -1
    int toNormal = -1;     // picture index that shows its normal image again, or -1
};

// The state of the drag over the picture.
struct PictureState {
    HitRects hitRects{};
    int lastHitIndex = -1;                 // result of the previous hit test
    int highlightedIndex = HIGHLIGHT_NONE; // picture whose highlight image is shown
    bool highlightShown = false;
    int hoverIndex = HOVER_NONE;           // hit of the latest drag motion
    int dropIndex = 0;                     // hit at the drop position
    bool dropPending = false;              // the main window holds the drag
    bool dropReady = false;                // one drop may be applied

    // The main window holds the mouse capture for a drag (one pointer, so one
    // flag for the whole program).
    static bool pictureCaptured;

    // The highlight follows a new hit test result, but only when it differs from
    // the previous one: a hit highlights when nothing is highlighted, anything else
    // takes a shown highlight away. So moving straight from one accepting picture
    // onto another only removes the first highlight; the second lights up after
    // the pointer has left it and come back.
    ImageSwap updateHighlight(int result);
    // After computing the rectangles: nothing highlighted, nothing hit.
    void resetHighlight();
};

}  // namespace tonarix
