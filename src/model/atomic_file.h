// Writing library files so that a failed write never destroys the file it replaces:
// the bytes go to a temporary file in the same folder, which is flushed and then
// renamed over the old one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/file_result.h"
#include "model/size_caps.h"

namespace tonarix {

FileResult writeFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Reads a whole file; refuses files larger than maxBytes (the caps of model/size_caps.h).
FileResult readWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes,
                         std::size_t maxBytes = MAX_READ_SIZE);

}  // namespace tonarix
