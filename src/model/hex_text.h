// Bytes as the program shows them: upper-case hexadecimal, two digits a byte ("F7"), and
// runs of bytes separated by single spaces ("F0 00 20 63").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tonarix {

std::string hexByte(std::uint8_t byte);
std::string hexBytes(const std::uint8_t* bytes, std::size_t count);
inline std::string hexBytes(const std::vector<std::uint8_t>& bytes) { return hexBytes(bytes.data(), bytes.size()); }

}  // namespace tonarix
