// The test double of the value field must follow the field's text rules, or the
// model tests built on it prove nothing.
#include "support/plain_value_field.h"

#include <gtest/gtest.h>

using testsupport::PlainValueField;

TEST(PlainValueField, FollowsTheMask) {
    struct Case { const char* before; const char* set; const char* shown; };
    const Case cases[] = {
        {"", "01/074", "01/074"},
        {"", "--/147", "--/147"},
        {"", "01/C#-2", "01/C#-2"},
        {"", "01/C3", "01/C3"},
        {"01/C#-2", "01/074 ", "01/074"},   // a trailing space blanks the last position
        {"01/C#-2", "01/074", "01/074"},
        {"01/C#-2", "01/!", "01/C"},        // runs out while skipping: keeps the "C"
        {"01/C#-2", "01/00", "01/00"},
    };
    for (const auto& c : cases) {
        PlainValueField f;
        if (*c.before) f.setDisplayValue(c.before);
        f.setDisplayValue(c.set);
        EXPECT_EQ(f.shown(), c.shown) << c.set;
        EXPECT_EQ(f.text().size(), 7u);
    }
    PlainValueField f;
    f.setDisplayValue("01/001");
    EXPECT_EQ(f.text(), std::string("01/001\r"));
    EXPECT_EQ(f.mode(), 0);
    EXPECT_EQ(f.noteNumber(), 129);
}

TEST(PlainValueField, ClearDeletesOnlyTheSelection) {
    PlainValueField f;
    f.setDisplayValue("01/074");
    f.clearField();
    EXPECT_EQ(f.shown(), "01/074") << "an empty selection changes nothing";
    f.setSelection(3, 7);
    f.clearField();
    EXPECT_EQ(f.shown(), "01/");
}
