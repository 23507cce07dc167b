/*
 * Measures the contrast of two colours and shifts a text colour's lightness until it reaches a
 * wanted contrast. readableVariant works in HSL so that hue and saturation stay put: it checks
 * that black or white at the end of the range is enough, then searches between the old lightness
 * and that end. Each probe is turned back into bytes before it is measured, so rounding is part of
 * the test. No state is kept between calls.
 */
#include "widgets/contrast.h"

#include <algorithm>
#include <cmath>

namespace tonarix {

namespace {

// Undoes the sRGB curve, because the luminance weights apply to linear light: byte 128 gives about
// 0.216, not 0.502.
double linear(std::uint8_t channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

struct Hsl {
    double h = 0;  // 0..6 (sextants)
    double s = 0;  // 0..1
    double l = 0;  // 0..1
};

Hsl toHsl(Rgb c) {
    const double r = c.r / 255.0, g = c.g / 255.0, b = c.b / 255.0;
    const double hi = std::max({r, g, b}), lo = std::min({r, g, b});
    Hsl out;
    out.l = (hi + lo) / 2;
    const double d = hi - lo;
    // Greys keep hue and saturation 0. This also keeps black and white from reaching the next
    // division, where their divisor would be 0.
    if (d <= 0) return out;
    out.s = d / (1 - std::fabs(2 * out.l - 1));
    // Adding 6 before fmod keeps the hue from going negative: magenta (255, 0, 255) gives -1 + 6 =
    // 5.
    if (hi == r)
        out.h = std::fmod((g - b) / d + 6, 6);
    else if (hi == g)
        out.h = (b - r) / d + 2;
    else
        out.h = (r - g) / d + 4;
    return out;
}

std::uint8_t toByte(double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }

Rgb fromHsl(Hsl c) {
    const double chroma = (1 - std::fabs(2 * c.l - 1)) * c.s;
    const double x = chroma * (1 - std::fabs(std::fmod(c.h, 2) - 1));
    double r = 0, g = 0, b = 0;
    switch (static_cast<int>(c.h) % 6) {
        case 0: r = chroma; g = x; break;
        case 1: r = x; g = chroma; break;
        case 2: g = chroma; b = x; break;
        case 3: g = x; b = chroma; break;
        case 4: r = x; b = chroma; break;
        default: r = chroma; b = x; break;
    }
    const double m = c.l - chroma / 2;
    return {toByte(r + m), toByte(g + m), toByte(b + m)};
}

// The lightness between `from` (too little contrast) and `to` (enough) closest to
// `from` that still reaches the minimum.
Rgb searchLightness(Hsl colour, double from, double to, Rgb background, double minimum) {
    // `to` reaches the minimum at every step, whichever end is larger, so the answer is taken from
    // it and not from the last probe.
    Hsl probe = colour;
    for (int step = 0; step < 40; ++step) {
        const double mid = (from + to) / 2;
        probe.l = mid;
        if (contrastRatio(fromHsl(probe), background) >= minimum)
            to = mid;
        else
            from = mid;
    }
    probe.l = to;
    return fromHsl(probe);
}

}  // namespace

double relativeLuminance(Rgb colour) {
    return 0.2126 * linear(colour.r) + 0.7152 * linear(colour.g) + 0.0722 * linear(colour.b);
}

double contrastRatio(Rgb a, Rgb b) {
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgb textColourOn(Rgb background) {
    const Rgb black{0, 0, 0}, white{255, 255, 255};
    return contrastRatio(black, background) >= contrastRatio(white, background) ? black : white;
}

Rgb readableVariant(Rgb colour, Rgb background, double minimum) {
    if (contrastRatio(colour, background) >= minimum) return colour;
    const Hsl hsl = toHsl(colour);
    // Away from the background first: darker on a light one, lighter on a dark one.
    const bool darker = relativeLuminance(background) >= relativeLuminance(colour);
    // The second end matters on mid greys: on (128, 128, 128) white reaches only about 3.9, so a
    // lighter text colour that needs 4.5 must turn towards black, which gives about 5.3.
    const double ends[2] = {darker ? 0.0 : 1.0, darker ? 1.0 : 0.0};
    for (const double end : ends) {
        Hsl extreme = hsl;
        extreme.l = end;
        // Rounding to bytes can leave the search's answer a hair short: check it.
        if (contrastRatio(fromHsl(extreme), background) < minimum) continue;
        const Rgb found = searchLightness(hsl, hsl.l, end, background, minimum);
        if (contrastRatio(found, background) >= minimum) return found;
        return fromHsl(extreme);
    }
    return textColourOn(background);
}

}  // namespace tonarix
