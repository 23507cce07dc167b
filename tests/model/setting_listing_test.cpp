// Two settings compared control by control and layer by layer, in the words of the listing.
#include "model/setting_listing.h"

#include <gtest/gtest.h>

#include "model/controls.h"
#include "model/note_names.h"

using namespace tonarix;

TEST(SettingCompare, ListsEachDifferingAssignmentOnce) {
    const DeviceSetting a = startupDefaultSetting();
    EXPECT_TRUE(compareSettings(a, a).empty());
    EXPECT_EQ(differenceListing({}), "identical\n");

    DeviceSetting b = a;
    b.at(FIRST_BUTTON, 1) = {KIND_NOTE, 2, 60, 0};  // F1, layer 1
    b.at(FIRST_KNOB, 3).channel = CHANNEL_NONE;     // K1, layer 3
    b.at(FIRST_TRANSPORT, 1).reserved = 5;          // RTZ: only a stored byte differs
    const auto differences = compareSettings(a, b);
    ASSERT_EQ(differences.size(), 3u);
    EXPECT_EQ(differenceListing(differences),
              "< K1\t3\tController\t09\t10\t010 Pan\n"
              "> K1\t3\tController\t--\t10\t010 Pan\n"
              "< F1\t1\tProgram\t01\t1\t001 GrandPno\n"
              "> F1\t1\tNote\t02\t60\t" + noteName(60) + "\n" +
              "< RTZ\t-\tController\t01\t115\t115 Undefined\tkind 1, reserved 0\n"
              "> RTZ\t-\tController\t01\t115\t115 Undefined\tkind 1, reserved 5\n");
    // The lines are those of the whole listing.
    EXPECT_NE(settingListing(b).find(differences[1].second + "\n"), std::string::npos);
}
