// Touch-to-verify without a window: a stream for a known setting checks the expected
// controls, a foreign message is "not in this setting", and learn steps through matches.
#include <gtest/gtest.h>

#include "app/touch_check.h"

namespace tonarix {
namespace {

using std::chrono::milliseconds;

HeardMessage cc(int channel, int number, int value) {
    HeardMessage m;
    m.kind = HeardKind::ControlChange;
    m.channel = channel;
    m.number = number;
    m.value = value;
    return m;
}

DeviceSetting knownSetting() {
    DeviceSetting s;
    for (int c = 0; c < CONTROL_COUNT; ++c)
        for (int layer = 1; layer <= (isLayered(c) ? LAYER_COUNT : 1); ++layer)
            s.at(c, layer) = Assignment{KIND_CONTROLLER, 16, 90, 0};  // nobody plays CC 90 on 16 here
    s.at(3, 1) = Assignment{KIND_CONTROLLER, 3, 7, 0};  // K4: CC 7 on channel 3, layers 1 and 2
    s.at(3, 2) = Assignment{KIND_CONTROLLER, 3, 7, 0};
    s.at(14, 3) = Assignment{KIND_CONTROLLER, 1, 20, 0};  // S1 layer 3: CC 20
    return s;
}

TEST(TouchCheck, AStreamForAKnownSettingChecksTheControlsThatSendIt) {
    TouchCheck check;
    check.showSetting(knownSetting());
    const Touch k4 = check.hear(cc(3, 7, 64), milliseconds(0));
    EXPECT_EQ(k4.verdict, TouchVerdict::Matched);
    EXPECT_EQ(touchNote(k4), "K4 \u00b7 layers 1, 2 \u00b7 CC 7 = 64");
    for (int v = 65; v < 80; ++v) check.hear(cc(3, 7, v), milliseconds(v));
    const Touch s1 = check.hear(cc(1, 20, 5), milliseconds(100));
    EXPECT_EQ(touchNote(s1), "S1 \u00b7 layer 3 \u00b7 CC 20 = 5");
    EXPECT_TRUE(check.checked(3));
    EXPECT_TRUE(check.checked(14));
    EXPECT_EQ(check.summary(), "2 of 35 controls checked");

    const Touch foreign = check.hear(cc(3, 8, 1), milliseconds(200));
    EXPECT_EQ(foreign.verdict, TouchVerdict::NotInSetting);
    EXPECT_EQ(touchNote(foreign), "CC 8 = 1 \u00b7 channel 3 \u00b7 not in this setting");
    check.hear(cc(3, 8, 2), milliseconds(210));
    HeardMessage key;
    key.kind = HeardKind::NoteOn;
    key.channel = 1;
    key.number = 60;
    key.value = 100;
    EXPECT_EQ(check.hear(key, milliseconds(300)).verdict, TouchVerdict::Keys) << "the keys are no control";
    EXPECT_EQ(check.summary(), "2 of 35 controls checked, 1 sends something else");

    // An edit of K4 takes its mark away; the others keep theirs. A Load or Default resets all.
    DeviceSetting edited = knownSetting();
    edited.at(3, 2) = Assignment{KIND_CONTROLLER, 3, 8, 0};
    check.showSetting(edited);
    EXPECT_FALSE(check.checked(3));
    EXPECT_TRUE(check.checked(14));
    EXPECT_EQ(check.summary(), "1 of 35 controls checked") << "CC 8 is now in the setting";
    check.reset();
    EXPECT_EQ(check.summary(), "0 of 35 controls checked");
}

TEST(TouchCheck, LearnGoesToTheFirstMatchAndASecondTouchToTheNext) {
    TouchCheck check;
    check.showSetting(knownSetting());
    const auto touch = [&](int at) { return check.learnTarget(check.hear(cc(3, 7, 1), milliseconds(at))); };
    EXPECT_EQ(touch(0), (ControlLayer{3, 1}));
    // Turning on: the same touch, the same field.
    EXPECT_EQ(touch(50), (ControlLayer{3, 1}));
    EXPECT_EQ(touch(100), (ControlLayer{3, 1}));
    // After a pause, a second touch of the same control.
    EXPECT_EQ(touch(1000), (ControlLayer{3, 2}));
    EXPECT_EQ(touch(2000), (ControlLayer{3, 1})) << "round again";
    EXPECT_FALSE(check.learnTarget(check.hear(cc(9, 9, 9), milliseconds(3000)))) << "nothing to select";
}

}  // namespace
}  // namespace tonarix
