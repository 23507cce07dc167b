// Setting up and reading back the files a test works with, byte for byte.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace testsupport {

// The bytes of a file; empty when it cannot be read (a missing file included).
std::vector<std::uint8_t> readBytes(const std::filesystem::path& path);
// Writes a file with exactly these bytes, creating its folders; a test that cannot set
// up its file fails.
void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

}  // namespace testsupport
