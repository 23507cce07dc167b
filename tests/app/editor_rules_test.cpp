// The editor's rules without a window: control classes, the enabling rules of the
// channel box and the value fields, and what a drop writes.
#include <gtest/gtest.h>

#include <string>

#include "app/editor_rules.h"
#include "app/picture_rules.h"
#include "model/controls.h"
#include "model/name_tables.h"
#include "model/setting_editor.h"
#include "model/value_field.h"

using namespace tonarix;

// Each control has to be of exactly one class. The loop sorts the labels into two lists in index
// order, so the fixed strings below pin both the membership and the numbering: 14 switches and 21
// continuous controls.
TEST(EditorRules, SwitchAndContinuousControls) {
    std::string switches, continuous;
    for (int c = 0; c < CONTROL_COUNT; ++c) {
        // Comparing the two answers with NE works as an exclusive or: a control that is in both
        // classes fails just as one in neither does.
        EXPECT_NE(isSwitchControl(c), isContinuousControl(c)) << controlInfo(c).label;
        (isSwitchControl(c) ? switches : continuous) += std::string(controlInfo(c).label) + ",";
    }
    EXPECT_EQ(switches, "F1,F2,F3,F4,F5,F6,RTZ,REW,FF,REC,STOP,PLAY,Pedal A,Pedal B,");
    EXPECT_EQ(continuous,
              "K1,K2,K3,K4,K5,K6,K7,K8,S1,S2,S3,S4,S5,S6,S7,S8,S9,Pitch Bend,Modulation,B.C,Touch,");
    // One index below the range and one past its end belong to no class, so a caller may ask about
    // an index such as -1 for no control.
    EXPECT_FALSE(isSwitchControl(-1));
    EXPECT_FALSE(isContinuousControl(CONTROL_COUNT));
}

// The rows sit on both sides of the places where the answer changes. Controller positions up to
// 127 open both groups, 128 to 146 keep the channel but close the switches, 147 drops the channel,
// and 172 brings it back. Between 147 and 171 the rows alternate between continuous only (147,
// 148, 154) and switches only (149, 150, 155, 171).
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
        // When the entry decides nothing, the two field flags carry no meaning and go unchecked;
        // the values in those rows are only fillers.
        if (c.decides) {
            EXPECT_EQ(e.switchFields, c.switches) << where;
            EXPECT_EQ(e.continuousFields, c.continuous) << where;
        }
    }
}

// A change to notes or programs leaves just the buttons enabled, while controller data fits every
// control. No entry is considered here, only the data type.
TEST(EditorRules, FieldsEnabledAfterADataTypeChange) {
    for (int c = 0; c < CONTROL_COUNT; ++c) {
        EXPECT_TRUE(fieldEnabledForDataType(c, MODE_CONTROLLER)) << c;
        EXPECT_EQ(fieldEnabledForDataType(c, MODE_NOTE), isButton(c)) << c;
        EXPECT_EQ(fieldEnabledForDataType(c, MODE_PROGRAM), isButton(c)) << c;
    }
}

// Each row gives a drop and the plan it must yield. The target is an index into the picture, not a
// control index, so the label is compared to show that the translation hit the right control.
TEST(EditorRules, DropPlans) {
    const int K4 = 4, S1 = 9, BC = 0, RTZ = 18, F1 = 24, F2 = 25, PITCH = 30, PEDAL_A = 32, TOUCH = 34;
    constexpr int NONE = CHANNEL_NONE;
    struct Case {
        const char* name;
        int dataType;
        int dropIndex;
        int position;
        int channel;          // the channel box
        std::string control;  // label of the changed control, "" for none
        AssignKind kind;
        // The box's channel, or CHANNEL_NONE where none applies. That can come from the target
        // (Pitch Bend, Pedal A and Touch lose it even for function 7) or from the function (147
        // and 171 lose it even on S1 and RTZ).
        int sentChannel;
        // Equal to the position for functions and notes, but one more for programs, which count
        // from 1: position 0 sends 1 and position 127 sends 128.
        int number;
    } cases[] = {
        {"FunctionOnKnob", MODE_CONTROLLER, K4, 7, 3, "K4", KIND_CONTROLLER, 3, 7},
        {"FunctionOnWheel", MODE_CONTROLLER, PITCH, 7, 3, "Pitch Bend", KIND_CONTROLLER, NONE, 7},
        {"FunctionOnPedal", MODE_CONTROLLER, PEDAL_A, 64, 5, "Pedal A", KIND_CONTROLLER, NONE, 64},
        {"FunctionOnTouch", MODE_CONTROLLER, TOUCH, 146, 2, "Touch", KIND_CONTROLLER, NONE, 146},
        {"FunctionOnBreath", MODE_CONTROLLER, BC, 2, 16, "B.C", KIND_CONTROLLER, 16, 2},
        {"NoChannelFunction", MODE_CONTROLLER, S1, 147, 5, "S1", KIND_CONTROLLER, NONE, 147},
        {"LastNoChannelFunction", MODE_CONTROLLER, RTZ, 171, 9, "RTZ", KIND_CONTROLLER, NONE, 171},
        {"FunctionWithChannelAgain", MODE_CONTROLLER, K4, 172, 9, "K4", KIND_CONTROLLER, 9, 172},
        {"NoteOnFButton", MODE_NOTE, F2, 60, 1, "F2", KIND_NOTE, 1, 60},
        {"SharpNote", MODE_NOTE, F1, 1, 12, "F1", KIND_NOTE, 12, 1},
        {"NoteOnTransport", MODE_NOTE, RTZ, 127, 1, "RTZ", KIND_NOTE, 1, 127},
        {"ProgramOnFButton", MODE_PROGRAM, F1, 0, 1, "F1", KIND_PROGRAM, 1, 1},
        {"LastProgram", MODE_PROGRAM, F1 + 5, 127, 4, "F6", KIND_PROGRAM, 4, 128},
        // Targets that do not fit, no target, no selection, no such entry.
        {"NoteOnKnob", MODE_NOTE, K4, 60, 1, "", KIND_CONTROLLER, 0, 0},
        {"ProgramOnTransport", MODE_PROGRAM, RTZ, 0, 1, "", KIND_CONTROLLER, 0, 0},
        {"NoTarget", MODE_CONTROLLER, HIT_NONE, 7, 1, "", KIND_CONTROLLER, 0, 0},
        {"NoSelection", MODE_CONTROLLER, K4, -1, 1, "", KIND_CONTROLLER, 0, 0},
        {"BeyondTheFunctions", MODE_CONTROLLER, K4, 173, 1, "", KIND_CONTROLLER, 0, 0},
        {"BeyondTheNotes", MODE_NOTE, F1, 128, 1, "", KIND_CONTROLLER, 0, 0},
        {"UnknownDataType", MODE_PLAIN, K4, 7, 1, "", KIND_CONTROLLER, 0, 0},
    };
    for (const auto& c : cases) {
        const DropPlan plan = planDrop(c.dataType, c.dropIndex, c.position, c.channel);
        SCOPED_TRACE(c.name);
        // A refused drop is told by control -1 alone. The remaining columns of such rows are
        // fillers and are not compared.
        if (c.control.empty()) {
            EXPECT_EQ(plan.control, -1);
            continue;
        }
        // This has to stop the test on failure, because the next line looks up the control's label
        // by this index.
        ASSERT_GE(plan.control, 0);
        EXPECT_EQ(controlInfo(plan.control).label, c.control);
        EXPECT_EQ(plan.kind, c.kind);
        EXPECT_EQ(plan.channel, c.sentChannel);
        EXPECT_EQ(plan.number, c.number);
    }
}

// What a drop shows is what the list showed: the field's text after a drop of any
// note or program on a button, or any function on a knob, is the entry's channel,
// "/" and number or note name, as the list writes them.
TEST(EditorRules, DroppedEntriesShowAsTheListWritesThem) {
    const int F1 = 24, K4 = 4;
    for (int type : {MODE_CONTROLLER, MODE_NOTE, MODE_PROGRAM})
        for (int position = 0; dataEntryNumber(type, position) >= 0; ++position) {
            // Notes and programs are refused on a knob, so they go to a button.
            const int target = type == MODE_CONTROLLER ? K4 : F1;
            const DropPlan plan = planDrop(type, target, position, 3);
            ASSERT_GE(plan.control, 0) << type << "/" << position;
            const Assignment a{plan.kind, static_cast<std::uint8_t>(plan.channel), static_cast<std::uint8_t>(plan.number), 0};
            const std::string entry = type == MODE_CONTROLLER ? functionEntry(plan.number)
                                      : type == MODE_NOTE     ? noteEntry(plan.number)
                                                              : programEntry(plan.number);
            // The drop is made with channel 3, so the field starts with "03", or with "--" when
            // the function takes no channel.
            const std::string channel = plan.channel == CHANNEL_NONE ? "--" : "03";
            // A note is shown by its name, which starts at the fifth character of its list entry;
            // functions and programs are shown by the three digits at the front.
            const std::string number = type == MODE_NOTE ? entry.substr(4) : entry.substr(0, 3);
            EXPECT_EQ(shownFieldText(plan.control, a), channel + "/" + number) << entry;
        }
}
