/*
 * Decides which picture takes a dragged list entry and which bitmaps must change, without touching
 * a window. findPicture filters by page, rectangle and pictureAccepts, which reads the accept bits
 * of the picture table. Its result goes to updateHighlight, which remembers the last one and
 * returns the swap for the caller to carry out.
 */
#include "app/picture_rules.h"

#include "model/name_tables.h"
#include "model/value_field.h"

namespace tonarix {

bool PictureState::pictureCaptured = false;

namespace {

bool isThreeDigits(const std::string& s) {
    if (s.size() != 3) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

std::string draggedFunctionNumber(int dataType, const std::string& selectedEntry) {
    if (dataType != MODE_CONTROLLER || selectedEntry.size() < 3) return {};
    std::string number = selectedEntry.substr(0, 3);
    return isThreeDigits(number) ? number : std::string();
}

bool itemIsContinuous(const std::string& n) {
    // The digit check comes first because std::stoi throws on text without a number, such as the
    // empty text of a refused entry.
    return isThreeDigits(n) && isContinuousFunction(std::stoi(n));
}

bool itemIsSwitch(const std::string& n) {
    return isThreeDigits(n) && isSwitchFunction(std::stoi(n));
}

bool pictureAccepts(int pictureIndex, int dataType, const std::string& selectedEntry) {
    if (!isPictureIndex(pictureIndex)) return false;
    const unsigned accepts = pictureInfo(pictureIndex).accepts;
    switch (dataType) {
        case MODE_CONTROLLER: {
            const std::string number = draggedFunctionNumber(dataType, selectedEntry);
            return ((accepts & ACCEPTS_CONTINUOUS) && itemIsContinuous(number)) ||
                   ((accepts & ACCEPTS_SWITCH) && itemIsSwitch(number));
        }
        case MODE_NOTE: return (accepts & ACCEPTS_NOTE) != 0;
        case MODE_PROGRAM: return (accepts & ACCEPTS_PROGRAM) != 0;
        default: return false;
    }
}

int findPicture(const HitRects& rects, int page, int dataType, const std::string& selectedEntry,
                int x, int y) {
    for (int i = 0; i < CONTROL_COUNT; ++i) {
        // Rectangles of different pages can overlap in window coordinates, so the page decides
        // before the position does.
        if (pictureInfo(i).page != page) continue;
        if (!rects[static_cast<std::size_t>(i)].contains(x, y)) continue;
        if (pictureAccepts(i, dataType, selectedEntry)) return i;
    }
    return HIT_NONE;
}

ImageSwap PictureState::updateHighlight(int result) {
    ImageSwap swap;
    if (result == lastHitIndex) return swap;
    lastHitIndex = result;
    // Results 1, 2, 2, -3, 2 in turn give: highlight 1, restore 1, nothing, nothing, highlight 2.
    if (isPictureIndex(result) && !highlightShown) {
        swap.toHighlight = result;
        highlightShown = true;
        highlightedIndex = result;
    } else if (isPictureIndex(highlightedIndex) && highlightShown) {
        swap.toNormal = highlightedIndex;
        highlightShown = false;
        highlightedIndex = HIGHLIGHT_NONE;
    }
    return swap;
}

void PictureState::resetHighlight() {
    // Clears the bookkeeping only: no swap is returned, and hitRects keeps its values.
    highlightShown = false;
    lastHitIndex = -1;
    highlightedIndex = HIGHLIGHT_NONE;
}

}  // namespace tonarix
