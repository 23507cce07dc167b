// The working copy of a complete setting: what each of the 35 controls sends,
// knobs, buttons and sliders in three layers.
#pragma once

#include <array>
#include <cstdint>

#include "model/controls.h"

namespace tonarix {

// A button's kind; every other control holds KIND_CONTROLLER.
enum AssignKind : std::uint8_t {
    KIND_PROGRAM = 0,
    KIND_CONTROLLER = 1,
    KIND_NOTE = 2,
};

// MIDI channels are 1–16 in the working copy; 17 means "no channel" (shown "--").
constexpr std::uint8_t CHANNEL_NONE = 17;

struct Assignment {
    std::uint8_t kind = KIND_CONTROLLER;
    std::uint8_t channel = 1;
    std::uint8_t number = 0;
    std::uint8_t reserved = 0;

    friend bool operator==(const Assignment& a, const Assignment& b) {
        return a.kind == b.kind && a.channel == b.channel && a.number == b.number &&
               a.reserved == b.reserved;
    }
    friend bool operator!=(const Assignment& a, const Assignment& b) { return !(a == b); }
};

// Layers 1, 2, 3 at indexes 0, 1, 2.
using LayeredEntry = std::array<Assignment, LAYER_COUNT>;

struct DeviceSetting {
    std::array<LayeredEntry, KNOB_COUNT> knobs{};
    std::array<LayeredEntry, BUTTON_COUNT> buttons{};
    std::array<LayeredEntry, SLIDER_COUNT> sliders{};
    std::array<Assignment, TRANSPORT_COUNT> transport{};
    std::array<Assignment, OTHER_COUNT> others{};  // indexed by OtherControl

    // The assignment of a control (control order) in a layer (1–3); the
    // single-assignment controls ignore the layer.
    Assignment& at(int control, int layer);
    const Assignment& at(int control, int layer) const;

    friend bool operator==(const DeviceSetting& a, const DeviceSetting& b) {
        return a.knobs == b.knobs && a.buttons == b.buttons && a.sliders == b.sliders &&
               a.transport == b.transport && a.others == b.others;
    }
    friend bool operator!=(const DeviceSetting& a, const DeviceSetting& b) { return !(a == b); }
};

// The setting the program starts with (layers 1–3 of knobs, buttons and sliders,
// transport and others).
void writeStartupDefaults(DeviceSetting& setting, int layer);
void writeStartupTransportAndOthers(DeviceSetting& setting);
// The Default button's values for one layer: knobs, buttons and sliders only.
void writeLayerDefaults(DeviceSetting& setting, int layer);

// All three layers of start-up defaults plus transport and others: what the
// program holds right after it starts.
DeviceSetting startupDefaultSetting();

}  // namespace tonarix
