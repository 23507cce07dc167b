// The picture's rules without a window: function classes, what each picture takes,
// the hit test over rectangles and the highlight rule.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/picture_rules.h"
#include "model/name_tables.h"
#include "model/value_field.h"

using namespace tonarix;

namespace {

std::set<int> acceptingPictures(int dataType, int position) {
    std::set<int> out;
    for (int i = 0; i < CONTROL_COUNT; ++i)
        if (pictureAccepts(i, dataType, position)) out.insert(i);
    return out;
}

std::set<int> range(int first, int last) {
    std::set<int> out;
    for (int i = first; i <= last; ++i) out.insert(i);
    return out;
}

std::set<int> unite(std::initializer_list<std::set<int>> parts) {
    std::set<int> out;
    for (const auto& p : parts) out.insert(p.begin(), p.end());
    return out;
}

}  // namespace

TEST(PictureRules, DataListPositionsAreNumbers) {
    struct Case { int dataType, position, number; } cases[] = {
        {MODE_CONTROLLER, 0, 0},   {MODE_CONTROLLER, 172, 172}, {MODE_CONTROLLER, 173, -1},
        {MODE_NOTE, 0, 0},         {MODE_NOTE, 127, 127},       {MODE_NOTE, 128, -1},
        {MODE_PROGRAM, 0, 1},      {MODE_PROGRAM, 127, 128},    {MODE_PROGRAM, 128, -1},
        {MODE_CONTROLLER, -1, -1}, {MODE_PLAIN, 7, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dataEntryNumber(c.dataType, c.position), c.number) << c.dataType << "/" << c.position;
    // The number is the one the entry's text starts with, in every table.
    for (int type : {MODE_CONTROLLER, MODE_NOTE, MODE_PROGRAM})
        for (int position = 0;; ++position) {
            const int number = dataEntryNumber(type, position);
            if (number < 0) break;
            const std::string& entry = type == MODE_CONTROLLER ? functionEntry(number)
                                       : type == MODE_NOTE     ? noteEntry(number)
                                                               : programEntry(number);
            EXPECT_EQ(std::stoi(entry.substr(0, 3)), number) << entry;
        }
}

TEST(PictureRules, FunctionClassesAtTheirBoundaries) {
    // K1 takes what a continuous control takes, F1 what a switch takes.
    const int k1 = 1, f1 = 24;
    struct Case { int number; bool continuous, isSwitch; } cases[] = {
        {0, true, true},     {127, true, true},   {128, true, false}, {146, true, false},
        {148, true, false},  {149, false, true},  {150, false, true}, {153, false, true},
        {154, true, false},  {155, false, true},  {171, false, true}, {172, true, false},
        {173, false, false}, {-1, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pictureAccepts(k1, MODE_CONTROLLER, c.number), c.continuous) << c.number;
        EXPECT_EQ(pictureAccepts(f1, MODE_CONTROLLER, c.number), c.isSwitch) << c.number;
    }
}

TEST(PictureRules, WhatEachPictureTakes) {
    const std::set<int> continuous = unite({{0}, range(1, 17), {30, 31, 34}});
    const std::set<int> switches = unite({range(18, 29), {32, 33}});
    const std::set<int> fButtons = range(24, 29);
    struct Case {
        int dataType;
        int position;
        std::set<int> accepted;
    } cases[] = {
        {MODE_CONTROLLER, 147, continuous},  // Master Volume
        {MODE_CONTROLLER, 154, continuous},  // Tempo
        {MODE_CONTROLLER, 172, continuous},  // Pitch Bend
        {MODE_CONTROLLER, 150, switches},    // GM ON
        {MODE_CONTROLLER, 155, switches},    // Start
        {MODE_CONTROLLER, 7, range(0, 34)},  // Channel Volume
        {MODE_NOTE, 60, fButtons},
        {MODE_PROGRAM, 0, fButtons},
        // A note or program position that would be a switch function changes
        // nothing: the data type decides.
        {MODE_NOTE, 127, fButtons},
        {MODE_PROGRAM, 150, fButtons},
        {MODE_CONTROLLER, -1, {}},
        {MODE_CONTROLLER, 173, {}},
        {MODE_PLAIN, 7, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(acceptingPictures(c.dataType, c.position), c.accepted) << c.dataType << " " << c.position;
}

TEST(PictureRules, FindPictureOnlyOnTheShownPageAndWithinTheEdges) {
    // Every picture at the same spot, as the notebook pages lie over each other.
    HitRects rects;
    for (auto& r : rects) r = {100, 50, 40, 30};
    struct Case {
        int page;
        int dataType;
        int position;
        int x, y;
        int expected;
    } cases[] = {
        {PAGE_KNOB_SLIDER, MODE_CONTROLLER, 7, 100, 50, 1},  // top-left corner is in
        {PAGE_KNOB_SLIDER, MODE_CONTROLLER, 7, 139, 79, 1},
        {PAGE_KNOB_SLIDER, MODE_CONTROLLER, 7, 140, 60, HIT_NONE},  // right edge is out
        {PAGE_KNOB_SLIDER, MODE_CONTROLLER, 7, 120, 80, HIT_NONE},  // bottom edge is out
        {PAGE_KNOB_SLIDER, MODE_CONTROLLER, 7, 99, 60, HIT_NONE},
        {PAGE_KNOB_SLIDER, MODE_CONTROLLER, 150, 120, 60, HIT_NONE},
        {PAGE_TRANSPORT_BUTTON, MODE_CONTROLLER, 7, 120, 60, 18},
        {PAGE_TRANSPORT_BUTTON, MODE_CONTROLLER, 147, 120, 60, HIT_NONE},
        {PAGE_TRANSPORT_BUTTON, MODE_NOTE, 60, 120, 60, 24},
        {PAGE_OTHER, MODE_CONTROLLER, 7, 120, 60, 0},
        {PAGE_OTHER, MODE_CONTROLLER, 150, 120, 60, 32},
        {PAGE_OTHER, MODE_PROGRAM, 0, 120, 60, HIT_NONE},
        {PAGE_KNOB_SLIDER, MODE_NOTE, 60, 120, 60, HIT_NONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(findPicture(rects, c.page, c.dataType, c.position, c.x, c.y), c.expected)
            << "page " << c.page << " " << c.position << " at " << c.x << "," << c.y;

    // Zero rectangles (before the window is laid out) contain nothing.
    EXPECT_EQ(findPicture(HitRects{}, PAGE_KNOB_SLIDER, MODE_CONTROLLER, 7, 0, 0),
              HIT_NONE);
}

TEST(PictureRules, HighlightFollowsOnlyChangedResults) {
    struct Step {
        int result;
        int toHighlight;
        int toNormal;
        bool shown;
    };
    // Onto K4, still on it, straight onto K5 (only K4 goes dark), off, back onto
    // K5, off, onto K5 once more: each return lights it again.
    const std::vector<Step> steps = {
        {HIT_NONE, -1, -1, false}, {4, 4, -1, true},         {4, -1, -1, true},
        {5, -1, 4, false},         {HIT_NONE, -1, -1, false}, {5, 5, -1, true},
        {HIT_NONE, -1, 5, false},  {5, 5, -1, true},
    };
    PictureState state;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const ImageSwap swap = state.updateHighlight(steps[i].result);
        EXPECT_EQ(swap.toHighlight, steps[i].toHighlight) << "step " << i;
        EXPECT_EQ(swap.toNormal, steps[i].toNormal) << "step " << i;
        EXPECT_EQ(state.lastHitIndex, steps[i].result) << "step " << i;
        EXPECT_EQ(state.highlightShown, steps[i].shown) << "step " << i;
    }
    EXPECT_EQ(state.highlightedIndex, 5);

    state.resetHighlight();
    EXPECT_FALSE(state.highlightShown);
    EXPECT_EQ(state.lastHitIndex, -1);
    EXPECT_EQ(state.highlightedIndex, HIGHLIGHT_NONE);
}

TEST(PictureRules, StartsWithNothingHighlightedOrDropped) {
    PictureState state;
    EXPECT_EQ(state.lastHitIndex, -1);
    EXPECT_EQ(state.highlightedIndex, -5);
    EXPECT_FALSE(state.highlightShown);
    EXPECT_EQ(state.hoverIndex, -1);
    EXPECT_EQ(state.dropIndex, 0);
    EXPECT_FALSE(state.dropPending);
    EXPECT_FALSE(state.dropReady);
    EXPECT_FALSE(PictureState::pictureCaptured);
}
