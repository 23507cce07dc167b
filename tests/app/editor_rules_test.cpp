// The editor's rules without a window: control classes, the enabling rules of the
// channel box and the value fields, and what a drop writes.
#include <gtest/gtest.h>

#include <string>

#include "app/editor_rules.h"
#include "app/picture_rules.h"
#include "model/controls.h"
#include "model/name_tables.h"
#include "model/value_field.h"

using namespace tonarix;

// Sorts the labels into two strings while walking the control indexes upwards, so the comparison
// pins both the class of a control and its order. A control that moves to another index changes
// the strings even if its class stays the same.
TEST(EditorRules, SwitchAndContinuousControls) {
    std::string switches, continuous;
    for (int c = 0; c < CONTROL_COUNT; ++c) {
        // Two bools that differ mean exactly one is true: a control in both classes, or in
        // neither, fails here.
        EXPECT_NE(isSwitchControl(c), isContinuousControl(c)) << controlInfo(c).label;
        (isSwitchControl(c) ? switches : continuous) += std::string(controlInfo(c).label) + ",";
    }
    EXPECT_EQ(switches, "F1,F2,F3,F4,F5,F6,RTZ,REW,FF,REC,STOP,PLAY,Pedal A,Pedal B,");
    EXPECT_EQ(continuous,
              "K1,K2,K3,K4,K5,K6,K7,K8,S1,S2,S3,S4,S5,S6,S7,S8,S9,Pitch Bend,Modulation,B.C,Touch,");
    // The indexes just outside the range, -1 below and CONTROL_COUNT above, must be answered with
    // false.
    EXPECT_FALSE(isSwitchControl(-1));
    EXPECT_FALSE(isContinuousControl(CONTROL_COUNT));
}

// The positions sit on both sides of each border where the answer changes. The channel box is off
// from 147 to 171 and on again at 172; the switch fields go off at 128, and between 147 and 172
// the two kinds of field take turns, as at 148 and 149 or 154 and 155.
TEST(EditorRules, EnablingBySelectedEntry) {
    struct Case {
        int dataType;
        int position;
        bool channel;
        bool decides;
        bool switches;
        bool continuous;
    } cases[] = {
        {MODE_CONTROLLER, 0, true, true, true, true},
        {MODE_CONTROLLER, 100, true, true, true, true},
        {MODE_CONTROLLER, 127, true, true, true, true},
        {MODE_CONTROLLER, 128, true, true, false, true},
        {MODE_CONTROLLER, 146, true, true, false, true},
        {MODE_CONTROLLER, 147, false, true, false, true},
        {MODE_CONTROLLER, 148, false, true, false, true},
        {MODE_CONTROLLER, 149, false, true, true, false},
        {MODE_CONTROLLER, 150, false, true, true, false},
        {MODE_CONTROLLER, 154, false, true, false, true},
        {MODE_CONTROLLER, 155, false, true, true, false},
        {MODE_CONTROLLER, 171, false, true, true, false},
        {MODE_CONTROLLER, 172, true, true, false, true},
        // Notes and programs always carry a channel and leave the fields alone.
        {MODE_NOTE, 150, true, false, true, true},
        {MODE_PROGRAM, 127, true, false, true, true},
        // No selection: nothing to decide.
        {MODE_CONTROLLER, -1, true, false, true, true},
    };
    for (const auto& c : cases) {
        const FieldEnabling e = enablingFor(c.dataType, c.position);
        const std::string where = std::to_string(c.dataType) + "/" + std::to_string(c.position);
        EXPECT_EQ(e.channel, c.channel) << where;
        EXPECT_EQ(e.decidesFields, c.decides) << where;
        // When the entry does not decide about the fields, the two field flags are not compared,
        // so the true values in those table rows are fillers.
        if (c.decides) {
            EXPECT_EQ(e.switchFields, c.switches) << where;
            EXPECT_EQ(e.continuousFields, c.continuous) << where;
        }
    }
}

// Controller data suits every field, while notes and programs leave just those enabled for which
// isButton holds. This is the state set by the data type alone, before a selected entry narrows it
// through enablingFor.
TEST(EditorRules, FieldsEnabledAfterADataTypeChange) {
    for (int c = 0; c < CONTROL_COUNT; ++c) {
        EXPECT_TRUE(fieldEnabledForDataType(c, MODE_CONTROLLER)) << c;
        EXPECT_EQ(fieldEnabledForDataType(c, MODE_NOTE), isButton(c)) << c;
        EXPECT_EQ(fieldEnabledForDataType(c, MODE_PROGRAM), isButton(c)) << c;
    }
}

// Follows an entry dropped on the picture to the text, mode and record it would write. The number
// at the head of the entry becomes the record, not its list position: "001 GrandPno" at position 0
// gives record 1 and text "01/001". A note shows its name instead, so "060 C3" gives "01/C3" with
// note number 60.
TEST(EditorRules, DropPlans) {
    // These are places in the picture, not control indexes: knob K4 is 4 here but has control
    // index 3. The plan answers with a control index, which is why the results are compared by
    // label.
    const int K4 = 4, S1 = 9, BC = 0, RTZ = 18, F1 = 24, F2 = 25, PITCH = 30, PEDAL_A = 32, TOUCH = 34;
    struct Case {
        const char* name;
        int dataType;
        int dropIndex;
        std::string entry;
        int position;
        const char* channel;
        std::string control;  // label of the changed control, "" for none
        int mode;
        int note;
        std::string text;
        int record;
    } cases[] = {
        {"FunctionOnKnob", MODE_CONTROLLER, K4, "007 Channel Volume", 7, "03", "K4", 1, -1, "03/007", 7},
        {"FunctionOnWheel", MODE_CONTROLLER, PITCH, "007 Channel Volume", 7, "03", "Pitch Bend", 1, -1, "--/007", 7},
        {"FunctionOnPedal", MODE_CONTROLLER, PEDAL_A, "064 Damper pedal", 64, "05", "Pedal A", 1, -1, "--/064", 64},
        {"FunctionOnTouch", MODE_CONTROLLER, TOUCH, "146 Channel Pressure", 146, "02", "Touch", 1, -1, "--/146", 146},
        {"FunctionOnBreath", MODE_CONTROLLER, BC, "002 Breath controller", 2, "16", "B.C", 1, -1, "16/002", 2},
        {"NoChannelFunction", MODE_CONTROLLER, S1, "147 Master Volume", 147, "05", "S1", 1, -1, "--/147", 147},
        {"LastNoChannelFunction", MODE_CONTROLLER, RTZ, "171 MMC RESET ", 171, "09", "RTZ", 1, -1, "--/171", 171},
        {"FunctionWithChannelAgain", MODE_CONTROLLER, K4, "172 Pitch Bend ", 172, "09", "K4", 1, -1, "09/172", 172},
        {"NoteOnFButton", MODE_NOTE, F2, "060 C3", 60, "01", "F2", 2, 60, "01/C3", 60},
        {"SharpNote", MODE_NOTE, F1, "001 C#-2", 1, "12", "F1", 2, 1, "12/C#-2", 1},
        {"NoteOnTransport", MODE_NOTE, RTZ, "127 G8", 127, "01", "RTZ", 2, 127, "01/G8", 127},
        {"ProgramOnFButton", MODE_PROGRAM, F1, "001 GrandPno", 0, "01", "F1", 3, -1, "01/001", 1},
        {"LastProgram", MODE_PROGRAM, F1 + 5, "128 Gunshot", 127, "04", "F6", 3, -1, "04/128", 128},
        // Targets that do not fit, no target, no selection, a foreign entry.
        {"NoteOnKnob", MODE_NOTE, K4, "060 C3", 60, "01", "", 0, -1, "", -1},
        {"ProgramOnTransport", MODE_PROGRAM, RTZ, "001 GrandPno", 0, "01", "", 0, -1, "", -1},
        {"NoTarget", MODE_CONTROLLER, HIT_NONE, "007 Channel Volume", 7, "01", "", 0, -1, "", -1},
        {"NoSelection", MODE_CONTROLLER, K4, "", -1, "01", "", 0, -1, "", -1},
        {"EntryWithoutNumber", MODE_CONTROLLER, K4, "Volume", 7, "01", "", 0, -1, "", -1},
        {"NumberWithoutName", MODE_CONTROLLER, K4, "007", 7, "01", "", 0, -1, "", -1},
        {"UnknownDataType", MODE_PLAIN, K4, "007 Channel Volume", 7, "01", "", 0, -1, "", -1},
    };
    // The channel passed in does not always reach the text. Pitch Bend, the pedal and Touch show
    // "--" although a channel is given, and so do functions 147 and 171 on any control tried here;
    // the breath controller keeps its "16".
    for (const auto& c : cases) {
        const DropPlan plan = planDrop(c.dataType, c.dropIndex, c.entry, c.position, c.channel);
        SCOPED_TRACE(c.name);
        // An empty label marks a drop that must be refused. Just the control index is checked
        // then, since the other columns of such a row are fillers.
        if (c.control.empty()) {
            EXPECT_EQ(plan.control, -1);
            continue;
        }
        // Stops the test before a refused plan's -1 is used to look up a label.
        ASSERT_GE(plan.control, 0);
        EXPECT_EQ(controlInfo(plan.control).label, c.control);
        EXPECT_EQ(plan.mode, c.mode);
        EXPECT_EQ(plan.noteNumber, c.note);
        EXPECT_EQ(plan.text, c.text);
        EXPECT_EQ(plan.recordNumber, c.record);
    }
}
