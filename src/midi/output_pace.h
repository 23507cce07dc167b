// The pace of an output, remembered with the port by name, and its form on the command
// line ("256:20": pieces of at most 256 bytes, 20 ms between them; "0:0" whole messages).
//
// The paces live in the remembered-ports file (midi/remembered_ports.h) beside the chosen
// ports, one line a port: "pace.1=256:20 UM-ONE MIDI 1". The number only keeps the keys
// apart; the value holds the pace and then the port's whole name, so that any name fits.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "midi/midi_ports.h"
#include "model/file_result.h"

namespace tonarix {

inline constexpr const char* REMEMBERED_PACE_KEY_PREFIX = "pace.";
// The bounds the Device dialog and --pace accept.
constexpr size_t MAX_PIECE_BYTES = 65536;
constexpr long MAX_PIECE_PAUSE_MS = 1000;

using RememberedPaces = std::map<std::string, OutputPace>;  // by port name

// "BYTES:MS" with plain decimal numbers within the bounds; nothing otherwise.
std::optional<OutputPace> parsePace(const std::string& text);
std::string paceText(const OutputPace& pace);
// For the user: "whole messages" or "pieces of at most 256 bytes, 20 ms apart".
std::string describePace(const OutputPace& pace);

// The paces kept in the file (none when it cannot be read).
RememberedPaces readRememberedPaces(const std::string& path);
// Keeps this port's pace (a whole-message pace removes its line), leaving every other
// line of the file as it was.
FileResult writeRememberedPace(const std::string& path, const std::string& portName, const OutputPace& pace);

}  // namespace tonarix
