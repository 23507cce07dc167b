// The simulated instrument and the setting format in one test: both name the setting
// message sizes, so the simulator's copies are renamed here (same values).
#pragma once

#define SETTING_PAYLOAD_SIZE SIM_SETTING_PAYLOAD_SIZE
#define SETTING_MESSAGE_SIZE SIM_SETTING_MESSAGE_SIZE
#include "support/simulated_instrument.h"
#undef SETTING_PAYLOAD_SIZE
#undef SETTING_MESSAGE_SIZE

#include "model/setting_format.h"

static_assert(tonarix::SIM_SETTING_PAYLOAD_SIZE == tonarix::SETTING_PAYLOAD_SIZE);
static_assert(tonarix::SIM_SETTING_MESSAGE_SIZE == tonarix::SETTING_MESSAGE_SIZE);
