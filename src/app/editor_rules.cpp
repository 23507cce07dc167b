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

DropPlan planDrop(int dataType, int dropIndex, const std::string& entry, int position,
                  const std::string& channelText) {
    DropPlan plan;
    if (position < 0 || !isPictureIndex(dropIndex)) return plan;
    const int control = controlForPictureIndex(dropIndex);
    const ControlInfo& target = controlInfo(control);
    if (entry.size() < 5 || entry[3] != ' ') return plan;
    const std::string number = entry.substr(0, 3);
    for (char c : number)
        if (c < '0' || c > '9') return plan;
    const std::string name = entry.substr(4);
    const int value = std::stoi(number);

    std::string channel = channelText;
    if (functionHasNoChannel(position)) channel = "--";

    switch (dataType) {
        case MODE_CONTROLLER:
            // A function on a wheel, pedal or Touch is always assigned without a channel.
            if (isWheelPedalOrTouch(target)) channel = "--";
            plan.mode = MODE_CONTROLLER;
            plan.text = channel + "/" + number;
            break;
        case MODE_NOTE:
            // Notes go to the transport buttons and F1–F6.
            if (!(target.group == ControlGroup::Transport || target.group == ControlGroup::Button) || value > 127)
                return plan;
            plan.mode = MODE_NOTE;
            plan.noteNumber = value;
            plan.text = channel + "/" + name;
            break;
        case MODE_PROGRAM:
            if (target.group != ControlGroup::Button) return plan;  // programs go to F1–F6
            plan.mode = MODE_PROGRAM;
            plan.text = channel + "/" + number;
            break;
        default: return plan;
    }
    plan.control = control;
    plan.recordNumber = value;
    return plan;
}

}  // namespace tonarix
