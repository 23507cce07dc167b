// The main window's fixed texts and its picture table, without a display.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/app_texts.h"
#include "app/ids.h"
#include "app/picture_table.h"
#include "model/controls.h"
#include "version.h"

using namespace tonarix;

TEST(AppTexts, AboutTextIsNameVersionBlankLineCopyrightAndLicence) {
    const std::string text = aboutText();
    // The first line feed ends the version line and the second makes the blank line; the 23 spaces
    // before them are part of the expected text.
    const std::string head = "Tonarix v" + std::string(VERSION) + std::string(23, ' ') + "\n\n";
    ASSERT_EQ(text.substr(0, head.size()), head);
    const std::string rest = text.substr(head.size());
    // One copyright line, ended by the final line feed.
    ASSERT_FALSE(rest.empty());
    // back() needs a non-empty string, so the check before it has to be the fatal kind.
    EXPECT_EQ(rest.back(), '\n');
    EXPECT_EQ(rest.find('\n'), rest.size() - 1);
    EXPECT_NE(rest.find("Copyright"), std::string::npos);
    EXPECT_NE(rest.find("MIT licence"), std::string::npos);
}

TEST(AppTexts, ListItems) {
    const auto kinds = fileKindItems();
    // Fatal, because the entries are indexed right after it.
    ASSERT_EQ(kinds.size(), 2u);
    EXPECT_EQ(kinds[0], std::string(36, ' ') + "*.syx");
    EXPECT_EQ(kinds[1], std::string(36, ' ') + "*.bin");

    const auto channels = channelItems();
    ASSERT_EQ(channels.size(), 16u);
    EXPECT_EQ(channels.front(), "01");
    // The text is the index plus one, padded to two digits: index 8 gives "09".
    EXPECT_EQ(channels[8], "09");
    EXPECT_EQ(channels.back(), "16");
}

// Each picture sits on the page of its control's group, shows that group's drawing
// and takes what that kind of control can send.
TEST(PictureTable, AgreesWithTheControlsItShows) {
    struct Expect {
        PicturePage page;
        std::string imagePrefix;
        int width, height;
        unsigned accepts;
    };
    // Both sets fill up over the whole loop, so that duplicates among different pictures show.
    std::set<int> ownIds;
    std::set<int> controls;
    for (int p = 0; p < CONTROL_COUNT; ++p) {
        const PictureInfo& info = pictureInfo(p);
        SCOPED_TRACE("picture " + std::to_string(p));
        EXPECT_EQ(info.pictureIndex, p);
        const int control = controlForPictureIndex(p);
        // A negative result must not reach controlInfo(), so this ends the test instead of going
        // on to the next picture.
        ASSERT_GE(control, 0);
        controls.insert(control);
        const ControlInfo& c = controlInfo(control);
        const std::string label = c.label;

        Expect e{};
        switch (c.group) {
            case ControlGroup::Knob: e = {PAGE_KNOB_SLIDER, "K-", 40, 40, ACCEPTS_CONTINUOUS}; break;
            case ControlGroup::Slider: e = {PAGE_KNOB_SLIDER, "S-", 40, 50, ACCEPTS_CONTINUOUS}; break;
            case ControlGroup::Transport:
                // The label is part of the prefix, so each transport button needs drawings named
                // after it.
                e = {PAGE_TRANSPORT_BUTTON, "T-" + label + "-", 40, 30, ACCEPTS_SWITCH};
                break;
            case ControlGroup::Button:
                e = {PAGE_TRANSPORT_BUTTON, "F-", 40, 23, ACCEPTS_SWITCH | ACCEPTS_NOTE | ACCEPTS_PROGRAM};
                break;
            case ControlGroup::Other:
                // This group mixes shapes and accepted kinds, so the label decides; a label not
                // named here falls to the "KB-" case.
                if (label == "Pitch Bend" || label == "Modulation")
                    e = {PAGE_OTHER, "W-", 26, 84, ACCEPTS_CONTINUOUS};
                else if (label == "B.C")
                    e = {PAGE_OTHER, "BC-", 40, 40, ACCEPTS_CONTINUOUS};
                else if (label == "Pedal A")
                    e = {PAGE_OTHER, "P1-", 40, 40, ACCEPTS_SWITCH};
                else if (label == "Pedal B")
                    e = {PAGE_OTHER, "P2-", 40, 40, ACCEPTS_SWITCH};
                else
                    e = {PAGE_OTHER, "KB-", 40, 40, ACCEPTS_CONTINUOUS};
                break;
        }
        EXPECT_EQ(info.page, e.page);
        // rfind() from position 0 matches only at the start: a knob's normal image must begin with
        // "K-A.". The highlight check leaves out the dot, so "K-B1.gif" passes.
        EXPECT_EQ(std::string(info.normalImage).rfind(e.imagePrefix + "A.", 0), 0u) << info.normalImage;
        EXPECT_EQ(std::string(info.highlightImage).rfind(e.imagePrefix + "B", 0), 0u) << info.highlightImage;
        EXPECT_EQ(info.width, e.width);
        EXPECT_EQ(info.height, e.height);
        EXPECT_EQ(info.accepts, e.accepts);

        // Knobs, sliders and F-buttons have ids of their own, all different.
        const bool hasOwnId = c.group == ControlGroup::Knob || c.group == ControlGroup::Slider ||
                              c.group == ControlGroup::Button;
        EXPECT_EQ(info.pictureId != PICTURE_ID_NONE, hasOwnId);
        if (hasOwnId) {
            // insert() reports false for an id already in the set, which catches two pictures
            // sharing one.
            EXPECT_TRUE(ownIds.insert(info.pictureId).second) << info.pictureId;
        }
    }
    // CONTROL_COUNT pictures giving as many distinct controls means that no two pictures lead to
    // the same control.
    EXPECT_EQ(controls.size(), static_cast<std::size_t>(CONTROL_COUNT));
    EXPECT_TRUE(ownIds.count(ID_K1_IMAGE) && ownIds.count(ID_S9_IMAGE) && ownIds.count(ID_F6_IMAGE));
}
