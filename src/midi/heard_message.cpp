/*
 * Turns a MIDI input stream, fed as single bytes or as four-byte events, into whole messages, and
 * maps those to the keys they are matched by. Both feeding methods go through take, which
 * remembers between bytes either the current status and its data or the SysEx message being
 * gathered. A message is appended to out once its last byte is in, or when another status byte
 * cuts a SysEx message off. Because that state outlives each call, a decoder must be fed one
 * stream, in order.
 */
#include "midi/heard_message.h"

namespace tonarix {

namespace {

// F9 and FD share the default kind; take stores the status byte in number, which keeps them apart.
HeardKind realTimeKind(uint8_t status) {
    switch (status) {
    case 0xF8: return HeardKind::Clock;
    case 0xFA: return HeardKind::Start;
    case 0xFB: return HeardKind::Continue;
    case 0xFC: return HeardKind::Stop;
    case 0xFE: return HeardKind::ActiveSensing;
    case 0xFF: return HeardKind::Reset;
    default: return HeardKind::OtherRealTime;
    }
}

// Expects a status from 80 to EF. For C0 and D0 only data[0] is read, since data[1] may be left
// over from an earlier message. Status 0x93 gives channel 4.
HeardMessage channelMessage(uint8_t status, const uint8_t* data, int32_t timestamp) {
    HeardMessage m;
    m.channel = (status & 0x0F) + 1;
    m.timestamp = timestamp;
    switch (status & 0xF0) {
    case 0x80: m.kind = HeardKind::NoteOff; m.number = data[0]; m.value = data[1]; break;
    case 0x90:
        m.kind = data[1] == 0 ? HeardKind::NoteOff : HeardKind::NoteOn;
        m.number = data[0];
        m.value = data[1];
        break;
    case 0xA0: m.kind = HeardKind::PolyPressure; m.number = data[0]; m.value = data[1]; break;
    case 0xB0: m.kind = HeardKind::ControlChange; m.number = data[0]; m.value = data[1]; break;
    case 0xC0: m.kind = HeardKind::Program; m.number = data[0]; break;
    case 0xD0: m.kind = HeardKind::ChannelPressure; m.value = data[0]; break;
    default:  // 0xE0
        m.kind = HeardKind::PitchBend;
        // Fourteen bits, low seven first, shifted so that the centre is 0: data 00 40 gives 8192 -
        // 8192 = 0, and 7F 7F gives 16383 - 8192 = 8191.
        m.value = ((data[1] << 7) | data[0]) - 8192;
        break;
    }
    return m;
}

}  // namespace

bool isRealTimeKind(HeardKind kind) {
    // Relies on the order of HeardKind: the real-time kinds stand last, starting with Clock. A
    // kind added after Clock counts as real-time.
    return kind >= HeardKind::Clock;
}

int dataBytesAfter(uint8_t status) {
    if (status < 0x80) return -1;
    if (status < 0xF0) {
        const uint8_t kind = status & 0xF0;
        return (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
    }
    switch (status) {
    case 0xF1: return 1;  // time code quarter frame
    case 0xF2: return 2;  // song position
    case 0xF3: return 1;  // song select
    case 0xF4:
    case 0xF5:
    case 0xF6: return 0;  // undefined, undefined, tune request
    default: return -1;   // F0, F7, real time
    }
}

MessageKey heardKey(const HeardMessage& m) {
    const int channel = m.channel >= 1 && m.channel <= 16 ? m.channel : ANY_CHANNEL;
    switch (m.kind) {
    case HeardKind::NoteOn:
    case HeardKind::NoteOff: return {MessageKind::Note, channel, m.number};
    case HeardKind::ControlChange: return {MessageKind::ControlChange, channel, m.number};
    case HeardKind::Program: return {MessageKind::Program, channel, m.number};
    case HeardKind::PitchBend: return {MessageKind::PitchBend, channel, -1};
    case HeardKind::ChannelPressure: return {MessageKind::ChannelPressure, channel, -1};
    case HeardKind::PolyPressure: return {MessageKind::PolyPressure, channel, m.number};
    case HeardKind::SysEx: return {MessageKind::SystemExclusive, ANY_CHANNEL, -1};
    case HeardKind::SystemCommon: return {};
    case HeardKind::Clock: return {MessageKind::RealTime, ANY_CHANNEL, 0xF8};
    case HeardKind::Start: return {MessageKind::RealTime, ANY_CHANNEL, 0xFA};
    case HeardKind::Continue: return {MessageKind::RealTime, ANY_CHANNEL, 0xFB};
    case HeardKind::Stop: return {MessageKind::RealTime, ANY_CHANNEL, 0xFC};
    case HeardKind::ActiveSensing: return {MessageKind::RealTime, ANY_CHANNEL, 0xFE};
    case HeardKind::Reset: return {MessageKind::RealTime, ANY_CHANNEL, 0xFF};
    // take left the status byte, F9 or FD, in number.
    case HeardKind::OtherRealTime: return {MessageKind::RealTime, ANY_CHANNEL, m.number};
    }
    return {};
}

// A SysEx message in progress is dropped without being reported. Its stored bytes may stay, as the
// next F0 starts a fresh one.
void MidiStreamDecoder::reset() {
    running_ = 0;
    have_ = 0;
    inSysEx_ = false;
}

void MidiStreamDecoder::finishSysEx(bool complete, int32_t timestamp, std::vector<HeardMessage>& out) {
    inSysEx_ = false;
    sysEx_.complete = complete;
    // A message cut off takes the time of the byte that cut it; a complete one was stamped by
    // take.
    if (!complete) sysEx_.timestamp = timestamp;
    out.push_back(sysEx_);
}

bool MidiStreamDecoder::take(uint8_t b, int32_t timestamp, std::vector<HeardMessage>& out) {
    // Tested before any state is touched: an F8 between 90 3C and 40 leaves the note half
    // gathered, and 40 still completes it. The result is false so that feedEvent goes on with the
    // rest of the event.
    if (isRealTimeByte(b)) {
        HeardMessage m;
        m.kind = realTimeKind(b);
        m.number = b;
        m.timestamp = timestamp;
        out.push_back(m);
        return false;
    }
    if (inSysEx_) {
        if (b < 0x80 || b == 0xF7) {
            // number counts the bytes so far, F0 included, so it is also the next index. Past the
            // head only the count grows: F0 7E F7 ends with number 3.
            if (static_cast<std::size_t>(sysEx_.number) < SYSEX_HEAD_BYTES) sysEx_.head[sysEx_.number] = b;
            ++sysEx_.number;
            if (b == 0xF7) {
                sysEx_.timestamp = timestamp;
                finishSysEx(true, timestamp, out);
                return true;
            }
            return false;
        }
        // Another status byte cuts the message off and starts its own.
        finishSysEx(false, timestamp, out);
    }
    if (b == 0xF0) {
        inSysEx_ = true;
        // SysEx cancels running status, so data bytes after its F7 belong to no message.
        running_ = 0;
        sysEx_ = HeardMessage{};
        sysEx_.kind = HeardKind::SysEx;
        sysEx_.number = 1;
        sysEx_.head[0] = b;
        sysEx_.timestamp = timestamp;
        return false;
    }
    if (b >= 0x80) {
        // A new status byte discards the data of a short message left unfinished.
        have_ = 0;
        running_ = b == 0xF7 ? 0 : b;  // a stray F7 ends nothing and starts nothing
        if (running_ && dataBytesAfter(running_) == 0) {
            HeardMessage m;
            m.kind = HeardKind::SystemCommon;
            m.number = b;
            m.timestamp = timestamp;
            out.push_back(m);
            running_ = 0;
            return true;
        }
        return false;
    }
    if (!running_) return false;  // a data byte nobody's status claims
    data_[have_++] = b;
    // running_ can only be a status with one or two data bytes here, so have_ never runs past
    // data_.
    if (have_ < dataBytesAfter(running_)) return false;
    // Only the data count is cleared. The channel status stays, so after 90 3C 40 the bytes 3E 40
    // make a second note-on.
    have_ = 0;
    if (running_ >= 0xF0) {
        HeardMessage m;
        m.kind = HeardKind::SystemCommon;
        m.number = running_;
        // Song position comes low seven bits first: F2 10 02 gives 2 * 128 + 16 = 272.
        m.value = running_ == 0xF2 ? (data_[1] << 7 | data_[0]) : data_[0];
        m.timestamp = timestamp;
        out.push_back(m);
        running_ = 0;  // system common messages have no running status
    } else {
        out.push_back(channelMessage(running_, data_, timestamp));
    }
    return true;
}

void MidiStreamDecoder::feedByte(uint8_t byte, int32_t timestamp, std::vector<HeardMessage>& out) {
    take(byte, timestamp, out);
}

void MidiStreamDecoder::feedEvent(const MidiEvent& event, std::vector<HeardMessage>& out) {
    // An event led by a real-time byte outside a message is that real-time message; data
    // bytes behind it are padding, unless another message's status byte was packed there.
    const bool realTimeEvent = !inSysEx_ && have_ == 0 && isRealTimeByte(eventByte(event.message, 0));
    for (int i = 0; i < 4; ++i) {
        const uint8_t b = eventByte(event.message, i);
        // With F8 00 00 00 the first zero ends the event; otherwise a running status kept from
        // before would take the zeros as data. With F8 90 3C 40 the 90 is found ahead of 3C, and
        // the note is decoded too.
        if (realTimeEvent && b < 0x80 && have_ == 0 && !inSysEx_) {
            bool statusFollows = false;
            // Starts at 1 because byte 0 is the real-time byte itself. Further real-time bytes do
            // not count as a status that claims data.
            for (int j = 1; j < i; ++j) {
                const uint8_t before = eventByte(event.message, j);
                statusFollows = statusFollows || ((before & 0x80) && !isRealTimeByte(before));
            }
            if (!statusFollows) return;
        }
        // An event holds one message or a piece of SysEx: once one is complete, what
        // follows in the event is padding.
        if (take(b, event.timestamp, out)) return;
        // A short message's event ends with its status and data; zero padding after a
        // status byte that needs fewer bytes must not start a running-status message.
        if (!inSysEx_ && !running_ && !isRealTimeByte(b) && b != 0xF0) return;
    }
}

}  // namespace tonarix
