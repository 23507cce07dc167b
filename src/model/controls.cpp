/*
 * Holds the fixed table of the instrument's controls and answers lookups in it by control number,
 * picture index or value field id. A control's number is its position in the table, and a second
 * array, derived from the first at start-up, maps picture indexes back to those numbers. The
 * remaining functions sort controls into switches and continuous ones by their group.
 */
#include "model/controls.h"

#include <array>
#include <cassert>

namespace tonarix {

namespace {

using G = ControlGroup;

// Reordering rows renumbers the controls. The last column must hold each number from 0 to
// CONTROL_COUNT - 1 once, because it serves as an index into the reverse array below.
const std::array<ControlInfo, CONTROL_COUNT> kControls = {{
    {G::Knob, 0, "K1", 10046, 1},
    {G::Knob, 1, "K2", 10047, 2},
    {G::Knob, 2, "K3", 10048, 3},
    {G::Knob, 3, "K4", 10049, 4},
    {G::Knob, 4, "K5", 10050, 5},
    {G::Knob, 5, "K6", 10051, 6},
    {G::Knob, 6, "K7", 10052, 7},
    {G::Knob, 7, "K8", 10053, 8},
    {G::Button, 0, "F1", 10022, 24},
    {G::Button, 1, "F2", 10029, 25},
    {G::Button, 2, "F3", 10028, 26},
    {G::Button, 3, "F4", 10027, 27},
    {G::Button, 4, "F5", 10026, 28},
    {G::Button, 5, "F6", 10025, 29},
    {G::Slider, 0, "S1", 10134, 9},
    {G::Slider, 1, "S2", 10135, 10},
    {G::Slider, 2, "S3", 10136, 11},
    {G::Slider, 3, "S4", 10137, 12},
    {G::Slider, 4, "S5", 10138, 13},
    {G::Slider, 5, "S6", 10139, 14},
    {G::Slider, 6, "S7", 10140, 15},
    {G::Slider, 7, "S8", 10141, 16},
    {G::Slider, 8, "S9", 10023, 17},
    {G::Transport, 0, "RTZ", 10010, 18},
    {G::Transport, 1, "REW", 10011, 19},
    {G::Transport, 2, "FF", 10070, 20},
    {G::Transport, 3, "REC", 10093, 21},
    {G::Transport, 4, "STOP", 10075, 22},
    {G::Transport, 5, "PLAY", 10081, 23},
    {G::Other, OTHER_PITCH_BEND, "Pitch Bend", 10163, 30},
    {G::Other, OTHER_MODULATION, "Modulation", 10164, 31},
    {G::Other, OTHER_BREATH, "B.C", 10158, 0},
    {G::Other, OTHER_PEDAL_A, "Pedal A", 10150, 32},
    {G::Other, OTHER_PEDAL_B, "Pedal B", 10151, 33},
    {G::Other, OTHER_TOUCH, "Touch", 10036, 34},
}};

// Must stay below kControls, which it reads while being initialised. F1 is row 8 with picture
// index 24, so element 24 holds 8.
const std::array<int, CONTROL_COUNT> kControlOfPicture = [] {
    std::array<int, CONTROL_COUNT> out{};
    for (int c = 0; c < CONTROL_COUNT; ++c) out[kControls[c].pictureIndex] = c;
    return out;
}();

}  // namespace

const ControlInfo& controlInfo(int control) {
    // The assert is gone in builds with NDEBUG, so callers check the range themselves, as
    // isSwitchControl() does.
    assert(control >= 0 && control < CONTROL_COUNT);
    return kControls[static_cast<std::size_t>(control)];
}

int controlForPictureIndex(int pictureIndex) {
    if (pictureIndex < 0 || pictureIndex >= CONTROL_COUNT) return -1;
    return kControlOfPicture[static_cast<std::size_t>(pictureIndex)];
}

int pictureIndexForControl(int control) {
    if (control < 0 || control >= CONTROL_COUNT) return -1;
    return kControls[static_cast<std::size_t>(control)].pictureIndex;
}

int controlForValueFieldId(int id) {
    // The field ids follow no usable order (F1 has 10022, F2 10029), so the table is searched;
    // 10046 gives 0, an id not in it gives -1.
    for (int c = 0; c < CONTROL_COUNT; ++c)
        if (kControls[static_cast<std::size_t>(c)].valueFieldId == id) return c;
    return -1;
}

bool isSwitchControl(int control) {
    if (control < 0 || control >= CONTROL_COUNT) return false;
    const ControlInfo& info = controlInfo(control);
    switch (info.group) {
        case ControlGroup::Button:
        case ControlGroup::Transport: return true;
        // In this mixed group the two pedals alone are switches; pitch bend, modulation, breath
        // and touch are continuous.
        case ControlGroup::Other: return info.index == OTHER_PEDAL_A || info.index == OTHER_PEDAL_B;
        default: return false;
    }
}

bool isContinuousControl(int control) {
    // The range is tested here too, because isSwitchControl() also returns false for an invalid
    // number, which the negation would turn into true.
    return control >= 0 && control < CONTROL_COUNT && !isSwitchControl(control);
}

}  // namespace tonarix
