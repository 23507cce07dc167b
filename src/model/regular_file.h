// Reading the user's files: only regular files, never more than a file of its use can
// hold. A FIFO, a device or a folder named like a setting would otherwise hang the
// reader or pull in endless bytes; they are refused with a message instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/file_result.h"
#include "model/size_caps.h"

namespace tonarix {

// What a file is read for; each use has its size cap.
enum class FileUse {
    Setting,   // a setting message, a raw setting image or a received dump
    Curve,     // a curve file
    Firmware,  // a firmware image (the largest file the program reads)
};

// The largest file of a use that is read at all (model/size_caps.h).
constexpr std::size_t fileSizeCap(FileUse use) {
    switch (use) {
        case FileUse::Setting: return MAX_SETTING_FILE_SIZE;
        case FileUse::Curve: return MAX_CURVE_FILE_SIZE;
        case FileUse::Firmware: return MAX_FIRMWARE_FILE_SIZE;
    }
    return 0;
}

// Why a read failed.
enum class ReadFailure {
    None,
    Unreadable,  // missing, no permission, not a regular file, a read error
    TooLarge,    // a regular file beyond the cap of its use: not one of ours
};

// Opens path for reading without blocking (a FIFO without a writer would block the
// open for ever), refuses everything but a regular file and hands back the open
// descriptor, in blocking mode again, with the file's size. The caller closes fd.
FileResult openRegularFile(const std::string& path, int& fd, std::uint64_t& size);

// The size of a regular file, through the same checks.
FileResult regularFileSize(const std::string& path, std::uint64_t& size);

// Reads a whole regular file of at most maxBytes; bytes stay untouched on failure.
// A file that shrinks while it is read gives what was there; a read error fails.
FileResult readWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes,
                         std::size_t maxBytes = fileSizeCap(FileUse::Firmware), ReadFailure* failure = nullptr);

// The same with the cap of a use, named in the message when the file is larger.
FileResult readRegularFile(const std::string& path, FileUse use, std::vector<std::uint8_t>& bytes,
                           ReadFailure* failure = nullptr);

}  // namespace tonarix
