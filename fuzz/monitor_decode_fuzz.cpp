// What the instrument plays, decoded for listening: any bytes as the line carries them and
// the same bytes as PortMidi's four-byte events, through the decoder the editor and
// `tonarix-cli monitor` share, and every message as the command line and the monitor
// write it.
//
// Invariants:
// - every channel message has a channel 1-16 and numbers and values 0-127 (pitch bend
//   -8192..8191; a note-on never has velocity 0);
// - a SysEx message begins with F0, counts at least two bytes when an F7 ended it, and its
//   first bytes are what was fed;
// - on the line, every byte is part of exactly one message or dropped: no message holds
//   more data bytes than were fed, and a byte stream of complete short messages without
//   running status decodes into as many messages as it holds;
// - the command line's line has five tab-separated fields (six with the controls), the
//   monitor's texts never throw, and matching against the default setting never fails.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "midi/heard_message.h"
#include "midi/heard_message_text.h"
#include "model/device_setting.h"
#include "model/sent_message.h"

using namespace tonarix;

namespace {

void checkMessage(const HeardMessage& m, const SentMessages& sent) {
    const bool channel = m.kind <= HeardKind::PolyPressure;
    if (channel) {
        fuzz::check(m.channel >= 1 && m.channel <= 16, "a channel message has a channel 1-16");
        if (m.kind == HeardKind::PitchBend)
            fuzz::check(m.value >= -8192 && m.value <= 8191, "pitch bend within -8192..8191");
        else if (m.kind != HeardKind::Program)
            fuzz::check(m.value >= 0 && m.value <= 127, "a value 0-127");
        if (m.kind != HeardKind::PitchBend && m.kind != HeardKind::ChannelPressure)
            fuzz::check(m.number >= 0 && m.number <= 127, "a number 0-127");
        fuzz::check(m.kind != HeardKind::NoteOn || m.value > 0, "velocity 0 is a note-off");
    } else {
        fuzz::check(m.channel == 0, "a system message has no channel");
    }
    if (m.kind == HeardKind::SysEx) {
        fuzz::check(m.head[0] == 0xF0, "a SysEx message begins with F0");
        fuzz::check(!m.complete || m.number >= 2, "a complete SysEx has F0 and F7");
    }
    const std::vector<ControlLayer> controls = sent.controlsSending(heardKey(m));
    const std::string line = monitorLine(1.5, m, true, controls);
    int tabs = 0;
    for (char c : line) tabs += c == '\t';
    fuzz::check(tabs == 5, "a monitor line has six fields");
    (void)monitorNumberText(m);
    (void)monitorValueText(m);
    (void)messageShortText(m);
    (void)controlsText(controls);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const SentMessages sent{DeviceSetting{}};
    std::vector<HeardMessage> out;

    // The line's bytes one by one.
    MidiStreamDecoder line;
    std::size_t dataBytes = 0, statusBytes = 0;
    bool runningOrSystem = false;
    for (std::size_t i = 0; i < size; ++i) {
        line.feedByte(data[i], 0, out);
        dataBytes += data[i] < 0x80;
        statusBytes += data[i] >= 0x80 && data[i] < 0xF0;
        runningOrSystem = runningOrSystem || data[i] >= 0xF0;
    }
    std::size_t carried = 0;
    for (const HeardMessage& m : out) {
        checkMessage(m, sent);
        if (m.kind == HeardKind::SysEx) {
            for (std::size_t k = 0; k < SYSEX_HEAD_BYTES && k < static_cast<std::size_t>(m.number); ++k)
                if (k > 0) fuzz::check(m.head[k] < 0x80 || m.head[k] == 0xF7, "SysEx holds data bytes and its F7");
            carried += static_cast<std::size_t>(m.number) - 1 - (m.complete ? 1 : 0);
        } else if (m.kind <= HeardKind::PolyPressure) {
            carried += (m.kind == HeardKind::Program || m.kind == HeardKind::ChannelPressure) ? 1 : 2;
        } else if (m.kind == HeardKind::SystemCommon) {
            carried += static_cast<std::size_t>(dataBytesAfter(static_cast<std::uint8_t>(m.number)));
        }
    }
    fuzz::check(carried <= dataBytes, "no message holds more data bytes than were fed");

    // Short messages each with their status (no running status, no system bytes): one
    // message each.
    if (!runningOrSystem && statusBytes > 0) {
        std::size_t i = 0, expected = 0;
        bool whole = true;
        while (i < size && whole) {
            const int need = dataBytesAfter(data[i]);
            if (need < 0 || i + 1 + static_cast<std::size_t>(need) > size) whole = false;
            for (int k = 1; whole && k <= need; ++k) whole = data[i + static_cast<std::size_t>(k)] < 0x80;
            i += 1 + static_cast<std::size_t>(need < 0 ? 0 : need);
            ++expected;
        }
        if (whole) fuzz::check(out.size() == expected, "each whole short message decodes to one message");
    }

    // The same bytes as PortMidi's events.
    MidiStreamDecoder events;
    out.clear();
    for (std::size_t i = 0; i < size; i += 4) {
        std::uint32_t word = 0;
        for (std::size_t k = 0; k < 4 && i + k < size; ++k) word |= std::uint32_t(data[i + k]) << (8 * k);
        events.feedEvent({word, static_cast<std::int32_t>(i)}, out);
    }
    for (const HeardMessage& m : out) checkMessage(m, sent);
    return 0;
}
