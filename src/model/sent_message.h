// What a control sends on the wire, as a key that a message heard from the instrument
// can be matched against: "which control sends CC 7 on channel 3?" is one call here,
// for the live view of the picture, the monitor, the setting checker and the names a
// screen reader reads.
//
// An assignment holds a function number, a note or a program; the instrument turns it
// into one kind of MIDI message. Most functions are one channel message (a controller,
// pitch bend, channel pressure); some are a sequence the instrument sends for one move
// (the RPN/NRPN functions 128-145: parameter number, then data entry), some travel as
// system exclusive (master volume and balance, the GM/GS/XG resets, tempo, the machine
// control commands), and four are real-time bytes (start, continue, stop, reset).
#pragma once

#include <cstdint>
#include <utility>
#include <string>
#include <vector>

#include "model/device_setting.h"

namespace tonarix {

enum class MessageKind : std::uint8_t {
    None,             // nothing the instrument sends (an unknown function, program 0)
    ControlChange,    // number: the controller 0-127 (120-127 are channel-mode messages)
    Note,             // number: the note 0-127; note-on and note-off alike
    Program,          // number: the program change's data byte 0-127
    PitchBend,
    ChannelPressure,
    PolyPressure,     // heard only: no assignment sends it
    Parameter,        // an RPN/NRPN function: number is the function 128-145
    SystemExclusive,  // number: the function (sent) or -1 (heard)
    RealTime,         // number: the status byte FA, FB, FC or FF
};

// The instrument's channel for an assignment without one ("--"): it follows the
// keyboard's own channel, so it matches a message heard on any channel.
constexpr int ANY_CHANNEL = 0;

struct MessageKey {
    MessageKind kind = MessageKind::None;
    int channel = ANY_CHANNEL;  // 1-16, or ANY_CHANNEL
    int number = -1;            // see MessageKind; -1 where the kind has none

    friend bool operator==(const MessageKey& a, const MessageKey& b) {
        return a.kind == b.kind && a.channel == b.channel && a.number == b.number;
    }
    friend bool operator!=(const MessageKey& a, const MessageKey& b) { return !(a == b); }
};

// The message an assignment makes the instrument send.
MessageKey sentBy(const Assignment& assignment);

// Whether a message heard on the wire (channel 1-16, or ANY_CHANNEL for system
// messages) is one that an assignment sending `sent` produces. A data-entry or
// parameter-number controller (6, 38, 96-101) also matches the RPN/NRPN functions of
// its channel, since that is what they put on the wire.
bool sendsHeard(const MessageKey& sent, const MessageKey& heard);

// A control in control order and its layer: 1-3 for the layered controls (knobs,
// buttons, sliders), 0 for the controls with one assignment.
struct ControlLayer {
    int control = 0;
    int layer = 0;

    friend bool operator==(const ControlLayer& a, const ControlLayer& b) {
        return a.control == b.control && a.layer == b.layer;
    }
};

// Every control and layer of the setting, in control order, layers 1-3 within a control.
std::vector<ControlLayer> allControlLayers();

// The assignment at a control and layer as allControlLayers names them.
const Assignment& assignmentAt(const DeviceSetting& setting, const ControlLayer& where);

// The controls of the setting that send the heard message, in the order of
// allControlLayers; empty when no control does ("not in this setting").
std::vector<ControlLayer> controlsSending(const DeviceSetting& setting, const MessageKey& heard);

// The same answer for a stream of messages: what every control and layer sends is worked
// out once per setting, so that a listener matches thousands of messages a second.
class SentMessages {
public:
    SentMessages() = default;
    explicit SentMessages(const DeviceSetting& setting);
    std::vector<ControlLayer> controlsSending(const MessageKey& heard) const;

private:
    std::vector<std::pair<ControlLayer, MessageKey>> sent_;
};
// What an assignment sends, in the words a musician reads on the sheet and in the
// checker's sentences: "Brightness" / "CC 74" / "ch 1".
struct SentWords {
    std::string name;     // "Brightness", "C3", "GrandPno", "Pitch Bend"; "" for nothing
    std::string message;  // "CC 74", "Note 60", "Program 1", "NRPN", "SysEx", "nothing", ...
    std::string channel;  // "ch 1"; "kbd ch" (follows the keyboard); "" without a channel;
                          // "ch 42?" for a byte that is no MIDI channel
};
SentWords sentWords(const Assignment& assignment);

// "CC 74 Brightness on ch 1", for a sentence.
std::string sentPhrase(const Assignment& assignment);

}  // namespace tonarix
