#include "app/field_description.h"

#include <gtest/gtest.h>

#include "model/controls.h"
#include "model/value_field.h"

using namespace tonarix;

namespace {

TEST(FieldDescriptionTest, SaysControlLayerAssignmentAndChannel) {
    const int K4 = FIRST_KNOB + 3, F2 = FIRST_BUTTON + 1, S1 = FIRST_SLIDER, RTZ = FIRST_TRANSPORT;
    const int PB = FIRST_OTHER + OTHER_PITCH_BEND;
    struct Case {
        int control, layer;
        Assignment shown;
        const char* meaning;
    };
    const Case cases[] = {
        {K4, 1, {KIND_CONTROLLER, 3, 7, 0}, "K4 · layer 1 · Controller 007 Channel Volume · channel 03"},
        {S1, 2, {KIND_CONTROLLER, CHANNEL_NONE, 147, 0}, "S1 · layer 2 · Controller 147 Master Volume · no channel"},
        {F2, 3, {KIND_NOTE, 1, 60, 0}, "F2 · layer 3 · Note 060 C3 · channel 01"},
        {F2, 1, {KIND_PROGRAM, 16, 1, 0}, "F2 · layer 1 · Program 001 GrandPno · channel 16"},
        // Only a button's kind is shown: a knob of another stored kind is a controller.
        {K4, 1, {KIND_NOTE, 2, 10, 0}, "K4 · layer 1 · Controller 010 Pan · channel 02"},
        // Transport and the other controllers have one assignment for every layer.
        {RTZ, 2, {KIND_CONTROLLER, 1, 150, 0}, "RTZ · Controller 150 GM ON · channel 01"},
        {PB, 1, {KIND_CONTROLLER, CHANNEL_NONE, 172, 0}, "Pitch Bend · Controller 172 Pitch Bend · no channel"},
        // A number the wheel reaches beyond the names: the number alone.
        {K4, 1, {KIND_CONTROLLER, 1, 190, 0}, "K4 · layer 1 · Controller 190 · channel 01"},
        {F2, 1, {KIND_NOTE, 1, 130, 0}, "F2 · layer 1 · Note 130 · channel 01"},
    };
    for (const Case& c : cases) EXPECT_EQ(describeValueField(c.control, c.layer, c.shown), c.meaning);
}

}  // namespace
