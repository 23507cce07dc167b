/*
 * Decides which picture takes a dragged entry and which images must change for it. findPicture
 * narrows the pictures by page, rectangle and pictureAccepts; its result goes to updateHighlight,
 * which remembers the last hit and returns the swaps for the caller to carry out.
 */
#include "app/picture_rules.h"

#include "model/name_tables.h"
#include "model/value_field.h"

namespace tonarix {

bool PictureState::pictureCaptured = false;

bool pictureAccepts(int pictureIndex, int dataType, int position) {
    if (!isPictureIndex(pictureIndex)) return false;
    const unsigned accepts = pictureInfo(pictureIndex).accepts;
    switch (dataType) {
        case MODE_CONTROLLER: {
            // A negative number means no usable entry, and no picture takes it.
            const int number = dataEntryNumber(dataType, position);
            return number >= 0 && (((accepts & ACCEPTS_CONTINUOUS) && isContinuousFunction(number)) ||
                                   ((accepts & ACCEPTS_SWITCH) && isSwitchFunction(number)));
        }
        case MODE_NOTE: return (accepts & ACCEPTS_NOTE) != 0;
        case MODE_PROGRAM: return (accepts & ACCEPTS_PROGRAM) != 0;
        default: return false;
    }
}

int findPicture(const HitRects& rects, int page, int dataType, int position, int x, int y) {
    for (int i = 0; i < CONTROL_COUNT; ++i) {
        if (pictureInfo(i).page != page) continue;
        // A picture that refuses the entry does not end the search. Rectangles not yet filled in
        // have width 0 and contain no point.
        if (!rects[static_cast<std::size_t>(i)].contains(x, y)) continue;
        if (pictureAccepts(i, dataType, position)) return i;
    }
    return HIT_NONE;
}

ImageSwap PictureState::updateHighlight(int result) {
    ImageSwap swap;
    if (result == lastHitIndex) return swap;
    lastHitIndex = result;
    if (isPictureIndex(result) && !highlightShown) {
        swap.toHighlight = result;
        highlightShown = true;
        highlightedIndex = result;
    } else if (isPictureIndex(highlightedIndex) && highlightShown) {
        // Going from picture 3 straight to 4 returns toNormal 3 and stores 4 as the last hit, so
        // further motion on 4 changes nothing.
        swap.toNormal = highlightedIndex;
        highlightShown = false;
        highlightedIndex = HIGHLIGHT_NONE;
    }
    return swap;
}

void PictureState::resetHighlight() {
    highlightShown = false;
    // -1 is neither a picture index nor HIT_NONE, so the next hit test always counts as a change.
    lastHitIndex = -1;
    highlightedIndex = HIGHLIGHT_NONE;
}

}  // namespace tonarix
