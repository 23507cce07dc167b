// The 35 assignable controls of the instrument and the ways the program numbers them.
//
// The setting model, the editor and the value fields use one order
// ("control order"): knobs K1–K8, buttons F1–F6, sliders S1–S9, transport RTZ…PLAY,
// then the other controllers Pitch Bend, Modulation, B.C, Pedal A, Pedal B, Touch.
// The picture and the drop use their own numbering (the picture index); the
// mapping between the two lives here so that every caller uses the same one.
#pragma once

namespace tonarix {

constexpr int KNOB_COUNT = 8;
constexpr int BUTTON_COUNT = 6;
constexpr int SLIDER_COUNT = 9;
constexpr int TRANSPORT_COUNT = 6;
constexpr int OTHER_COUNT = 6;
constexpr int LAYER_COUNT = 3;
constexpr int CONTROL_COUNT = KNOB_COUNT + BUTTON_COUNT + SLIDER_COUNT + TRANSPORT_COUNT + OTHER_COUNT;

// First control of each group in control order.
constexpr int FIRST_KNOB = 0;
constexpr int FIRST_BUTTON = FIRST_KNOB + KNOB_COUNT;             // 8
constexpr int FIRST_SLIDER = FIRST_BUTTON + BUTTON_COUNT;         // 14
constexpr int FIRST_TRANSPORT = FIRST_SLIDER + SLIDER_COUNT;      // 23
constexpr int FIRST_OTHER = FIRST_TRANSPORT + TRANSPORT_COUNT;    // 29

// Indexes into DeviceSetting::others (memory order; the stored image orders them differently).
enum OtherControl : int {
    OTHER_PITCH_BEND = 0,
    OTHER_MODULATION = 1,
    OTHER_BREATH = 2,
    OTHER_PEDAL_A = 3,
    OTHER_PEDAL_B = 4,
    OTHER_TOUCH = 5,
};

enum class ControlGroup { Knob, Button, Slider, Transport, Other };

struct ControlInfo {
    ControlGroup group;
    int index;          // position inside its group (0-based)
    const char* label;  // "K1", "F3", "RTZ", "Pitch Bend", ...
    int valueFieldId;   // id of the control's value field in the main window
    int pictureIndex;   // 0–34, the numbering of the picture and the drop
};

// control: 0–34 in control order. Out-of-range values are a programming error.
const ControlInfo& controlInfo(int control);

// Control order <-> picture index; -1 for an index outside 0–34.
int controlForPictureIndex(int pictureIndex);
int pictureIndexForControl(int control);

// The control whose value field has this id, or -1.
int controlForValueFieldId(int id);

inline bool isLayered(int control) { return control >= 0 && control < FIRST_TRANSPORT; }
inline bool isButton(int control) { return control >= FIRST_BUTTON && control < FIRST_SLIDER; }

// The switch controls (F1–F6, the transport buttons, the pedals) and the continuous
// ones (knobs, sliders, wheels, B.C, Touch); control in control order.
bool isSwitchControl(int control);
bool isContinuousControl(int control);

}  // namespace tonarix
