#include "widgets/late_value_field.h"

#include <gtest/gtest.h>

using namespace tonarix;

namespace {

// Before its window is there, the field keeps what it is shown, as a field on screen
// would; attached, it shows and reads only the window's field, which takes over the mode
// and the note and keeps its text until the owner shows the model in it.
TEST(LateValueField, KeepsWhatItIsShownUntilAttachedThenGoesToTheAttachedField) {
    LateValueField late;
    EXPECT_FALSE(late.attached());
    late.setMode(MODE_NOTE);
    late.setNoteNumber(61);
    late.setDisplayValue("01/C#4");
    ValueFieldCore same;
    same.setDisplayValue("01/C#4");
    EXPECT_EQ(late.text(), same.text());
    EXPECT_EQ(late.mode(), MODE_NOTE);
    EXPECT_EQ(late.noteNumber(), 61);

    ValueFieldCore shown;
    late.attach(shown);
    EXPECT_TRUE(late.attached());
    EXPECT_NE(late.text(), same.text());
    EXPECT_EQ(shown.mode(), MODE_NOTE);
    EXPECT_EQ(shown.noteNumber(), 61);
    late.setMode(MODE_CONTROLLER);
    late.setDisplayValue("16/074 ");
    EXPECT_EQ(shown.text().substr(0, 6), "16/074");
    EXPECT_EQ(shown.mode(), MODE_CONTROLLER);
    late.clearField();
    EXPECT_EQ(late.text(), shown.text());
    // Attached once: another field does not take its place.
    ValueFieldCore other;
    late.attach(other);
    late.setDisplayValue("02/001");
    EXPECT_EQ(shown.text().substr(0, 6), "02/001");
    EXPECT_NE(other.text().substr(0, 6), "02/001");
}

}  // namespace
