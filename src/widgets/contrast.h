// Colours that stay readable on whatever background the desktop's theme gives a
// control: the contrast of two colours by the WCAG 2 formula, and the nearest
// colour of the same hue that reaches a wanted contrast.
#pragma once

#include <cstdint>

namespace tonarix {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
};
inline bool operator==(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
inline bool operator!=(Rgb a, Rgb b) { return !(a == b); }

// Body text needs 4.5:1 to be read comfortably (WCAG 2, level AA).
constexpr double READABLE_CONTRAST = 4.5;

// What a colour chosen for text aims at: the smoothed edges of a small font's glyphs are
// drawn paler than their colour (a red of 4.5:1 on the dark theme's entry showed 4.4:1 on
// screen), so the colour keeps a margin for the text to read at 4.5:1 as drawn.
constexpr double DRAWN_TEXT_CONTRAST = 4.8;

// Relative luminance of an sRGB colour, 0 (black) to 1 (white).
double relativeLuminance(Rgb colour);

// (lighter + 0.05) / (darker + 0.05): 1 for equal colours, 21 for black on white.
double contrastRatio(Rgb a, Rgb b);

// `colour` itself when it reaches `minimum` against `background`; otherwise the
// colour of the same hue and saturation whose lightness is changed the least
// (darker on a light background, lighter on a dark one) so that it does. Where no
// lightness of that hue reaches it, black or white, whichever contrasts more.
Rgb readableVariant(Rgb colour, Rgb background, double minimum = READABLE_CONTRAST);

// Black or white, whichever reads better on `background`.
Rgb textColourOn(Rgb background);

}  // namespace tonarix
