// How a setting leaves and enters the program: the 324-byte image, the 7-in-8
// packing used by every SysEx payload, the 385-byte setting message (the .syx
// file is the same bytes) and the library paths.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/device_setting.h"
#include "model/file_result.h"
#include "model/sysex.h"

namespace tonarix {

// ---------------------------------------------------------------------------
// Image
constexpr std::size_t SETTING_IMAGE_SIZE = 324;
using SettingImage = std::array<std::uint8_t, SETTING_IMAGE_SIZE>;

// Offsets of the tables inside the image. The other controllers are stored in
// the order Modulation, Pitch Bend, Pedal A, Pedal B, B.C, Touch.
constexpr std::size_t IMAGE_BUTTONS = 0;
constexpr std::size_t IMAGE_KNOBS = 72;
constexpr std::size_t IMAGE_SLIDERS = 168;
constexpr std::size_t IMAGE_TRANSPORT = 276;
constexpr std::size_t IMAGE_OTHERS = 300;
extern const std::array<OtherControl, OTHER_COUNT> kStoredOtherOrder;

// Channels are stored as channel − 1 (CHANNEL_NONE as 16); 8-bit arithmetic,
// so whatever a setting holds survives a write and a read unchanged.
SettingImage settingImageOf(const DeviceSetting& setting);
void applySettingImage(DeviceSetting& setting, const SettingImage& image);

// ---------------------------------------------------------------------------
// 7-in-8 packing: a flag byte carrying bit 7 of up to seven following bytes
// (0x40 for the first … 0x01 for the seventh), then those bytes with bit 7 clear.
std::vector<std::uint8_t> packSevenInEight(const std::uint8_t* bytes, std::size_t count);
std::vector<std::uint8_t> unpackEightInSeven(const std::uint8_t* packed, std::size_t count);
inline std::vector<std::uint8_t> packSevenInEight(const std::vector<std::uint8_t>& b) {
    return packSevenInEight(b.data(), b.size());
}
inline std::vector<std::uint8_t> unpackEightInSeven(const std::vector<std::uint8_t>& b) {
    return unpackEightInSeven(b.data(), b.size());
}
constexpr std::size_t packedSize(std::size_t count) { return count + count / 7 + (count % 7 ? 1 : 0); }

// ---------------------------------------------------------------------------
// Setting message: F0 00 20 63 00 03 00 03 00 <bank> 00 01 00 <371 packed bytes> F7
constexpr std::size_t SETTING_HEADER_SIZE = 13;
constexpr std::size_t SETTING_PAYLOAD_SIZE = packedSize(SETTING_IMAGE_SIZE);                // 371
constexpr std::size_t SETTING_MESSAGE_SIZE = SETTING_HEADER_SIZE + SETTING_PAYLOAD_SIZE + 1;  // 385
constexpr std::size_t SETTING_BANK_OFFSET = 9;
constexpr std::size_t SETTING_TYPE_OFFSET = 7;
constexpr std::uint8_t SETTING_MESSAGE_TYPE = 0x03;
// The bank byte of a file written by the editor (bank 2 on the instrument's count).
constexpr std::uint8_t FILE_BANK_BYTE = 0x01;
// The instrument keeps ten settings, banks 1-10, addressed by the bank bytes 0-9.
constexpr int BANK_COUNT = 10;
// Whether a bank byte addresses one of the banks (bank = byte + 1).
constexpr bool isBankByte(std::uint8_t bankByte) { return bankByte < BANK_COUNT; }

using SettingHeader = std::array<std::uint8_t, SETTING_HEADER_SIZE>;

// The 13 header bytes with the given bank byte (0–9 address banks 1–10).
SettingHeader settingHeader(std::uint8_t bankByte);
// The header Save writes for a file that was loaded from this setting message: the
// message's own (bytes the editor does not read stay as they were), with the bank byte
// of a file (FILE_BANK_BYTE).
SettingHeader savedHeaderOf(const std::uint8_t* message);

// Frames an already packed payload: header, payload, F7 (payload size + 14 bytes).
// The bank byte is masked to 7 bits so the message stays valid SysEx.
std::vector<std::uint8_t> frameSettingMessage(const std::uint8_t* payload, std::size_t count,
                                              std::uint8_t bankByte);
std::vector<std::uint8_t> buildSettingMessage(const SettingImage& image,
                                              std::uint8_t bankByte = FILE_BANK_BYTE);
std::vector<std::uint8_t> buildSettingMessage(const SettingImage& image, const SettingHeader& header);

// Why these bytes are not a complete setting message, or "" when they are one:
// F0, manufacturer 00 20 63, message type 03 at offset 7, 385 bytes, F7 last,
// nothing but data bytes in between; the bank byte may be anything. Real-time bytes
// are no part of the message wherever they stand (model/sysex.h), and byte positions
// in the reason count them as they stand. A dump received from the instrument passes.
std::string settingMessageProblem(const std::uint8_t* bytes, std::size_t count);
inline std::string settingMessageProblem(const std::vector<std::uint8_t>& b) {
    return settingMessageProblem(b.data(), b.size());
}

// The image carried by a complete setting message; false (out untouched, the
// reason in *why) for anything else.
bool settingImageFromMessage(const std::vector<std::uint8_t>& message, SettingImage& out,
                             std::string* why = nullptr);

// Why an image cannot become the working copy, or "" when it can. The value
// fields show a channel as two digits and store what they show, so a channel of
// 100 or more (stored 0x63-0xFE; a foreign or damaged file) would come back from
// the editor as a different one. Channels 0-99 go through unchanged. A button's
// kind must be Program, Controller or Note, the only ones the editor can show.
// The kinds of the other controls and every reserved byte are not shown and are
// kept as they are, so they may hold anything.
std::string settingImageProblem(const SettingImage& image);

// ---------------------------------------------------------------------------
// Settings in files: a setting message (the .syx form, any bank byte) or a raw 324-byte
// image (what Send writes for the current setting). Which of them a file holds, if any,
// is the one verdict of model/file_kind.h (judgeFile, judgeSettingFile), which every
// reader takes, so that no two of them can disagree about a file.
enum class SettingFileForm {
    None,      // neither form: not a setting file
    Message,   // a setting message
    RawImage,  // a raw 324-byte image
};

struct SettingFileVerdict {
    SettingFileForm form = SettingFileForm::None;
    std::uint8_t bankByte = 0;  // of a message
    SettingHeader header{};     // of a message: its first 13 bytes (real-time bytes taken out)
    SettingImage image{};       // what the file carries, when problem is ""
    // "" when the editor can take the file: it shows every byte of it as it is, and a
    // Save of it writes the same message back (with the bank byte Save writes, and
    // without real-time bytes that stood in it).
    // Otherwise why not, as a clause ("it has 12 bytes ...").
    std::string problem;
    // The problem lies in the bytes around the image (a message's frame or packing), not
    // in the setting the image holds.
    bool framing = false;
    bool usable() const { return problem.empty(); }
};

// One setting message, from its F0 (real-time bytes in it are skipped): its frame, its
// packing and the setting it carries.
SettingFileVerdict judgeSettingMessage(const std::uint8_t* bytes, std::size_t count);
// A raw image of SETTING_IMAGE_SIZE bytes.
SettingFileVerdict judgeRawSettingImage(const std::uint8_t* bytes);
// "setting message for bank 4", "setting message with bank byte 12", "raw setting image".
std::string settingFileFormText(const SettingFileVerdict& verdict);

// ---------------------------------------------------------------------------
// Library paths: plain concatenation, relative to the working directory.
constexpr const char* RECEIVED_DUMP = "pelra";      // the last received dump, in the working directory
constexpr const char* RECEIVED_COPY = "pelra.dat";  // its copy in the syx folder, handed over for loading

// "Korvo//syx//" + name (the setting library folder of model/library_files.h)
std::string syxPath(const std::string& name);

// Writes the setting message (bank byte 01, or the header given) of a 324-byte raw image
// as syx folder + name + ".syx", creating the folder if needed. Refuses a bad name
// (libraryNameProblem) or an image of any other size; the old file stays intact on every failure.
FileResult writeSettingSyx(const std::string& name, const std::uint8_t* image, std::size_t count,
                           const SettingHeader& header = settingHeader(FILE_BANK_BYTE));
inline FileResult writeSettingSyx(const std::string& name, const SettingImage& image,
                                  const SettingHeader& header = settingHeader(FILE_BANK_BYTE)) {
    return writeSettingSyx(name, image.data(), image.size(), header);
}

// Creates the folders of a path ("Korvo//syx//x.syx" -> Korvo/syx) if missing.
FileResult ensureFolderOf(const std::string& path);

}  // namespace tonarix
