// The System Exclusive frame every message of the instrument travels in, and the one rule
// for reading it, shared by the receiver, the setting files, import and the command line.
//
// A SysEx message runs from F0 to F7 and carries only data bytes (00-7F) in between. A
// real-time byte (F8-FF: timing clock, start, stop, active sensing ...) may stand anywhere
// in MIDI data, even inside a message, and is no part of it: every reader skips it, in a
// file as on the line. Any other status byte (80-EF, F1-F6) or a new F0 inside a message
// cuts it short.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tonarix {

constexpr std::uint8_t SYSEX_START = 0xF0;
constexpr std::uint8_t SYSEX_END = 0xF7;

// The instrument maker's identifier, the three-byte form, after the F0 of every message
// the instrument sends or takes (settings, curves, firmware).
inline constexpr std::array<std::uint8_t, 3> KORVO_MANUFACTURER{0x00, 0x20, 0x63};
constexpr std::size_t MANUFACTURER_OFFSET = 1;

constexpr bool isRealTimeByte(std::uint8_t b) { return b >= 0xF8; }

// Whether a message (from its F0) names the instrument's maker.
bool isKorvoMessage(const std::uint8_t* message, std::size_t count);
inline bool isKorvoMessage(const std::vector<std::uint8_t>& m) { return isKorvoMessage(m.data(), m.size()); }

// The bytes without their real-time bytes.
std::vector<std::uint8_t> withoutRealTimeBytes(const std::uint8_t* bytes, std::size_t count);

// One message of a run of SysEx messages (a file of them): where its F0 stands and its
// bytes from F0 to F7, real-time bytes taken out.
struct SysExMessage {
    std::size_t offset = 0;
    std::vector<std::uint8_t> bytes;
};

// Splits bytes that should be nothing but SysEx messages (real-time bytes may stand
// anywhere) into the messages. "" when they are, otherwise why not, as a clause naming
// the byte ("byte 3 lies outside any system exclusive message", "the message at byte 0 is
// cut short (it does not end with F7)"); out then holds the messages before the fault.
std::string splitSysExMessages(const std::uint8_t* bytes, std::size_t count, std::vector<SysExMessage>& out);
inline std::string splitSysExMessages(const std::vector<std::uint8_t>& b, std::vector<SysExMessage>& out) {
    return splitSysExMessages(b.data(), b.size(), out);
}

}  // namespace tonarix
