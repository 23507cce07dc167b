/*
 * Checks that bytes print as two zero-padded hex digits, with nothing after the last byte and an
 * empty text for no bytes.
 */
#include "model/hex_text.h"

#include <gtest/gtest.h>

using tonarix::hexByte;
using tonarix::hexBytes;

TEST(HexText, BytesAreTwoUpperCaseDigitsSeparatedBySpaces) {
    EXPECT_EQ(hexByte(0x00), "00");
    EXPECT_EQ(hexByte(0x0A), "0A");
    EXPECT_EQ(hexByte(0xF7), "F7");
    EXPECT_EQ(hexBytes({}), "");
    EXPECT_EQ(hexBytes({0xF0, 0x0A, 0x7F, 0xF7}), "F0 0A 7F F7");
}
