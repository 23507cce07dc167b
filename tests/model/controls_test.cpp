/*
 * Checks the control table from two sides: the conversions between control index, picture index
 * and value field id must agree with each other, and the first index of each group must lead to
 * the label expected there.
 */
#include "model/controls.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace tonarix;

TEST(Controls, PictureIndexMapsBothWays) {
    std::set<int> seen;
    for (int c = 0; c < CONTROL_COUNT; ++c) {
        const int p = pictureIndexForControl(c);
        EXPECT_EQ(controlForPictureIndex(p), c);
        seen.insert(p);
    }
    // The set drops duplicates, so a size of 35 means that 35 controls gave 35 different picture
    // indices.
    EXPECT_EQ(seen.size(), 35u);
    // Picture indices run from 0 to 34. The values just outside that range give -1 and no control.
    EXPECT_EQ(controlForPictureIndex(-1), -1);
    EXPECT_EQ(controlForPictureIndex(35), -1);

    struct Case { int picture; const char* label; int fieldId; };
    const Case cases[] = {
        {0, "B.C", 10158},   {1, "K1", 10046},       {8, "K8", 10053},     {9, "S1", 10134},
        {17, "S9", 10023},   {18, "RTZ", 10010},     {23, "PLAY", 10081},  {24, "F1", 10022},
        {25, "F2", 10029},   {29, "F6", 10025},      {30, "Pitch Bend", 10163},
        {31, "Modulation", 10164}, {32, "Pedal A", 10150}, {33, "Pedal B", 10151}, {34, "Touch", 10036},
    };
    for (const auto& k : cases) {
        const ControlInfo& info = controlInfo(controlForPictureIndex(k.picture));
        EXPECT_EQ(std::string(info.label), k.label);
        EXPECT_EQ(info.valueFieldId, k.fieldId) << k.label;
        // Both routes must end at the same control: field id 10053 and picture index 8 each lead
        // to the one labelled K8.
        EXPECT_EQ(controlForValueFieldId(k.fieldId), controlForPictureIndex(k.picture));
    }
    EXPECT_EQ(controlForValueFieldId(1), -1);
}

TEST(Controls, GroupsFollowControlOrder) {
    EXPECT_EQ(std::string(controlInfo(FIRST_KNOB).label), "K1");
    EXPECT_EQ(std::string(controlInfo(FIRST_BUTTON).label), "F1");
    EXPECT_EQ(std::string(controlInfo(FIRST_SLIDER).label), "S1");
    EXPECT_EQ(std::string(controlInfo(FIRST_TRANSPORT).label), "RTZ");
    EXPECT_EQ(std::string(controlInfo(FIRST_OTHER + OTHER_BREATH).label), "B.C");
    EXPECT_EQ(std::string(controlInfo(CONTROL_COUNT - 1).label), "Touch");
    // Offset 8 is S9, the last slider, so the layered range has to reach the end of its group.
    EXPECT_TRUE(isLayered(FIRST_SLIDER + 8));
    EXPECT_FALSE(isLayered(FIRST_TRANSPORT));
    EXPECT_TRUE(isButton(FIRST_BUTTON + 5));
    EXPECT_FALSE(isButton(FIRST_SLIDER));
}
