// The decoder of what the instrument plays: PortMidi's events and the line's bytes become
// the messages a musician played, by the receiver's rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "midi/heard_message.h"
#include "midi/heard_message_text.h"

namespace tonarix {
namespace {

// Feeds MIDI input to a MidiStreamDecoder, either as packed four-byte events or as single bytes,
// and compares the decoded messages as text. decodeEvents and decodeBytes each run one new decoder
// over their input and pass the result to linesOf, which renders it with monitorLine. The long
// SysEx test drives the decoder itself, since it looks between the feeds and at message fields.
// The last two tests skip decoding and check how hand-built messages map to keys and display text.
std::string linesOf(const std::vector<HeardMessage>& ms) {
    std::string out;
    // Time 0 gives the prefix its fixed six characters, which the substr relies on.
    for (const HeardMessage& m : ms) out += monitorLine(0, m, false, {}).substr(6) + "\n";  // without "0.000\t"
    return out;
}

// One decoder sees the whole list, so running status and an open SysEx carry over from one word to
// the next, but not into another call.
std::string decodeEvents(const std::vector<uint32_t>& events) {
    MidiStreamDecoder d;
    std::vector<HeardMessage> out;
    for (uint32_t e : events) d.feedEvent({e, 0}, out);
    return linesOf(out);
}

std::string decodeBytes(const std::vector<uint8_t>& bytes) {
    MidiStreamDecoder d;
    std::vector<HeardMessage> out;
    for (uint8_t b : bytes) d.feedByte(b, 0, out);
    return linesOf(out);
}

// The first byte goes into the lowest eight bits: word(0x92, 60, 100) is 0x00643C92. Bytes left
// out become 0, which is also a valid data byte, so the decoder has to tell padding from data:
// word(62, 100) after a note-on status must give one note, not a second one for 0, 0.
uint32_t word(uint8_t a, uint8_t b = 0, uint8_t c = 0, uint8_t d = 0) {
    return uint32_t(a) | uint32_t(b) << 8 | uint32_t(c) << 16 | uint32_t(d) << 24;
}

struct EventCase {
    const char* what;
    std::vector<uint32_t> events;
    const char* lines;
};

TEST(MidiStreamDecoder, EventsAsPortMidiDeliversThem) {
    // SysEx lines carry the byte count, with F0 and F7 included and real-time bytes left out: 4 +
    // 3 + 2 = 9 in the split case. Pitch bend is the 14-bit value less 8192, the second data byte
    // being the high one: 0x40 * 128 - 8192 = 0, and 16383 - 8192 = 8191.
    const EventCase cases[] = {
        {"a note-on", {word(0x92, 60, 100)}, "03\tnote-on\t60\t100\n"},
        {"a note-on with velocity 0 is a note-off", {word(0x90, 60, 0)}, "01\tnote-off\t60\t0\n"},
        {"a note-off", {word(0x80, 61, 64)}, "01\tnote-off\t61\t64\n"},
        {"a controller", {word(0xB2, 7, 64)}, "03\tcc\t7\t64\n"},
        {"a program change carries one data byte; the padding is no message", {word(0xC0, 5, 0, 0)},
         "01\tprogram\t5\t-\n"},
        {"channel pressure", {word(0xD1, 99)}, "02\tchannel-pressure\t-\t99\n"},
        {"poly pressure", {word(0xA0, 60, 30)}, "01\tpoly-pressure\t60\t30\n"},
        {"pitch bend, lowest, centre and highest",
         {word(0xE0, 0, 0), word(0xE0, 0, 0x40), word(0xE0, 0x7F, 0x7F)},
         "01\tpitch-bend\t-\t-8192\n01\tpitch-bend\t-\t0\n01\tpitch-bend\t-\t8191\n"},
        {"running status: data bytes repeat the last status",
         {word(0x90, 60, 100), word(62, 100), word(64, 0)},
         "01\tnote-on\t60\t100\n01\tnote-on\t62\t100\n01\tnote-off\t64\t0\n"},
        {"a clock byte inside a note-on is a message of its own", {word(0x90, 0xF8, 60, 100)},
         "--\tclock\t-\t-\n01\tnote-on\t60\t100\n"},
        {"a SysEx split over events, a clock packed into one word",
         {word(0xF0, 0x00, 0x20, 0x63), word(0xF8, 0x01, 0x02, 0x03), word(0x04, 0xF7, 0, 0)},
         "--\tclock\t-\t-\n--\tsysex\t9\t-\n"},
        {"a real-time byte keeps the running status",
         {word(0xB0, 1, 10), word(0xFE), word(1, 11)},
         "01\tcc\t1\t10\n--\tactive-sensing\t-\t-\n01\tcc\t1\t11\n"},
        {"a SysEx cancels the running status", {word(0x90, 60, 1), word(0xF0, 0x7E, 0xF7), word(60, 2)},
         "01\tnote-on\t60\t1\n--\tsysex\t3\t-\n"},
        {"another status byte cuts a SysEx off", {word(0xF0, 0x01, 0x02, 0x03), word(0x90, 60, 100)},
         "--\tsysex\t4\t-\n01\tnote-on\t60\t100\n"},
        {"start, continue, stop, reset", {word(0xFA), word(0xFB), word(0xFC), word(0xFF)},
         "--\tstart\t-\t-\n--\tcontinue\t-\t-\n--\tstop\t-\t-\n--\treset\t-\t-\n"},
        {"data bytes nobody's status claims are dropped", {word(0x12, 0x34)}, ""},
    };
    for (const EventCase& c : cases) EXPECT_EQ(decodeEvents(c.events), c.lines) << c.what;
}

TEST(MidiStreamDecoder, SysExOverSeveralReadsIsOneMessageWithItsHead) {
    MidiStreamDecoder d;
    std::vector<HeardMessage> out;
    d.feedEvent({word(0xF0, 0x00, 0x20, 0x63), 1}, out);
    EXPECT_TRUE(out.empty()) << "nothing before the F7";
    for (int i = 0; i < 100; ++i) d.feedEvent({word(1, 2, 3, 4), 2}, out);
    d.feedEvent({word(0xF7), 3}, out);
    ASSERT_EQ(out.size(), 1u);
    // 4 bytes of head, 100 words of 4 and the F7 make 405; the zeros after the F7 in its word are
    // not counted. The text below shows just the first eight bytes.
    EXPECT_EQ(out[0].number, 405);
    EXPECT_TRUE(out[0].complete);
    EXPECT_EQ(monitorNumberText(out[0]), "405 bytes: F0 00 20 63 01 02 03 04 \u2026");
}

TEST(MidiStreamDecoder, TheLineBytesOneByOne) {
    // Running status over a clock, a tune request ending it, and an F7 ending a SysEx.
    EXPECT_EQ(decodeBytes({0xB0, 7, 0xF8, 100, 7, 90, 0xF6, 7, 80, 0xF0, 1, 0xFE, 2, 0xF7}),
              "--\tclock\t-\t-\n01\tcc\t7\t100\n01\tcc\t7\t90\n--\tsystem-common\t246\t-\n"
              "--\tactive-sensing\t-\t-\n--\tsysex\t4\t-\n");
}

TEST(MidiStreamDecoder, TheKeyANoteOffMatchesIsItsNote) {
    HeardMessage off;
    off.kind = HeardKind::NoteOff;
    off.channel = 3;
    off.number = 60;
    EXPECT_EQ(heardKey(off), (MessageKey{MessageKind::Note, 3, 60}));
    HeardMessage stop;
    stop.kind = HeardKind::Stop;
    // A real-time message has no channel, so its key takes ANY_CHANNEL and the status byte as its
    // number.
    EXPECT_EQ(heardKey(stop), (MessageKey{MessageKind::RealTime, ANY_CHANNEL, 0xFC}));
}

TEST(HeardMessageText, TheMonitorWindowNamesNumbersFromTheProgramsTables) {
    HeardMessage cc;
    cc.kind = HeardKind::ControlChange;
    cc.channel = 3;
    cc.number = 7;
    cc.value = 64;
    EXPECT_EQ(monitorNumberText(cc), "007 Channel Volume");
    EXPECT_EQ(messageShortText(cc), "CC 7 = 64");
    HeardMessage note = cc;
    note.kind = HeardKind::NoteOn;
    note.number = 60;
    EXPECT_EQ(monitorNumberText(note), "C3");
    // Each pair is a control's index from 0 and a layer, so 3 is K4; layer 0 is written as "-".
    // controlsText gathers the layers of one control in a single entry.
    EXPECT_EQ(controlLayersWords({{3, 2}, {FIRST_OTHER, 0}}), "K4/2,Pitch Bend/-");
    EXPECT_EQ(controlsText({{3, 1}, {3, 2}, {14, 3}}), "K4 (layers 1, 2), S1 (layer 3)");
}

}  // namespace
}  // namespace tonarix
