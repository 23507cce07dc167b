// The rules of the assignment editor, without a window: which value fields and
// whether the channel box are enabled for the selected data-list entry, and what a
// drop of that entry assigns to a control. The main window's assignment editor
// (assignment_panel_ui.h) applies them to its controls.
#pragma once

#include "model/device_setting.h"

// isSwitchControl and isContinuousControl live with the controls.
#include "model/controls.h"

namespace tonarix {

// The enabling rules for the data list's selected entry at `position` (its number
// for a function; -1 when nothing is selected: the channel box is then enabled, every
// data type can take a channel, and the value fields stay as they are).
struct FieldEnabling {
    bool channel = true;          // the channel box
    bool decidesFields = false;   // false: the value fields stay as they are
    bool switchFields = true;     // meaningful when decidesFields
    bool continuousFields = true;
};
FieldEnabling enablingFor(int dataType, int position);

// Whether a value field is enabled right after the data type changed. The list is
// refilled without a selection, so the enabling rules leave the fields alone until
// an entry is picked: F1–F6, the only targets of notes and programs, are enabled
// for every type, the other fields only for controller functions.
bool fieldEnabledForDataType(int control, int dataType);

// What a drop changes: the assignment the control takes on the shown layer.
struct DropPlan {
    int control = -1;                // control order; -1: nothing changes
    AssignKind kind = KIND_CONTROLLER;
    int channel = CHANNEL_NONE;      // 1–16, or CHANNEL_NONE
    int number = -1;
};

// A drop on picture `dropIndex` of the data list's entry at `position` (-1: none
// selected) of a data type, with the channel box showing `channel` (1–16).
// Functions 147–171 travel without a channel, and so does every function on a wheel,
// pedal or Touch. A note lands only on a transport button or F1–F6, a program only on
// F1–F6; any other combination, or no entry, changes nothing.
DropPlan planDrop(int dataType, int dropIndex, int position, int channel);

}  // namespace tonarix
