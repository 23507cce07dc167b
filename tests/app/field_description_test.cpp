/*
 * Checks by table that describeValueField turns a control, its layer, its mode and the field's
 * text into one readable line.
 */
#include "app/field_description.h"

#include <gtest/gtest.h>

#include "model/controls.h"
#include "model/value_field.h"

using namespace tonarix;

namespace {

TEST(FieldDescriptionTest, SaysControlLayerAssignmentAndChannel) {
    // Indexes are built from the first control of each group, so K4 is the fourth knob, FIRST_KNOB
    // + 3.
    const int K4 = FIRST_KNOB + 3, F2 = FIRST_BUTTON + 1, S1 = FIRST_SLIDER, RTZ = FIRST_TRANSPORT;
    const int PB = FIRST_OTHER + OTHER_PITCH_BEND;
    struct Case {
        int control, layer, mode;
        const char* text;
        int note;
        const char* meaning;
    };
    // The note text "01/C3" holds no number; the 060 in the result matches the note argument, 60.
    // Texts with a trailing blank, such as "--/147 ", must read the same as those without one.
    const Case cases[] = {
        {K4, 1, MODE_CONTROLLER, "03/007", 0, "K4 · layer 1 · Controller 007 Channel Volume · channel 03"},
        {S1, 2, MODE_CONTROLLER, "--/147 ", 0, "S1 · layer 2 · Controller 147 Master Volume · no channel"},
        {F2, 3, MODE_NOTE, "01/C3", 60, "F2 · layer 3 · Note 060 C3 · channel 01"},
        {F2, 1, MODE_PROGRAM, "16/001", 0, "F2 · layer 1 · Program 001 GrandPno · channel 16"},
        // Transport and the other controllers have one assignment for every layer.
        {RTZ, 2, MODE_CONTROLLER, "01/150", 0, "RTZ · Controller 150 GM ON · channel 01"},
        {PB, 1, MODE_CONTROLLER, "--/172", 0, "Pitch Bend · Controller 172 Pitch Bend · no channel"},
        // A number the wheel reaches beyond the names: the number alone.
        {K4, 1, MODE_CONTROLLER, "01/190 ", 0, "K4 · layer 1 · Controller 190 · channel 01"},
    };
    for (const Case& c : cases) EXPECT_EQ(describeValueField(c.control, c.layer, c.mode, c.text, c.note), c.meaning);
}

}  // namespace
