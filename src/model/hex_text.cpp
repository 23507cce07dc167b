/*
 * Turns bytes into hexadecimal text; both functions append through appendHex, high four bits
 * first.
 */
#include "model/hex_text.h"

namespace tonarix {

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

void appendHex(std::string& s, std::uint8_t byte) {
    s += kDigits[byte >> 4];
    s += kDigits[byte & 0x0F];
}

}  // namespace

std::string hexByte(std::uint8_t byte) {
    std::string s;
    appendHex(s, byte);
    return s;
}

std::string hexBytes(const std::uint8_t* bytes, std::size_t count) {
    std::string s;
    // Two digits and a separator for each byte, one character more than the text needs.
    s.reserve(count * 3);
    for (std::size_t i = 0; i < count; ++i) {
        if (i) s += ' ';
        appendHex(s, bytes[i]);
    }
    return s;
}

}  // namespace tonarix
