// Writes the seed corpus of every fuzz target: valid inputs and their near misses.
//     fuzz_make_seeds <corpus folder>      (tools/fuzz.sh --seeds)
// The seeds are committed; run this again when an input format changes.
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "curve/curve_file.h"
#include "curve/curve_model.h"
#include "fuzz_support.h"
#include "model/device_setting.h"
#include "model/setting_format.h"

using namespace tonarix;
using fuzz::Bytes;

namespace {

std::filesystem::path root;

void seed(const std::string& target, const std::string& name, const Bytes& bytes) {
    const auto dir = root / target;
    std::filesystem::create_directories(dir);
    fuzz::putFile((dir / name).string(), bytes);
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }
Bytes lengthText(const std::string& s) { return Bytes{static_cast<std::uint8_t>(s.size())} + text(s); }

Bytes defaultMessage() { return buildSettingMessage(settingImageOf(startupDefaultSetting())); }

Bytes curveBytes(CurveKeyPoints points) {
    ResponseTable table{};
    CurveKeyPoints stored = points;
    computeResponseTable(points, table);
    return encodeCurveFile(table, stored);
}

void putInt(Bytes& b, std::size_t offset, std::int32_t v) {
    for (int i = 0; i < 4; ++i) b[offset + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
}

void settingSeeds() {
    const Bytes good = defaultMessage();
    seed("setting_file", "default.syx", good);
    // Every channel of every control in range, all three button kinds, other banks.
    DeviceSetting s = startupDefaultSetting();
    for (int c = 0; c < CONTROL_COUNT; ++c)
        for (int layer = 1; layer <= LAYER_COUNT; ++layer) {
            Assignment& a = s.at(c, layer);
            a.channel = static_cast<std::uint8_t>(1 + (c + layer) % 17);
            a.number = static_cast<std::uint8_t>(c * 7 + layer);
            if (isButton(c)) a.kind = static_cast<std::uint8_t>(layer - 1);
        }
    seed("setting_file", "varied.syx", buildSettingMessage(settingImageOf(s), 9));
    Bytes m = good;
    m.pop_back();
    seed("setting_file", "truncated-384.syx", m);
    seed("setting_file", "extra-byte-386.syx", good + Bytes{0xF7});
    m = good;
    m.back() = 0x00;
    seed("setting_file", "no-f7.syx", m);
    m = good;
    m[2] = 0x21;
    seed("setting_file", "other-maker.syx", m);
    m = good;
    m[7] = 0x04;
    seed("setting_file", "firmware-type.syx", m);
    seed("setting_file", "header-only-14.syx", Bytes(good.begin(), good.begin() + 13) + Bytes{0xF7});
    seed("setting_file", "empty.syx", {});
    const SettingImage raw = settingImageOf(startupDefaultSetting());
    seed("setting_file", "raw-image-324.syx", Bytes(raw.begin(), raw.end()));
    m = good;
    m[13 + 1 + 1] = 0x7E;  // the channel byte of F1, layer 1: far beyond 16
    seed("setting_file", "channel-out-of-range.syx", m);
    m = good;
    m[100] |= 0x80;
    seed("setting_file", "high-bit-in-payload.syx", m);
    // Bytes the editor does not show: a knob's kind and reserved bytes, kept by a save.
    DeviceSetting odd = startupDefaultSetting();
    odd.knobs[0][0].kind = 0x55;
    odd.sliders[2][1].reserved = 0x99;
    odd.others[OTHER_TOUCH].kind = 0;
    odd.transport[1].reserved = 0xFF;
    seed("setting_file", "unseen-bytes.syx", buildSettingMessage(settingImageOf(odd), 4));
    const SettingImage oddRaw = settingImageOf(odd);
    seed("setting_file", "unseen-bytes-raw", Bytes(oddRaw.begin(), oddRaw.end()));
    m = good;
    m[381] |= 0x01;  // a flag bit for a byte the last group does not carry
    seed("setting_file", "spare-flag-bit.syx", m);
}

// Setting images for the checker: the defaults (nothing to check), one with something for
// every rule, and bytes no editor writes.
void settingCheckSeeds() {
    const auto raw = [](const DeviceSetting& s) {
        const SettingImage image = settingImageOf(s);
        return Bytes(image.begin(), image.end());
    };
    seed("setting_check", "defaults", raw(startupDefaultSetting()));
    DeviceSetting s = startupDefaultSetting();
    s.at(3, 1) = {KIND_CONTROLLER, 1, 74, 0};                    // K4 doubles K1
    s.at(4, 1) = {KIND_CONTROLLER, 1, 64, 0};                    // a sustain on a knob
    s.at(5, 2) = {KIND_CONTROLLER, 3, 6, 0};                     // data entry
    s.at(6, 2) = {KIND_CONTROLLER, 3, 99, 0};                    // an NRPN number
    s.at(7, 3) = {KIND_CONTROLLER, 9, 0, 0};                     // bank select alone
    s.at(FIRST_BUTTON, 2) = {KIND_CONTROLLER, 1, 123, 0};        // all notes off
    s.at(FIRST_BUTTON + 1, 3) = {KIND_CONTROLLER, CHANNEL_NONE, 150, 0};  // GM ON
    s.at(FIRST_SLIDER, 1) = {KIND_CONTROLLER, CHANNEL_NONE, 157, 0};      // Stop on a slider
    s.at(FIRST_TRANSPORT, 1) = {KIND_CONTROLLER, 1, 172, 0};     // pitch bend on a button
    s.at(FIRST_SLIDER + 1, 2) = {KIND_CONTROLLER, 42, 80, 0};    // no channel
    s.at(FIRST_SLIDER + 2, 3) = {KIND_CONTROLLER, 1, 200, 0};    // no function
    s.at(FIRST_SLIDER + 3, 1) = {KIND_NOTE, 1, 60, 0};           // a note on a slider
    seed("setting_check", "every-rule", raw(s));
    Bytes odd(SETTING_IMAGE_SIZE);
    for (std::size_t i = 0; i < odd.size(); ++i) odd[i] = static_cast<std::uint8_t>(i * 77 + 13);
    seed("setting_check", "odd-bytes", odd);
}

void curveSeeds() {
    for (const auto& c : BuiltinCurves) seed("curve_file", c.name, curveBytes(c.points));
    const Bytes start = curveBytes(StartCurve);
    seed("curve_file", "start.crv", start);
    seed("curve_file", "short-567.crv", Bytes(start.begin(), start.end() - 1));
    seed("curve_file", "long-569.crv", start + Bytes{0});
    seed("curve_file", "empty.crv", {});
    Bytes b = start;
    putInt(b, 4 * 10, 128);
    seed("curve_file", "table-128.crv", b);
    b = start;
    putInt(b, 4 * 5, -1);
    seed("curve_file", "table-negative.crv", b);
    b = start;
    putInt(b, 512 + 4 * 2, 10);  // keyX[2] left of keyX[1]
    seed("curve_file", "points-out-of-order.crv", b);
    b = start;
    putInt(b, 512, 30);  // keyX[0] not 0 but still in order
    seed("curve_file", "first-input-30.crv", b);
    b = start;
    putInt(b, 540 + 4 * 6, 0x7FFFFFFF);
    seed("curve_file", "huge-output.crv", b);
}

void unpackSeeds() {
    const Bytes good = defaultMessage();
    seed("unpack", "setting-payload", Bytes(good.begin() + 13, good.end() - 1));
    seed("unpack", "one-group", {0x40, 0, 1, 2, 3, 4, 5, 6});
    seed("unpack", "lone-flag", {0x7F});
    seed("unpack", "group-and-flag", {0, 1, 2, 3, 4, 5, 6, 7, 0x40});
    seed("unpack", "short-group", {0x40, 0x7F, 0x7F});
    seed("unpack", "high-bits", {0xFF, 0x80, 0x81, 0xFF});
}

// sysex_receive: vanishAt, stopAt, delayB, then steps (0 bytes, 1 dump, 2 short, 3 event,
// 4 real-time, 5 second batch).
void receiveSeeds() {
    const Bytes good = defaultMessage();
    const Bytes payload(good.begin() + 13, good.end() - 1);
    const Bytes dump = Bytes{1, 3} + payload;  // bank 4
    seed("sysex_receive", "dump", Bytes{0, 0, 10} + dump);
    seed("sysex_receive", "note-then-dump", Bytes{0, 0, 10, 2, 0x90, 60, 100} + dump);
    seed("sysex_receive", "clock-and-sensing-between", Bytes{0, 0, 10, 4, 0, 0, 4, 1} + dump + Bytes{4, 0});
    seed("sysex_receive", "dump-in-two-batches",
         Bytes{0, 0, 20, 0, 40} + Bytes(good.begin(), good.begin() + 40) + Bytes{5, 0, 64} +
             Bytes(good.begin() + 40, good.begin() + 104));
    seed("sysex_receive", "vanish-before-second-batch",
         Bytes{5, 0, 20, 0, 40} + Bytes(good.begin(), good.begin() + 40) + Bytes{5, 0, 10, 1, 2, 3, 4, 5, 6, 7, 8, 9,
                                                                                   0xF7});
    seed("sysex_receive", "exit-while-waiting", Bytes{0, 3, 50, 0, 8, 0xF0, 0, 0x20, 0x63, 0, 3, 0, 3});
    seed("sysex_receive", "status-inside", Bytes{0, 0, 10, 0, 9, 0xF0, 1, 2, 0x90, 3, 4, 5, 6, 0xF7});
    seed("sysex_receive", "too-long", Bytes{0, 0, 10, 1, 3} + payload + Bytes{1, 3} + payload);
    seed("sysex_receive", "f7-mid-event", Bytes{0, 0, 10, 3, 0xF0, 0x01, 0x02, 0x03, 3, 0x01, 0x02, 0xF7, 0x00});
}

// reply: vanishAtEnd, then steps (0 acknowledgement or near miss, 1 real-time, 2 event,
// 3 SysEx bytes).
void replySeeds() {
    seed("reply", "acks", Bytes{0, 0, 0, 0, 8});
    seed("reply", "wrong-notes", Bytes{0, 0, 4, 0x40, 0, 2, 0x3D, 0, 1, 0x91, 0, 4, 0x32});
    seed("reply", "flood-then-ack", Bytes{0, 1, 0, 1, 1, 2, 0x90, 0x30, 0x40, 0, 2, 0xB0, 7, 5, 0, 1, 1, 0, 0});
    seed("reply", "sysex-then-ack", Bytes{1, 3, 6, 0xF0, 0, 0x20, 0x63, 0x90, 0xF7, 0, 0});
}

// handshake: image size (two bytes, big-endian, modulo 6001), Cancel (a byte below 200:
// never; else two more bytes), then answers (0 acknowledgement + flag, 1 silence, 2 count
// and messages, 3 noise and acknowledgement, 4 unplugged).
void handshakeSeeds() {
    const Bytes size2500{0x09, 0xC4}, size875{0x03, 0x6B};  // three blocks; one full block
    seed("handshake", "all-acknowledged", size2500 + Bytes{0, 0, 0, 0, 1, 0, 0});
    seed("handshake", "default-answers", Bytes{0x17, 0x70, 0});  // 6000 bytes, seven blocks
    seed("handshake", "one-block", size875 + Bytes{0});
    seed("handshake", "empty-image", Bytes{0, 0, 0});
    seed("handshake", "silent-after-header", size2500 + Bytes{0, 1});
    seed("handshake", "two-acks-in-one-answer", size2500 + Bytes{0, 2, 1, 0x90, 0x3C, 0x64, 0x90, 0x3C, 0x33, 1});
    seed("handshake", "wrong-notes", size2500 + Bytes{0, 2, 2, 0x90, 0x3C, 0x40, 0x91, 0x3C, 0x64, 0x80, 0x3C, 0x64});
    seed("handshake", "noise-then-ack", size2500 + Bytes{0, 3, 6, 1, 1, 1, 0, 0, 60, 0, 61, 1, 0, 1, 1, 3, 2, 1, 0, 0});
    seed("handshake", "unplugged-at-second-block", size2500 + Bytes{0, 0, 0, 0, 0, 4});
    seed("handshake", "unplugged-at-header", size2500 + Bytes{0, 4});
    seed("handshake", "cancel-at-idle", size2500 + Bytes{250, 0, 3, 1});
}

// cli: the first byte picks the name (in.syx, in.crv, in.bin, IN.SYX, in, in.dat, pelra, in.CRV).
void cliSeeds() {
    const Bytes good = defaultMessage();
    seed("cli", "setting.syx", Bytes{0} + good);
    seed("cli", "setting-no-extension", Bytes{4} + good);
    seed("cli", "dump-pelra", Bytes{6} + good);
    const SettingImage raw = settingImageOf(startupDefaultSetting());
    seed("cli", "raw-image", Bytes{5} + Bytes(raw.begin(), raw.end()));
    seed("cli", "curve.crv", Bytes{1} + curveBytes(BuiltinCurves[3].points));
    seed("cli", "curve-no-extension", Bytes{4} + curveBytes(StartCurve));
    seed("cli", "firmware.bin", Bytes{2} + Bytes(3000, 0x5A));
    seed("cli", "empty.bin", Bytes{2});
    Bytes m = good;
    m.pop_back();
    seed("cli", "truncated.syx", Bytes{3} + m);
    seed("cli", "garbage", Bytes{4} + text("not a Korvo file\n"));
    // Names that would split a line; a file past the caps; a FIFO, a folder, a link to a FIFO.
    seed("cli", "newline-name", Bytes{8} + good);
    seed("cli", "quote-name", Bytes{9} + curveBytes(StartCurve));
    seed("cli", "past-the-cap", Bytes{4 * 12} + good);
    seed("cli", "fifo", Bytes{5 * 12});
    seed("cli", "folder", Bytes{6 * 12 + 2});
    seed("cli", "link-to-fifo", Bytes{7 * 12 + 1});
    // Arguments: numbers and built-in names in another case.
    seed("cli", "number-leading-zero", Bytes{4} + text("0127"));
    seed("cli", "number-plus", Bytes{4} + text("+1"));
    seed("cli", "builtin-lower", Bytes{4, 2, 0, 0, 0});
}

// output: the shape, through the CLI or not, the old file's mode, its bytes, the new bytes.
void outputSeeds() {
    for (int shape = 0; shape < 13; ++shape)
        for (int cli = 0; cli < 2; ++cli)
            seed("output", "shape-" + std::to_string(shape) + (cli ? "-cli" : ""),
                 Bytes{static_cast<std::uint8_t>(shape), static_cast<std::uint8_t>(cli), 0x01, 0x80, 3, 1, 2, 3} +
                     text("new bytes"));
}

// mask: a flag byte (odd: the engine, even: the value field), then the target's set-up and steps.
void maskSeeds() {
    // engine: prompt, separators?, mask, then steps (0 setInputData text start raw, 1 deleteRange,
    // 2 moves, 3 prompt, 4 clear, 5 step-back adjust)
    seed("mask", "value-field-mask", Bytes{1, 13, 0} + lengthText("&&/A&&A") + Bytes{0} + lengthText("01/074") +
                                         Bytes{3, 1, 0} + lengthText("--C#-2") + Bytes{3, 1});
    seed("mask", "time", Bytes{1, '_', 0} + lengthText("##:##") + Bytes{0} + lengthText("1a2") + Bytes{3, 1, 2, 4});
    seed("mask", "cases", Bytes{1, '_', 0} + lengthText(">><<?A&#") + Bytes{0} + lengthText("abCDe9x!") + Bytes{3, 1});
    seed("mask", "date-letters", Bytes{1, ' ', 1, ',', '.', '-', '.'} + lengthText("dd/mm/yyyy hh:nn:ss d m y") +
                                     Bytes{0} + lengthText("31121999235959") + Bytes{3, 1});
    seed("mask", "escapes", Bytes{1, '_', 0} + lengthText("\\#\\&#\\") + Bytes{0} + lengthText("77") + Bytes{3, 1, 1, 0, 9});
    // value field: mode, note?, then steps (odd: setDisplayValue text; even: wheel at, up?)
    seed("mask", "field-controller", Bytes{0, 2, 0, 1} + lengthText("03/007") + Bytes{0, 9, 1, 0, 2, 0, 0, 5, 1});
    seed("mask", "field-note", Bytes{0, 3, 1, 60, 0, 0, 0, 1} + lengthText("01/C3") + Bytes{0, 9, 1, 0, 9, 0});
    seed("mask", "field-no-channel", Bytes{0, 4, 0, 1} + lengthText("--/001") + Bytes{0, 0, 1, 0, 9, 0});
}

}  // namespace

// monitor_decode: the line's bytes (also read as four-byte events).
void monitorSeeds() {
    seed("monitor_decode", "controls-running-status",
         Bytes{0xB2, 0x07, 0x40, 0x07, 0x41, 0x90, 0xF8, 0x3C, 0x64, 0x3C, 0x00, 0xE0, 0x00, 0x40});
    seed("monitor_decode", "sysex-with-clock", Bytes{0xF0, 0x00, 0x20, 0x63, 0xF8, 0x01, 0x02, 0x03, 0x04, 0xF7, 0, 0});
    seed("monitor_decode", "program-pressure-transport", Bytes{0xC0, 0x05, 0xD1, 0x63, 0xA0, 0x3C, 0x1E, 0xFA, 0xFC});
}

// settings_file: a port name (length byte, bytes), then the file.
void settingsFileSeeds() {
    seed("settings_file", "sound", lengthText("Korvo USB MIDI") + text("input=Korvo USB MIDI\noutput=Midi Through Port-0\n"));
    seed("settings_file", "as-written-before", lengthText(" odd \"name\"") +
                                                   text("# kept by hand\ninput = \" spaced \"\n[group]\nx=y\nunknown=kept\n"));
    seed("settings_file", "empty-key", lengthText("a") + text("=x\n"));
    seed("settings_file", "no-equals", lengthText("a") + text("input=a\nbogus\n"));
    seed("settings_file", "binary", lengthText("a\x01b") + Bytes{'i', '=', 0, 0xFF, '\n'});
    seed("settings_file", "escapes", lengthText("tab\tnew\nline\\") + text("input=tab\\tand\\x01\noutput=\\\"q\n"));
    seed("settings_file", "empty", lengthText(""));
}

// standard_input: command, chunk (2 bytes), error, failure offset (2 bytes), grow, data.
void standardInputSeeds() {
    const Bytes good = defaultMessage();
    seed("standard_input", "show-whole", Bytes{0, 0, 200, 0, 0, 0, 0} + good);
    seed("standard_input", "show-folder", Bytes{0, 0, 200, 2, 0, 0, 0});
    seed("standard_input", "check-fails-midway", Bytes{1, 0, 10, 1, 0, 100, 0} + good);
    seed("standard_input", "curve-builtin-file", Bytes{2, 0, 50, 0, 0, 0, 0} + curveBytes(BuiltinCurves[0].points));
    seed("standard_input", "curve-message-closed", Bytes{3, 0, 50, 3, 0, 0, 0} + curveBytes(BuiltinCurves[1].points));
    seed("standard_input", "diff-same", Bytes{4, 1, 0, 0, 0, 0, 0} + good);
    seed("standard_input", "send-too-large", Bytes{5, 16, 0, 0, 0, 0, 1} + good);
    seed("standard_input", "send-curve", Bytes{6, 0, 7, 0, 0, 0, 0} + curveBytes(BuiltinCurves[2].points));
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: fuzz_make_seeds CORPUS_FOLDER\n";
        return 2;
    }
    root = argv[1];
    settingSeeds();
    settingCheckSeeds();
    curveSeeds();
    unpackSeeds();
    receiveSeeds();
    replySeeds();
    handshakeSeeds();
    cliSeeds();
    outputSeeds();
    maskSeeds();
    monitorSeeds();
    settingsFileSeeds();
    standardInputSeeds();
    return 0;
}
