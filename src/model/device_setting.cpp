/*
 * Fills a DeviceSetting with default assignments and finds a single assignment by control and
 * layer. Two sets of defaults share their layer 1 values and differ in the channels of layers 2
 * and 3: the start-up set, which startupDefaultSetting puts together from the layers plus
 * transport and others, and the per-layer set, which leaves transport and others untouched.
 * Callers count layers 1–3; the code here turns them into array indexes 0–2.
 */
#include "model/device_setting.h"

#include <cassert>

namespace tonarix {

namespace {

Assignment ctl(int channel, int number) {
    return {KIND_CONTROLLER, static_cast<std::uint8_t>(channel), static_cast<std::uint8_t>(number), 0};
}

const int kKnobLayer1Numbers[KNOB_COUNT] = {74, 71, 73, 75, 72, 10, 91, 93};
const int kButtonLayer1Programs[BUTTON_COUNT] = {1, 6, 17, 26, 49, 62};
const int kSliderLayer1Numbers[SLIDER_COUNT] = {7, 11, 76, 77, 78, 139, 140, 0, 32};
const int kTransportNumbers[TRANSPORT_COUNT] = {115, 116, 117, 114, 118, 119};

void writeLayer1Defaults(DeviceSetting& s) {
    for (int i = 0; i < KNOB_COUNT; ++i) s.knobs[i][0] = ctl(1, kKnobLayer1Numbers[i]);
    for (int i = 0; i < BUTTON_COUNT; ++i)
        s.buttons[i][0] = {KIND_PROGRAM, 1, static_cast<std::uint8_t>(kButtonLayer1Programs[i]), 0};
    for (int i = 0; i < SLIDER_COUNT; ++i) s.sliders[i][0] = ctl(1, kSliderLayer1Numbers[i]);
}

}  // namespace

Assignment& DeviceSetting::at(int control, int layer) {
    // Adding const to *this selects the other overload, so the lookup exists once; casting const
    // away again is allowed because the caller holds a non-const setting.
    return const_cast<Assignment&>(static_cast<const DeviceSetting&>(*this).at(control, layer));
}

const Assignment& DeviceSetting::at(int control, int layer) const {
    assert(control >= 0 && control < CONTROL_COUNT);
    // Single-assignment controls accept any layer value. For a layered control, layer 0 would
    // become index -1 below.
    assert(!isLayered(control) || (layer >= 1 && layer <= LAYER_COUNT));
    const ControlInfo& info = controlInfo(control);
    const int l = layer - 1;
    switch (info.group) {
        case ControlGroup::Knob: return knobs[info.index][l];
        case ControlGroup::Button: return buttons[info.index][l];
        case ControlGroup::Slider: return sliders[info.index][l];
        case ControlGroup::Transport: return transport[info.index];
        case ControlGroup::Other: break;
    }
    return others[info.index];
}

void writeStartupDefaults(DeviceSetting& s, int layer) {
    if (layer == 1) {
        writeLayer1Defaults(s);
    } else if (layer == 2 || layer == 3) {
        const int l = layer - 1;
        const int firstChannel = layer == 2 ? 1 : 9;  // a channel sweep 1–8 or 9–16
        const int firstButtonNumber = layer == 2 ? 50 : 56;
        // Each knob gets a channel of its own: in layer 3 the last of the eight knobs gets 9 + 7 =
        // 16, the highest MIDI channel.
        for (int i = 0; i < KNOB_COUNT; ++i) s.knobs[i][l] = ctl(firstChannel + i, 10);
        for (int i = 0; i < BUTTON_COUNT; ++i) s.buttons[i][l] = ctl(1, firstButtonNumber + i);
        s.sliders[0][l] = ctl(CHANNEL_NONE, 147);
        // Index 0 is set apart above, so i - 1 starts the sweep at index 1: in layer 2, index 1
        // gets channel 1 and index 8 gets channel 8.
        for (int i = 1; i < SLIDER_COUNT; ++i) s.sliders[i][l] = ctl(firstChannel + i - 1, 7);
    }
}

void writeStartupTransportAndOthers(DeviceSetting& s) {
    for (int i = 0; i < TRANSPORT_COUNT; ++i) s.transport[i] = ctl(1, kTransportNumbers[i]);
    s.others[OTHER_PITCH_BEND] = ctl(1, 172);
    s.others[OTHER_MODULATION] = ctl(1, 1);
    s.others[OTHER_BREATH] = ctl(1, 2);
    s.others[OTHER_PEDAL_A] = ctl(1, 64);
    s.others[OTHER_PEDAL_B] = ctl(1, 11);
    // 173 lies just past the numbers functionClass sorts, so it gets FunctionClass::None there.
    s.others[OTHER_TOUCH] = ctl(CHANNEL_NONE, 173);
}

// A layer outside 1–3 matches no branch and leaves the setting unchanged.
void writeLayerDefaults(DeviceSetting& s, int layer) {
    if (layer == 1) {
        writeLayer1Defaults(s);
    } else if (layer == 2 || layer == 3) {
        const int l = layer - 1;
        const int firstButtonNumber = layer == 2 ? 50 : 56;
        // knobs and buttons take the layer number as channel, sliders channel 1
        for (int i = 0; i < KNOB_COUNT; ++i) s.knobs[i][l] = ctl(layer, 10);
        for (int i = 0; i < BUTTON_COUNT; ++i) s.buttons[i][l] = ctl(layer, firstButtonNumber + i);
        s.sliders[0][l] = ctl(1, 147);
        for (int i = 1; i < SLIDER_COUNT; ++i) s.sliders[i][l] = ctl(1, 7);
    }
}

DeviceSetting startupDefaultSetting() {
    DeviceSetting s;
    // The order of the layers is free, as each call writes only its own index.
    for (int layer = 3; layer >= 1; --layer) writeStartupDefaults(s, layer);
    writeStartupTransportAndOthers(s);
    return s;
}

}  // namespace tonarix
