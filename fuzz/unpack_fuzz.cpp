// The 8-in-7 unpacking of SysEx payloads on any bytes, and the packing on any bytes.
//
// Invariants:
// - the unpacked size is 7 per full group of 8 plus (rest - 1) for a last group of
//   rest >= 1 bytes, and each byte is its data byte with bit 7 from the group's flag;
// - packing anything gives packedSize bytes, all below 0x80, which unpack to the input;
// - packing what was unpacked gives the input back when the input is canonical (no
//   high bits, no flag bits for positions a short last group does not have).
#include <cstdint>

#include "fuzz_support.h"
#include "model/setting_format.h"

using namespace tonarix;

namespace {

fuzz::Bytes referenceUnpack(const std::uint8_t* p, std::size_t m) {
    fuzz::Bytes out;
    for (std::size_t g = 0; g < m; g += 8) {
        const std::size_t n = m - g < 8 ? m - g : 8;
        for (std::size_t i = 1; i < n; ++i)
            out.push_back(static_cast<std::uint8_t>(p[g + i] | ((p[g] & (0x80 >> i)) ? 0x80 : 0)));
    }
    return out;
}

bool canonical(const std::uint8_t* p, std::size_t m) {
    for (std::size_t g = 0; g < m; g += 8) {
        const std::size_t n = m - g < 8 ? m - g : 8;
        if (n == 1) return false;  // a lone flag byte unpacks to nothing and packs to nothing
        for (std::size_t i = 0; i < n; ++i)
            if (p[g + i] & 0x80) return false;
        for (std::size_t i = n; i < 8; ++i)
            if (p[g] & (0x80 >> i)) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto unpacked = unpackEightInSeven(data, size);
    const std::size_t rest = size % 8;
    fuzz::check(unpacked.size() == 7 * (size / 8) + (rest >= 1 ? rest - 1 : 0), "wrong unpacked size");
    fuzz::check(unpacked == referenceUnpack(data, size), "unpacked bytes differ from the flag rule");

    const auto repacked = packSevenInEight(unpacked);
    if (canonical(data, size))
        fuzz::check(repacked == fuzz::Bytes(data, data + size), "a canonical payload does not pack back");

    const auto packed = packSevenInEight(data, size);
    fuzz::check(packed.size() == packedSize(size), "wrong packed size");
    for (auto b : packed) fuzz::check(b < 0x80, "a packed byte has bit 7 set");
    fuzz::check(unpackEightInSeven(packed) == fuzz::Bytes(data, data + size), "packing does not round-trip");
    return 0;
}
