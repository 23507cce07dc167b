// How large a file may be before it is not read at all, by what the file should be.
// Every file of the library is small; anything much bigger is not one of ours and is
// not pulled into memory. (A firmware image's cap follows from the transfer and sits
// with it: MAX_FIRMWARE_IMAGE_SIZE in transfer/sendfile.h.)
#pragma once

#include <cstddef>

namespace tonarix {

// Setting files, raw setting images and received dumps (a few hundred bytes each).
constexpr std::size_t MAX_SETTING_FILE_SIZE = 64 * 1024;
// Curve files (a few hundred bytes).
constexpr std::size_t MAX_CURVE_FILE_SIZE = 64 * 1024;
// Any file read whole, whatever it turns out to be (tonarix-cli's check reads files
// of every kind): above a firmware image that can still be sent.
constexpr std::size_t MAX_READ_SIZE = 16u * 1024u * 1024u;

}  // namespace tonarix
