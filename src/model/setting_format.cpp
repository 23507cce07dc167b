/*
 * Turns a DeviceSetting into its byte image and back, wraps that image as a SysEx message, judges
 * bytes that come from files, and writes setting files. Going out, the tables are laid into the
 * image, packed to 7-bit bytes and framed by a header and F7. Coming in, the frame is checked
 * first, real-time bytes are dropped, the payload is unpacked, and the resulting image is judged
 * for values the editor cannot show. Problems travel as text: an empty string means none, and the
 * first one found ends the check. The functions share no changing state; what they have in common
 * is the fixed offsets and the stored order of the other controllers.
 */
#include "model/setting_format.h"

#include "model/message_text.h"
#include "model/translatable.h"

#include <filesystem>
#include <system_error>

#include "model/atomic_file.h"
#include "model/controls.h"
#include "model/hex_text.h"
#include "model/library_files.h"
#include "model/quoted_text.h"

namespace tonarix {

// Writing and reading both go through this table: slot i of the image belongs to
// others[kStoredOtherOrder[i]]. Each controller must stand here exactly once, and moving an entry
// changes the meaning of files already saved.
const std::array<OtherControl, OTHER_COUNT> kStoredOtherOrder = {
    OTHER_MODULATION, OTHER_PITCH_BEND, OTHER_PEDAL_A, OTHER_PEDAL_B, OTHER_BREATH, OTHER_TOUCH,
};

namespace {

// One assignment takes four bytes. A channel of 0 wraps to FF here and getAssignment turns it back
// into 0, so even an odd value survives the round trip.
void putAssignment(std::uint8_t* at, const Assignment& a) {
    at[0] = a.kind;
    at[1] = static_cast<std::uint8_t>(a.channel - 1);
    at[2] = a.number;
    at[3] = a.reserved;
}

Assignment getAssignment(const std::uint8_t* at) {
    return {at[0], static_cast<std::uint8_t>(at[1] + 1), at[2], at[3]};
}

// Lays a table out control by control, with the layers of one control side by side. With three
// layers a control takes 12 bytes, so the second layer of the second button starts at byte 16. The
// pointer is a copy, so the caller's start does not move.
template <std::size_t N>
void putLayered(std::uint8_t* at, const std::array<LayeredEntry, N>& table) {
    for (const auto& entry : table)
        for (const auto& a : entry) {
            putAssignment(at, a);
            at += 4;
        }
}

// Must walk in the same order as putLayered, or assignments would land on other controls or
// layers.
template <std::size_t N>
void getLayered(const std::uint8_t* at, std::array<LayeredEntry, N>& table) {
    for (auto& entry : table)
        for (auto& a : entry) {
            a = getAssignment(at);
            at += 4;
        }
}

}  // namespace

// The five tables lie end to end and fill the image: 72 bytes of buttons, 96 of knobs, 108 of
// sliders, then 24 each for transport and the other controllers, 324 together. Changing the size
// of a table means moving the offsets behind it.
SettingImage settingImageOf(const DeviceSetting& s) {
    SettingImage img{};
    putLayered(img.data() + IMAGE_BUTTONS, s.buttons);
    putLayered(img.data() + IMAGE_KNOBS, s.knobs);
    putLayered(img.data() + IMAGE_SLIDERS, s.sliders);
    for (int i = 0; i < TRANSPORT_COUNT; ++i) putAssignment(img.data() + IMAGE_TRANSPORT + 4 * i, s.transport[i]);
    for (int i = 0; i < OTHER_COUNT; ++i)
        putAssignment(img.data() + IMAGE_OTHERS + 4 * i, s.others[kStoredOtherOrder[i]]);
    return img;
}

// Overwrites every assignment and checks nothing; whether the values can be shown is for
// settingImageProblem to say.
void applySettingImage(DeviceSetting& s, const SettingImage& img) {
    getLayered(img.data() + IMAGE_BUTTONS, s.buttons);
    getLayered(img.data() + IMAGE_KNOBS, s.knobs);
    getLayered(img.data() + IMAGE_SLIDERS, s.sliders);
    for (int i = 0; i < TRANSPORT_COUNT; ++i) s.transport[i] = getAssignment(img.data() + IMAGE_TRANSPORT + 4 * i);
    for (int i = 0; i < OTHER_COUNT; ++i)
        s.others[kStoredOtherOrder[i]] = getAssignment(img.data() + IMAGE_OTHERS + 4 * i);
}

// Example: 81 02 FF has bit 7 set in its first and third byte, so the flags are 40 + 10 = 50 and
// the output is 50 01 02 7F. An empty input gives an empty output.
std::vector<std::uint8_t> packSevenInEight(const std::uint8_t* bytes, std::size_t count) {
    std::vector<std::uint8_t> out;
    out.reserve(packedSize(count));
    for (std::size_t group = 0; group < count; group += 7) {
        // The last group may be short: 324 bytes are 46 full groups and one of two, which gives 46
        // * 8 + 3 = 371 packed bytes.
        const std::size_t n = count - group < 7 ? count - group : 7;
        std::uint8_t flags = 0;
        // The flags start at 0x40, not 0x80, because the flag byte travels in the message too and
        // must itself stay below 0x80.
        for (std::size_t i = 0; i < n; ++i)
            if (bytes[group + i] & 0x80) flags |= static_cast<std::uint8_t>(0x40 >> i);
        out.push_back(flags);
        for (std::size_t i = 0; i < n; ++i) out.push_back(bytes[group + i] & 0x7F);
    }
    return out;
}

// Inverse of packSevenInEight: 371 bytes are 46 groups of eight and one of three, giving 322 + 2 =
// 324. Bit 7 of a packed byte is not cleared, so the input should hold data bytes only, as
// settingMessageProblem makes sure for a message.
std::vector<std::uint8_t> unpackEightInSeven(const std::uint8_t* packed, std::size_t count) {
    std::vector<std::uint8_t> out;
    out.reserve(count / 8 * 7 + 7);
    for (std::size_t group = 0; group < count; group += 8) {
        const std::size_t n = count - group < 8 ? count - group : 8;  // a lone flag byte gives nothing
        const std::uint8_t flags = packed[group];
        for (std::size_t i = 1; i < n; ++i) {
            std::uint8_t b = packed[group + i];
            // Here i counts the flag byte as 0, so the first carried byte has i = 1 and tests 0x80
            // >> 1 = 0x40, the same bit the packing sets for it.
            if (flags & (0x80 >> i)) b |= 0x80;
            out.push_back(b);
        }
    }
    return out;
}

SettingHeader settingHeader(std::uint8_t bankByte) {
    return {SYSEX_START, KORVO_MANUFACTURER[0], KORVO_MANUFACTURER[1], KORVO_MANUFACTURER[2], 0x00, 0x03, 0x00,
            SETTING_MESSAGE_TYPE, 0x00,
            static_cast<std::uint8_t>(bankByte & 0x7F), 0x00, 0x01, 0x00};
}

// Needs at least 13 readable bytes with real-time bytes already taken out; one left in the header
// would shift the bytes behind it, and the bank byte would be written over the wrong one.
SettingHeader savedHeaderOf(const std::uint8_t* message) {
    SettingHeader header;
    std::copy(message, message + SETTING_HEADER_SIZE, header.begin());
    header[SETTING_BANK_OFFSET] = FILE_BANK_BYTE;
    return header;
}

namespace {

// Checks neither the length nor the payload. The payload must already be packed, since a byte of
// 80 or more would break the message.
std::vector<std::uint8_t> frameWithHeader(const std::uint8_t* payload, std::size_t count, const SettingHeader& header) {
    std::vector<std::uint8_t> msg;
    msg.reserve(count + SETTING_HEADER_SIZE + 1);
    msg.insert(msg.end(), header.begin(), header.end());
    msg.insert(msg.end(), payload, payload + count);
    msg.push_back(0xF7);
    return msg;
}

}  // namespace

std::vector<std::uint8_t> frameSettingMessage(const std::uint8_t* payload, std::size_t count,
                                              std::uint8_t bankByte) {
    return frameWithHeader(payload, count, settingHeader(bankByte));
}

std::vector<std::uint8_t> buildSettingMessage(const SettingImage& image, std::uint8_t bankByte) {
    return buildSettingMessage(image, settingHeader(bankByte));
}

std::vector<std::uint8_t> buildSettingMessage(const SettingImage& image, const SettingHeader& header) {
    const auto packed = packSevenInEight(image.data(), image.size());
    return frameWithHeader(packed.data(), packed.size(), header);
}

// The order of the checks matters: each one reads only positions that the earlier ones have shown
// to exist, and the type is judged before the size so that another kind of message is named as
// such.
std::string settingMessageProblem(const std::uint8_t* bytes, std::size_t count) {
    if (count == 0) return tx("the file is empty");
    // The message's own bytes, by where they stand: real-time bytes are none of them.
    std::vector<std::size_t> at;
    // Maps a position in the message to its position in the file. With a clock byte F8 at file
    // offset 3, message position 3 is file byte 4, and the reason for a bad byte can still name
    // the place in the file.
    at.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        if (!isRealTimeByte(bytes[i])) at.push_back(i);
    const std::size_t n = at.size();
    const auto b = [&](std::size_t k) { return bytes[at[k]]; };
    // The n == 0 case is input made up of real-time bytes alone; without it b(0) would read past
    // the end of the list.
    if (n == 0 || b(0) != SYSEX_START) return tx("it does not begin with F0 (it is not a system exclusive message)");
    const std::size_t manufacturerEnd = MANUFACTURER_OFFSET + KORVO_MANUFACTURER.size();
    // Too few bytes count as no match, and the loop condition then keeps b from being called at
    // all.
    bool korvo = n >= manufacturerEnd;
    for (std::size_t k = MANUFACTURER_OFFSET; korvo && k < manufacturerEnd; ++k)
        korvo = b(k) == KORVO_MANUFACTURER[k - MANUFACTURER_OFFSET];
    if (!korvo) return tx("it is not a Korvo message (the manufacturer bytes are not 00 20 63)");
    if (n <= SETTING_TYPE_OFFSET)
        return fill(txn("it is cut short after {count} byte", "it is cut short after {count} bytes", n),
                    {{"count", std::to_string(n)}});
    if (b(SETTING_TYPE_OFFSET) != SETTING_MESSAGE_TYPE)
        // TRANSLATORS: {type} is a byte in hex, as "7F".
        return fill(tx("it is not a setting message (message type {type}, a setting has 03)"),
                    {{"type", hexByte(b(SETTING_TYPE_OFFSET))}});
    if (n != SETTING_MESSAGE_SIZE)
        return fill(txn("it has {count} byte; a complete setting message has {size}",
                        "it has {count} bytes; a complete setting message has {size}", n),
                    {{"count", std::to_string(n)}, {"size", std::to_string(SETTING_MESSAGE_SIZE)}});
    // The size is known to be 385 by now, so n - 1 is the last byte and not merely the end of a
    // cut message.
    if (b(n - 1) != SYSEX_END) return tx("it does not end with F7 (the message is not complete)");
    // Between F0 and F7 only data bytes: the line would end the message at a status byte.
    for (std::size_t k = 1; k + 1 < n; ++k)
        if (b(k) >= 0x80)
            // TRANSLATORS: {offset} counts the file's bytes from 0; {value} is the byte in hex.
            return fill(tx("byte {offset} is {value}, which no setting message can carry"),
                        {{"offset", std::to_string(at[k])}, {"value", hexByte(b(k))}});
    return {};
}

// Checks the frame only. Surplus flag bits and values the editor cannot show pass here;
// judgeSettingMessage is the stricter way in.
bool settingImageFromMessage(const std::vector<std::uint8_t>& message, SettingImage& out, std::string* why) {
    std::string problem = settingMessageProblem(message);
    if (!problem.empty()) {
        if (why) *why = std::move(problem);
        return false;
    }
    // The fixed offsets below hold only once real-time bytes are gone. The payload size leaves out
    // the closing F7.
    const auto clean = withoutRealTimeBytes(message.data(), message.size());
    const auto image = unpackEightInSeven(clean.data() + SETTING_HEADER_SIZE, SETTING_PAYLOAD_SIZE);
    std::copy(image.begin(), image.begin() + SETTING_IMAGE_SIZE, out.begin());
    return true;
}

// Decodes into a scratch setting, so the caller's working copy is not involved, and reports the
// first problem in control order. Controls without layers are looked at once, as layer 1.
std::string settingImageProblem(const SettingImage& image) {
    DeviceSetting setting;
    applySettingImage(setting, image);
    for (int control = 0; control < CONTROL_COUNT; ++control)
        for (int layer = 1; layer <= (isLayered(control) ? LAYER_COUNT : 1); ++layer) {
            const int channel = setting.at(control, layer).channel;
            const Assignment& a = setting.at(control, layer);
            if (isButton(control) && a.kind != KIND_PROGRAM && a.kind != KIND_CONTROLLER && a.kind != KIND_NOTE) {
                // The editor could not show such a button and would save what it showed before.
                return fill(tx("it gives {control} (layer {layer}) the kind {kind}, which is neither Program, "
                               "Controller nor Note"),
                            {{"control", controlInfo(control).label},
                             {"layer", std::to_string(layer)},
                             {"kind", std::to_string(a.kind)}});
            }
            // The stored byte 62 decodes to channel 99 and passes, 63 decodes to 100 and is
            // refused. FF decodes to 0 and passes.
            if (channel > 99) {
                const char* pattern =
                    isLayered(control) ? N_("it gives {control} (layer {layer}) the channel byte {value}, which no "
                                            "setting can have")
                                       : N_("it gives {control} the channel byte {value}, which no setting can have");
                // Turns the channel back into the byte in the image, so the text for channel 100
                // says 99.
                return fill(tx(pattern), {{"control", controlInfo(control).label},
                                          {"layer", std::to_string(layer)},
                                          {"value", std::to_string((channel - 1) & 0xFF)}});
            }
        }
    return {};
}

// Runs from the outside in: frame, packing, then the setting itself. The framing flag is set only
// by the first two, so a caller can tell a damaged message from a sound one with an unusable
// setting.
SettingFileVerdict judgeSettingMessage(const std::uint8_t* bytes, std::size_t count) {
    SettingFileVerdict v;
    v.form = SettingFileForm::Message;
    v.problem = settingMessageProblem(bytes, count);
    v.framing = !v.problem.empty();
    // The header, bank byte and image keep their zero defaults on this return.
    if (v.framing) return v;
    const std::vector<std::uint8_t> clean = withoutRealTimeBytes(bytes, count);
    std::copy(clean.begin(), clean.begin() + SETTING_HEADER_SIZE, v.header.begin());
    v.bankByte = clean[SETTING_BANK_OFFSET];
    const auto image = unpackEightInSeven(clean.data() + SETTING_HEADER_SIZE, SETTING_PAYLOAD_SIZE);
    std::copy(image.begin(), image.begin() + SETTING_IMAGE_SIZE, v.image.begin());
    // Flag bits for bytes the payload does not carry (the last group holds two) are
    // lost by unpacking: such a file would not come back from a Save as it was.
    const auto repacked = packSevenInEight(v.image.data(), v.image.size());
    // All payload bytes are below 0x80 here and full groups use all seven flag bits, so only the
    // last flag byte, at message offset 381, can differ. A 50 there comes back as 40, because the
    // group has no third byte.
    for (std::size_t i = 0; i < SETTING_PAYLOAD_SIZE; ++i)
        if (repacked[i] != clean[SETTING_HEADER_SIZE + i]) {
            // TRANSLATORS: {value} and {expected} are bytes in hex.
            v.problem = fill(tx("byte {offset} is {value} where a setting message has {expected} (flag bits for "
                                "bytes it does not carry)"),
                             {{"offset", std::to_string(SETTING_HEADER_SIZE + i)},
                              {"value", hexByte(clean[SETTING_HEADER_SIZE + i])},
                              {"expected", hexByte(repacked[i])}});
            v.framing = true;
            return v;
        }
    v.problem = settingImageProblem(v.image);
    return v;
}

// Reads 324 bytes without a length check, so the caller must have compared the size first. There
// is no frame to fault, so framing stays false.
SettingFileVerdict judgeRawSettingImage(const std::uint8_t* bytes) {
    SettingFileVerdict v;
    v.form = SettingFileForm::RawImage;
    std::copy(bytes, bytes + SETTING_IMAGE_SIZE, v.image.begin());
    v.problem = settingImageProblem(v.image);
    return v;
}

std::string settingFileFormText(const SettingFileVerdict& v) {
    switch (v.form) {
        case SettingFileForm::Message:
            // A refused message is named without its bank, since the bank byte may never have been
            // read and its default 0 would show as bank 1.
            if (!v.usable()) return tx("setting message");
            return isBankByte(v.bankByte)
                       ? fill(tx("setting message for bank {bank}"), {{"bank", std::to_string(v.bankByte + 1)}})
                       : fill(tx("setting message with bank byte {value}"), {{"value", std::to_string(v.bankByte)}});
        case SettingFileForm::RawImage: return tx("raw setting image");
        case SettingFileForm::None: break;
    }
    return tx("unknown");

}

std::string syxPath(const std::string& name) { return libraryFilePath(LibraryKind::Setting, name); }

// A bare file name has no folder to create and succeeds at once. A folder that already exists is
// no error either.
FileResult ensureFolderOf(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty()) return FileResult::success();
    // With an error code the library reports a failure here instead of throwing, and its reason
    // goes into the result.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec)
        return FileResult::failure(fill(tx("Cannot create the folder {folder}: {reason}"),
                                        {{"folder", quotedText(displayPath(folder.string()))}, {"reason", ec.message()}}));
    return FileResult::success();
}

// Name and size are checked before the disk is touched. The values in the image are not judged
// here, and a folder created on the way stays even if the write then fails.
FileResult writeSettingSyx(const std::string& name, const std::uint8_t* image, std::size_t count,
                           const SettingHeader& header) {
    const std::string problem = libraryNameProblem(name);
    if (!problem.empty()) return FileResult::failure(fill(tx("Cannot save the setting: {reason}"), {{"reason", problem}}));
    // Must come before the copy below, which would run past the end of img for a larger count.
    if (count != SETTING_IMAGE_SIZE)
        return FileResult::failure(fill(txn("Cannot save the setting {name}: the image has {count} byte instead of {size}.",
                                            "Cannot save the setting {name}: the image has {count} bytes instead of {size}.",
                                            count),
                                        {{"name", quotedText(name)},
                                         {"count", std::to_string(count)},
                                         {"size", std::to_string(SETTING_IMAGE_SIZE)}}));
    SettingImage img;
    std::copy(image, image + count, img.begin());
    const std::string path = syxPath(name + ".syx");
    if (auto r = ensureFolderOf(path); !r) return r;
    return writeFileAtomically(path, buildSettingMessage(img, header));
}

}  // namespace tonarix
