// The System Exclusive message that hands the instrument a new velocity curve: a
// fixed 13-byte header, the 128 table entries one byte each (no packing), F7.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "curve/curve_model.h"
#include "model/sysex.h"

namespace tonarix {

constexpr std::size_t CURVE_MESSAGE_LENGTH = 142;
inline constexpr std::array<std::uint8_t, 13> CURVE_MESSAGE_HEADER{
    SYSEX_START, KORVO_MANUFACTURER[0], KORVO_MANUFACTURER[1], KORVO_MANUFACTURER[2], 0x00, 0x02, 0x00,
    0x05,        0x01,                  0x18,                  0x00,                  0x01, 0x29};

struct CurveMessage {
    std::vector<std::uint8_t> bytes;  // CURVE_MESSAGE_LENGTH bytes when built, empty when refused
    std::string error;                // why the table cannot be sent, for the user
    explicit operator bool() const { return error.empty(); }
};

// Refuses a table with an entry outside 0-127 (only a foreign curve file can hold
// one): sent as a byte it would be a status byte, and an F7 would end the message
// early, so the instrument would take a different curve from the one shown.
CurveMessage buildCurveMessage(const ResponseTable& table);

}  // namespace tonarix
