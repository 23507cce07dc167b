// The rules of the assignment editor, without a window: which value fields and
// whether the channel box are enabled for the selected data-list entry, and what a
// drop of that entry writes into a control's value field and record. The main
// window (editor_ui.cpp) applies them to its controls.
#pragma once

#include <string>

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

// What a drop changes.
struct DropPlan {
    int control = -1;          // control order; -1: nothing changes
    int mode = 0;              // the field's new mode (tonarix::FieldMode)
    int noteNumber = -1;       // for mode 2, the note the field keeps
    std::string text;          // the field's new text, channel "/" number or note name
    int recordNumber = -1;     // the record's new stored number [6..8]
};

// A drop on picture `dropIndex` of the data-list entry `entry` at `position`
// ("007 Channel Volume", "060 C3", "001 GrandPno") with the channel box showing
// `channel`. Functions 147–171 travel without a channel, and so does every function
// on a wheel, pedal or Touch. A note lands only on a transport button or F1–F6, a
// program only on F1–F6; any other combination, no selection (position < 0) or an
// entry that does not begin with three digits and a space changes nothing.
DropPlan planDrop(int dataType, int dropIndex, const std::string& entry, int position,
                  const std::string& channel);

}  // namespace tonarix
