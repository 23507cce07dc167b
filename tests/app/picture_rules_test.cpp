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

struct ClassCase {
    const char* number;
    bool continuous;
    bool isSwitch;
};

std::set<int> acceptingPictures(int dataType, const std::string& entry) {
    std::set<int> out;
    for (int i = 0; i < CONTROL_COUNT; ++i)
        if (pictureAccepts(i, dataType, entry)) out.insert(i);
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

TEST(PictureRules, FunctionClassesAtTheirBoundaries) {
    const ClassCase cases[] = {
        {"000", true, true},   {"127", true, true},   {"128", true, false},  {"146", true, false},
        {"148", true, false},  {"149", false, true},  {"150", false, true},  {"153", false, true},
        {"154", true, false},  {"155", false, true},  {"171", false, true},  {"172", true, false},
        // No such function, or no number at all: nothing takes it.
        {"173", false, false}, {"999", false, false}, {"", false, false},    {"12", false, false},
        {"1 2", false, false}, {"C-2", false, false}, {"0000", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(itemIsContinuous(c.number), c.continuous) << '"' << c.number << '"';
        EXPECT_EQ(itemIsSwitch(c.number), c.isSwitch) << '"' << c.number << '"';
    }
    // The classes agree with the model's numeric ones over the whole function table.
    for (int n = 0; n < FUNCTION_COUNT; ++n) {
        const std::string number = functionEntry(n).substr(0, 3);
        EXPECT_EQ(itemIsContinuous(number), isContinuousFunction(n)) << n;
        EXPECT_EQ(itemIsSwitch(number), isSwitchFunction(n)) << n;
    }
}

TEST(PictureRules, WhatEachPictureTakes) {
    const std::set<int> continuous = unite({{0}, range(1, 17), {30, 31, 34}});
    const std::set<int> switches = unite({range(18, 29), {32, 33}});
    const std::set<int> fButtons = range(24, 29);
    struct Case {
        int dataType;
        std::string entry;
        std::set<int> accepted;
    } cases[] = {
        {MODE_CONTROLLER, "147 Master Volume", continuous},
        {MODE_CONTROLLER, "154 Tempo", continuous},
        {MODE_CONTROLLER, "172 Pitch Bend ", continuous},
        {MODE_CONTROLLER, "150 GM ON", switches},
        {MODE_CONTROLLER, "155 Start ", switches},
        {MODE_CONTROLLER, "007 Channel Volume", range(0, 34)},
        {MODE_NOTE, "060 C3", fButtons},
        {MODE_PROGRAM, "001 GrandPno", fButtons},
        // A program or note number read as a function changes nothing: the data
        // type decides.
        {MODE_NOTE, "150 GM ON", fButtons},
        {MODE_CONTROLLER, "", {}},
        {MODE_PLAIN, "007 Channel Volume", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(acceptingPictures(c.dataType, c.entry), c.accepted) << c.dataType << " " << c.entry;
}

TEST(PictureRules, FindPictureOnlyOnTheShownPageAndWithinTheEdges) {
    // Every picture at the same spot, as the notebook pages lie over each other.
    HitRects rects;
    for (auto& r : rects) r = {100, 50, 40, 30};
    struct Case {
        int page;
        int dataType;
        const char* entry;
        int x, y;
        int expected;
    } cases[] = {
        {PAGE_KNOB_SLIDER, MODE_CONTROLLER, "007 Channel Volume", 100, 50, 1},  // top-left corner is in
        {PAGE_KNOB_SLIDER, MODE_CONTROLLER, "007 Channel Volume", 139, 79, 1},
        {PAGE_KNOB_SLIDER, MODE_CONTROLLER, "007 Channel Volume", 140, 60, HIT_NONE},  // right edge is out
        {PAGE_KNOB_SLIDER, MODE_CONTROLLER, "007 Channel Volume", 120, 80, HIT_NONE},  // bottom edge is out
        {PAGE_KNOB_SLIDER, MODE_CONTROLLER, "007 Channel Volume", 99, 60, HIT_NONE},
        {PAGE_KNOB_SLIDER, MODE_CONTROLLER, "150 GM ON", 120, 60, HIT_NONE},
        {PAGE_TRANSPORT_BUTTON, MODE_CONTROLLER, "007 Channel Volume", 120, 60, 18},
        {PAGE_TRANSPORT_BUTTON, MODE_CONTROLLER, "147 Master Volume", 120, 60, HIT_NONE},
        {PAGE_TRANSPORT_BUTTON, MODE_NOTE, "060 C3", 120, 60, 24},
        {PAGE_OTHER, MODE_CONTROLLER, "007 Channel Volume", 120, 60, 0},
        {PAGE_OTHER, MODE_CONTROLLER, "150 GM ON", 120, 60, 32},
        {PAGE_OTHER, MODE_PROGRAM, "001 GrandPno", 120, 60, HIT_NONE},
        {PAGE_KNOB_SLIDER, MODE_NOTE, "060 C3", 120, 60, HIT_NONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(findPicture(rects, c.page, c.dataType, c.entry, c.x, c.y), c.expected)
            << "page " << c.page << " " << c.entry << " at " << c.x << "," << c.y;

    // Zero rectangles (before the window is laid out) contain nothing.
    EXPECT_EQ(findPicture(HitRects{}, PAGE_KNOB_SLIDER, MODE_CONTROLLER, "007 Channel Volume", 0, 0),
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
