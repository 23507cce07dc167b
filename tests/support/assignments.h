// Settings written as the instrument's players read them: controls by their labels and
// assignments by channel and number, for the tests of the checker and its messages.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "model/controls.h"
#include "model/device_setting.h"

namespace testsupport {

// The control with this label ("K4", "Pedal B"); a test fails on a label the instrument lacks.
inline int controlLabelled(const std::string& label) {
    for (int c = 0; c < tonarix::CONTROL_COUNT; ++c)
        if (label == tonarix::controlInfo(c).label) return c;
    ADD_FAILURE() << "no control " << label;
    return 0;
}

inline tonarix::Assignment controllerOn(int channel, int number) {
    return {tonarix::KIND_CONTROLLER, static_cast<std::uint8_t>(channel), static_cast<std::uint8_t>(number), 0};
}
inline tonarix::Assignment programOn(int channel, int number) {
    return {tonarix::KIND_PROGRAM, static_cast<std::uint8_t>(channel), static_cast<std::uint8_t>(number), 0};
}
inline tonarix::Assignment noteOn(int channel, int number) {
    return {tonarix::KIND_NOTE, static_cast<std::uint8_t>(channel), static_cast<std::uint8_t>(number), 0};
}

}  // namespace testsupport
