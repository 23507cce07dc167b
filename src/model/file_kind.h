// What a file is: a setting (or several), a curve, a firmware image, or none of them. One
// verdict for every reader, so that what one of them takes all take: import, Load, Send,
// tonarix-cli check / show / send / diff and the fuzz targets ask here.
//
// The bytes decide first, then the name:
//  1. Content that can only be one kind tells it, whatever the name: SysEx messages that
//     hold a setting message of the instrument (a backup of several banks included), or a
//     usable curve file. A setting saved as "s.crv" is a setting.
//  2. Otherwise the name: ".bin" is a firmware image (any bytes can be one), ".crv" a curve,
//     ".syx" a setting; the verdict says why the bytes fall short of it.
//  3. Without a telling name (standard input, "pelra", the raw image Send writes), the
//     bytes again: a file that begins with F0 is meant as a setting message, one of 324
//     bytes is a raw setting image.
// Real-time bytes (F8-FF) are skipped wherever they stand (model/sysex.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/setting_format.h"

namespace tonarix {

enum class FileKind {
    Setting,   // one setting message or raw image, or several setting messages
    Curve,     // a curve file (.crv)
    Firmware,  // a firmware image (.bin)
    Unknown,   // none of them
};

struct FileVerdict {
    FileKind kind = FileKind::Unknown;
    // Setting: each setting the file holds, in order (one for a message or a raw image). Each
    // is usable when problem is "".
    std::vector<SettingFileVerdict> settings;
    // Setting: SysEx messages beside the settings that are not settings of the instrument
    // (another device's, a curve message): passed over.
    std::size_t otherMessages = 0;
    // "" when the file can be used as what it is; otherwise why not, as a clause ("it has 12
    // bytes; ..."), for every reader alike.
    std::string problem;
    bool usable() const { return problem.empty(); }
};

// The verdict on a file's bytes; name is the file's name or path ("" when it has none).
FileVerdict judgeFile(const std::uint8_t* bytes, std::size_t count, const std::string& name = {});
inline FileVerdict judgeFile(const std::vector<std::uint8_t>& b, const std::string& name = {}) {
    return judgeFile(b.data(), b.size(), name);
}

// Why a firmware image of this many bytes cannot be sent ("" when it can): empty, or more
// blocks than a transfer can count. A firmware image is told by its name and its size only.
std::string firmwareImageProblem(std::uint64_t size);

// What the verdict calls the file: "setting message for bank 4", "raw setting image",
// "3 setting messages (banks 1, 2, 3)", "curve file", "firmware image", "unknown".
std::string fileKindText(const FileVerdict& verdict);

// The one setting a Load or a Send takes from a file: the file's only setting (other
// messages beside it passed over, as import passes them). A file of several settings, a
// curve or a firmware image gives a verdict of form None whose problem says so.
SettingFileVerdict judgeSettingFile(const std::uint8_t* bytes, std::size_t count, const std::string& name = {});
inline SettingFileVerdict judgeSettingFile(const std::vector<std::uint8_t>& b, const std::string& name = {}) {
    return judgeSettingFile(b.data(), b.size(), name);
}

// The same as a reason and the image: "" and the image in out when the file is usable,
// otherwise the reason (out untouched). Without acceptRawImage a raw image is refused.
std::string settingFileProblem(const std::vector<std::uint8_t>& bytes, SettingImage& out, bool acceptRawImage,
                               const std::string& name = {});

}  // namespace tonarix
