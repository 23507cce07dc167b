// How large a file may be before it is not read at all, by what the file should be.
// Every file of the library is small; anything much bigger is not one of ours and is
// not pulled into memory. model/regular_file.h reads by these caps (fileSizeCap).
#pragma once

#include <cstddef>

namespace tonarix {

// Setting files, raw setting images and received dumps (a few hundred bytes each).
constexpr std::size_t MAX_SETTING_FILE_SIZE = 64 * 1024;
// Curve files (a few hundred bytes).
constexpr std::size_t MAX_CURVE_FILE_SIZE = 64 * 1024;
// A firmware image travels packed (8 bytes for every 7) in blocks of this many bytes.
constexpr std::size_t TRANSFER_BLOCK_SIZE = 1000;
// Block counts and indexes travel in two 7-bit bytes: at most this many blocks.
constexpr int MAX_TRANSFER_BLOCKS = 0x3FFF;
// Firmware images: the largest image whose packed form still fits MAX_TRANSFER_BLOCKS
// blocks. Also the largest file read at all (tonarix-cli's check reads files of every
// kind; a bigger one is judged by its size alone).
constexpr std::size_t MAX_FIRMWARE_FILE_SIZE =
    static_cast<std::size_t>(MAX_TRANSFER_BLOCKS) * TRANSFER_BLOCK_SIZE / 8 * 7;

}  // namespace tonarix
