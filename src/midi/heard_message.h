// What the instrument plays, as messages: the decoder of a MIDI input stream for
// listening (the main window's picture, the monitor window, `tonarix-cli monitor`).
//
// It reads the stream by the receiver's rules (midi_input_rules.h): a real-time byte
// (F8-FF) may stand anywhere, even inside a SysEx message or between the bytes of a note,
// and is a message of its own that interrupts nothing; every other status byte ends what
// is being gathered. On top of that it keeps what a listener needs and a dump reception
// does not:
//  - running status: data bytes without a status byte repeat the last channel status
//    (a system common message cancels it, a real-time byte does not);
//  - a SysEx message split over several events and several reads is one message;
//  - a note-on with velocity 0 is a note-off, as every instrument means it.
//
// PortMidi hands over events of four bytes: a short message whole in one event (the
// bytes after it are padding), SysEx in words of four bytes, a real-time byte packed
// into the SysEx word it interrupts. feedEvent takes such an event; feedByte takes the
// line's bytes one by one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "midi/midi_driver.h"
#include "model/sent_message.h"

namespace tonarix {

enum class HeardKind : std::uint8_t {
    NoteOn,
    NoteOff,          // also a note-on with velocity 0
    ControlChange,
    Program,
    PitchBend,
    ChannelPressure,
    PolyPressure,
    SysEx,            // number: the byte count, F0 and F7 included
    SystemCommon,     // F1-F6: number the status byte
    Clock,            // F8
    Start,            // FA
    Continue,         // FB
    Stop,             // FC
    ActiveSensing,    // FE
    Reset,            // FF
    OtherRealTime,    // F9, FD: number the status byte
};

constexpr std::size_t SYSEX_HEAD_BYTES = 8;

struct HeardMessage {
    HeardKind kind = HeardKind::NoteOn;
    int channel = 0;   // 1-16; 0 for system messages
    int number = -1;   // note, controller, program; SysEx byte count; -1 where none
    int value = -1;    // velocity, controller value, pressure; pitch bend -8192..8191; -1
    int32_t timestamp = 0;  // the event's, in milliseconds of the driver's clock
    // SysEx only: the first bytes (F0 ...) and whether an F7 ended it (false: another
    // status byte cut it off).
    std::array<uint8_t, SYSEX_HEAD_BYTES> head{};
    bool complete = true;
};

bool isRealTimeKind(HeardKind kind);

// The key the setting is matched against (model/sent_message.h): a note-on and a
// note-off are the same note, SysEx carries no number, a real-time message its status.
MessageKey heardKey(const HeardMessage& message);

// Data bytes that follow a status byte of a short message (0, 1 or 2); -1 for F0, F7
// and the real-time bytes, which have no fixed length.
int dataBytesAfter(uint8_t status);

class MidiStreamDecoder {
public:
    // One input event as PortMidi delivers it; the messages it completes go to out.
    void feedEvent(const MidiEvent& event, std::vector<HeardMessage>& out);
    // One byte of the line; a completed message goes to out.
    void feedByte(uint8_t byte, int32_t timestamp, std::vector<HeardMessage>& out);
    // Forgets a message begun and the running status (the input was reopened).
    void reset();

private:
    // Whether the byte completed a message other than a real-time one.
    bool take(uint8_t byte, int32_t timestamp, std::vector<HeardMessage>& out);
    void finishSysEx(bool complete, int32_t timestamp, std::vector<HeardMessage>& out);

    uint8_t running_ = 0;  // the status the data bytes belong to; 0: none
    uint8_t data_[2] = {};
    int have_ = 0;         // data bytes gathered for running_
    bool inSysEx_ = false;
    HeardMessage sysEx_;
};

}  // namespace tonarix
