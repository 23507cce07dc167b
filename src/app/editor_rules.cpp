#include "app/editor_rules.h"

#include "app/picture_rules.h"
#include "model/controls.h"
#include "model/name_tables.h"
#include "model/value_field.h"

namespace tonarix {

FieldEnabling enablingFor(int dataType, int position) {
    FieldEnabling e;
    if (position < 0) return e;
    const bool controller = dataType == MODE_CONTROLLER;
    e.channel = !(controller && functionHasNoChannel(position));
    if (!controller) return e;
    e.decidesFields = true;
    // A function only a continuous control can send greys the switches, and the
    // other way round; 000–127 suit both.
    const FunctionClass functions = functionClass(position);
    e.switchFields = functions != FunctionClass::ContinuousOnly;
    e.continuousFields = functions != FunctionClass::SwitchOnly;
    return e;
}

bool fieldEnabledForDataType(int control, int dataType) {
    return dataType == MODE_CONTROLLER || isButton(control);
}

namespace {

// The wheels, the pedals and Touch (not B.C): a function on them goes without a channel.
bool isWheelPedalOrTouch(const ControlInfo& info) {
    return info.group == ControlGroup::Other && info.index != OTHER_BREATH;
}

}  // namespace

DropPlan planDrop(int dataType, int dropIndex, int position, int channel) {
    DropPlan plan;
    const int number = dataEntryNumber(dataType, position);
    if (number < 0 || !isPictureIndex(dropIndex)) return plan;
    const int control = controlForPictureIndex(dropIndex);
    const ControlInfo& target = controlInfo(control);
    if (functionHasNoChannel(position)) channel = CHANNEL_NONE;

    switch (dataType) {
        case MODE_CONTROLLER:
            // A function on a wheel, pedal or Touch is always assigned without a channel.
            if (isWheelPedalOrTouch(target)) channel = CHANNEL_NONE;
            plan.kind = KIND_CONTROLLER;
            break;
        case MODE_NOTE:
            // Notes go to the transport buttons and F1–F6.
            if (!(target.group == ControlGroup::Transport || target.group == ControlGroup::Button)) return plan;
            plan.kind = KIND_NOTE;
            break;
        case MODE_PROGRAM:
            if (target.group != ControlGroup::Button) return plan;  // programs go to F1–F6
            plan.kind = KIND_PROGRAM;
            break;
        default: return plan;
    }
    plan.control = control;
    plan.channel = channel;
    plan.number = number;
    return plan;
}

}  // namespace tonarix
