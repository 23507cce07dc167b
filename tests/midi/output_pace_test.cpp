// The pace of an output on the command line and in the remembered-ports file.
#include <gtest/gtest.h>

#include "midi/output_pace.h"
#include "midi/remembered_ports.h"
#include "support/temp_dir.h"

namespace tonarix {
namespace {

using std::chrono::milliseconds;

TEST(OutputPaceText, ParsesPlainNumbersWithinTheBounds) {
    EXPECT_EQ(parsePace("256:20"), (OutputPace{256, milliseconds(20)}));
    EXPECT_EQ(parsePace("0:0"), OutputPace{});
    EXPECT_EQ(parsePace("65536:1000"), (OutputPace{65536, milliseconds(1000)}));
    for (const char* bad : {"", ":", "256", "256:", ":20", "a:1", "1:b", "65537:0", "1:1001", "-1:0", "+1:0", "01:0",
                            " 1:0", "1:0 ", "1:2:3"})
        EXPECT_FALSE(parsePace(bad)) << bad;
    EXPECT_EQ(paceText(OutputPace{256, milliseconds(20)}), "256:20");
    EXPECT_EQ(describePace(OutputPace{}), "whole messages");
    EXPECT_EQ(describePace(OutputPace{255, milliseconds(5)}), "pieces of at most 252 bytes, 5 ms apart");
}

TEST(OutputPaceFile, KeptByPortNameBesideTheChosenPorts) {
    testsupport::TempDir dir;
    const std::string path = (dir.path() / "tonarix" / "ports.conf").string();
    ASSERT_TRUE(rememberPortChoice(path, {"Korvo USB MIDI", "UM-ONE"}));
    // Names as systems give them: blanks, a colon, an equals sign, a quote.
    const std::string odd = " UM-ONE:UM-ONE MIDI 1 20:0 =\"x\"";
    ASSERT_TRUE(writeRememberedPace(path, "UM-ONE", OutputPace{256, milliseconds(20)}));
    ASSERT_TRUE(writeRememberedPace(path, odd, OutputPace{64, milliseconds(5)}));
    RememberedPaces paces = readRememberedPaces(path);
    ASSERT_EQ(paces.size(), 2u);
    EXPECT_EQ(paces.at("UM-ONE"), (OutputPace{256, milliseconds(20)}));
    EXPECT_EQ(paces.at(odd), (OutputPace{64, milliseconds(5)}));

    // The ports chosen again leave the paces alone, and the paces the ports.
    ASSERT_TRUE(rememberPortChoice(path, {"", "Midi Through Port-0"}));
    EXPECT_EQ(readRememberedPaces(path).size(), 2u);
    EXPECT_EQ(readRememberedPorts(path).input, "Korvo USB MIDI");
    EXPECT_EQ(readRememberedPorts(path).output, "Midi Through Port-0");

    // Whole messages again: the port's line goes.
    ASSERT_TRUE(writeRememberedPace(path, "UM-ONE", OutputPace{}));
    paces = readRememberedPaces(path);
    EXPECT_EQ(paces.size(), 1u);
    EXPECT_EQ(paces.count("UM-ONE"), 0u);
    EXPECT_TRUE(readRememberedPaces((dir.path() / "none.conf").string()).empty());
}

}  // namespace
}  // namespace tonarix
