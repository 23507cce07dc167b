#include "widgets/contrast.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

using namespace tonarix;

namespace {

const Rgb kWhite{255, 255, 255};
const Rgb kBlack{0, 0, 0};
// Backgrounds of the desktop themes the program meets: a light entry, the dark
// theme's entry, the dark theme's window, and a mid grey where neither end helps much.
const Rgb kDarkEntry{45, 45, 45};
const Rgb kDarkWindow{53, 53, 53};
const Rgb kMidGrey{119, 119, 119};

TEST(ContrastTest, RatiosByTheFormula) {
    struct Case {
        Rgb a, b;
        double ratio;
    };
    const Case cases[] = {
        {kBlack, kWhite, 21.0},
        {kWhite, kWhite, 1.0},
        {kWhite, kBlack, 21.0},            // order does not matter
        {{0, 0, 255}, kWhite, 8.59},       // blue program text
        {{255, 0, 0}, kWhite, 4.00},       // red note text falls short on white
        {{0, 128, 0}, kWhite, 5.14},       // web green
        {{118, 118, 118}, kWhite, 4.54},   // the lightest grey that passes on white
        {{119, 119, 119}, kWhite, 4.48},   // and the first that does not
    };
    for (const Case& c : cases)
        EXPECT_NEAR(contrastRatio(c.a, c.b), c.ratio, 0.01)
            << int(c.a.r) << "," << int(c.a.g) << "," << int(c.a.b) << " on " << int(c.b.r) << ","
            << int(c.b.g) << "," << int(c.b.b);
}

TEST(ContrastTest, ReadableVariantKeepsHueAndReachesTheMinimum) {
    struct Case {
        const char* name;
        Rgb colour, background;
        bool unchanged;
    };
    const Case cases[] = {
        {"green on white reads already", {0, 125, 26}, kWhite, true},
        {"blue on white reads already", {0, 0, 255}, kWhite, true},
        {"red on white darkens", {255, 0, 0}, kWhite, false},
        {"blue on the dark entry lightens", {0, 0, 255}, kDarkEntry, false},
        {"green on the dark entry lightens", {0, 125, 26}, kDarkEntry, false},
        {"red on the dark window lightens", {255, 0, 0}, kDarkWindow, false},
        {"grey on white darkens", {161, 161, 161}, kWhite, false},
        {"black on black becomes white", kBlack, kBlack, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Rgb v = readableVariant(c.colour, c.background);
        EXPECT_GE(contrastRatio(v, c.background), READABLE_CONTRAST);
        if (c.unchanged) {
            EXPECT_EQ(v, c.colour);
            continue;
        }
        EXPECT_NE(v, c.colour);
        // Same hue: the order of the channels is kept (what is strongest stays strongest).
        const auto rank = [](Rgb x) {
            return std::array<int, 3>{x.r > x.g, x.g > x.b, x.r > x.b};
        };
        if (c.colour != kBlack) {
            EXPECT_EQ(rank(v), rank(c.colour));
        }
        // The least change: a hair less lightness change would fall short again.
        EXPECT_LT(contrastRatio(v, c.background), READABLE_CONTRAST + 0.3);
    }
}

// Where both directions would do, away from the background comes first: a colour darker
// than a mid grey becomes darker still, one lighter than it lighter still.
TEST(ContrastTest, AwayFromTheBackgroundFirst) {
    const Rgb midGrey{117, 117, 117};  // black and white both read on it
    ASSERT_GE(contrastRatio(kBlack, midGrey), READABLE_CONTRAST);
    ASSERT_GE(contrastRatio(kWhite, midGrey), READABLE_CONTRAST);
    const Rgb darkRed{160, 0, 0}, lightRed{255, 150, 150};
    ASSERT_LT(relativeLuminance(darkRed), relativeLuminance(midGrey));
    ASSERT_GT(relativeLuminance(lightRed), relativeLuminance(midGrey));
    EXPECT_LT(relativeLuminance(readableVariant(darkRed, midGrey)), relativeLuminance(darkRed));
    EXPECT_GT(relativeLuminance(readableVariant(lightRed, midGrey)), relativeLuminance(lightRed));
}

TEST(ContrastTest, NoLightnessOfTheHueReachesItThenBlackOrWhite) {
    // 7:1 on mid grey is out of reach for any colour: the better of black and white.
    const Rgb v = readableVariant({255, 0, 0}, kMidGrey, 7.0);
    EXPECT_TRUE(v == kBlack || v == kWhite);
    EXPECT_EQ(v, textColourOn(kMidGrey));
}

TEST(ContrastTest, TextColourOnFixedBackgrounds) {
    EXPECT_EQ(textColourOn({220, 218, 211}), kBlack);
    EXPECT_EQ(textColourOn(kDarkEntry), kWhite);
    EXPECT_EQ(textColourOn(kWhite), kBlack);
    EXPECT_EQ(textColourOn({0, 0, 128}), kWhite);
}

}  // namespace
