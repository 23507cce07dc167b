/*
 * Checks the bytes built for sending a curve: a fixed 13-byte header, one byte per table entry,
 * then 0xF7. A table with an entry outside 0-127 must give an error and no bytes at all.
 */
#include "curve/curve_message.h"

#include <gtest/gtest.h>

using namespace tonarix;

namespace {

// Spelled out here, so a change to the header used by the builder makes these tests fail.
const std::vector<std::uint8_t> kHeader{0xF0, 0x00, 0x20, 0x63, 0x00, 0x02, 0x00, 0x05, 0x01, 0x18, 0x00, 0x01, 0x29};

std::vector<std::uint8_t> expectedMessage(const std::vector<std::uint8_t>& entries) {
    std::vector<std::uint8_t> m = kHeader;
    m.insert(m.end(), entries.begin(), entries.end());
    m.push_back(0xF7);
    return m;
}

ResponseTable tableOf(CurveKeyPoints p) {
    ResponseTable t{};
    computeResponseTable(p, t);
    return t;
}

}  // namespace

// Entry i is byte 13 + i, which makes 13 + 128 + 1 = 142 bytes in all.
TEST(CurveMessage, CarriesTheTableUnpacked) {
    std::vector<std::uint8_t> identity;
    for (int i = 0; i < 128; ++i) identity.push_back(static_cast<std::uint8_t>(i));
    const CurveMessage start = buildCurveMessage(tableOf(StartCurve));
    ASSERT_TRUE(start) << start.error;
    EXPECT_EQ(start.bytes.size(), CURVE_MESSAGE_LENGTH);
    EXPECT_EQ(start.bytes, expectedMessage(identity));

    const CurveMessage fixup2 = buildCurveMessage(tableOf(findBuiltinCurve("Fixup2.crv")->points));
    ASSERT_TRUE(fixup2);
    EXPECT_EQ(fixup2.bytes, expectedMessage(std::vector<std::uint8_t>(128, 0x64)));
}

// A byte of 0x80 or above would be read as a status byte (0xF7 ends the message),
// so such a table is refused with a reason, never clipped into a different curve.
TEST(CurveMessage, RefusesEntriesOutsideTheDataRange) {
    // Covers the first and last entries and the first value above the range. Cut to a byte, -1
    // would become 0xFF and 1000 would become 0xE8.
    const std::pair<int, std::int32_t> bad[] = {{0, 128}, {64, 0xF7}, {127, -1}, {5, 1000}};
    for (const auto& [entry, value] : bad) {
        ResponseTable t = tableOf(StartCurve);
        t[entry] = value;
        const CurveMessage m = buildCurveMessage(t);
        EXPECT_FALSE(m);
        EXPECT_TRUE(m.bytes.empty());
        EXPECT_EQ(m.error, "The curve cannot be sent: table entry " + std::to_string(entry) + " is " +
                               std::to_string(value) + ", outside 0-127.");
    }
}
