/*
 * Injects wheel turns into the X server and reads pixels back from it, each over a short-lived
 * connection of its own. The measuring functions work on a wxImage alone: they count the pixels of
 * each colour, take the most frequent colour as the ground and judge the others against it. A
 * picture that could not be taken travels on as an invalid image, for which they return fixed
 * values, 0 and 1, instead of failing.
 */
#include "support/gui_test_util.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "widgets/contrast.h"

namespace guitest {

bool wheel(int clicksUp) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    const unsigned button = clicksUp > 0 ? 4 : 5;
    const int count = clicksUp > 0 ? clicksUp : -clicksUp;
    // One notch is a press and a release of the same button, so -3 sends three pairs on button 5,
    // while 0 sends nothing and still returns true.
    for (int i = 0; i < count; ++i) {
        XTestFakeButtonEvent(display, button, True, CurrentTime);
        XTestFakeButtonEvent(display, button, False, CurrentTime);
    }
    XFlush(display);
    XCloseDisplay(display);
    return true;
}

wxImage screenPixels(const wxRect& area) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return wxImage();
    XSync(display, False);
    XImage* shot = XGetImage(display, DefaultRootWindow(display), area.x, area.y, static_cast<unsigned>(area.width),
                             static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
    wxImage image;
    if (shot) {
        image.Create(area.width, area.height);
        for (int y = 0; y < area.height; ++y)
            for (int x = 0; x < area.width; ++x) {
                const unsigned long p = XGetPixel(shot, x, y);
                // The shifts expect eight bits a colour, red from bit 16 and green from bit 8: the
                // pixel 0x336699 becomes 0x33, 0x66 and 0x99.
                image.SetRGB(x, y, static_cast<unsigned char>((p & shot->red_mask) >> 16),
                             static_cast<unsigned char>((p & shot->green_mask) >> 8),
                             static_cast<unsigned char>(p & shot->blue_mask));
            }
        XDestroyImage(shot);
    }
    XCloseDisplay(display);
    return image;
}

namespace {

// How many pixels of each colour (0xRRGGBB) a picture has.
std::map<std::uint32_t, int> colourCounts(const wxImage& shot) {
    std::map<std::uint32_t, int> count;
    for (int y = 0; y < shot.GetHeight(); ++y)
        for (int x = 0; x < shot.GetWidth(); ++x)
            ++count[static_cast<std::uint32_t>(shot.GetRed(x, y) << 16 | shot.GetGreen(x, y) << 8 | shot.GetBlue(x, y))];
    return count;
}

std::uint32_t mostCommon(const std::map<std::uint32_t, int>& count) {
    return count.empty() ? 0
                         : std::max_element(count.begin(), count.end(), [](const auto& a, const auto& b) {
                               return a.second < b.second;
                           })->first;
}

}  // namespace

std::uint32_t groundColour(const wxImage& shot) {
    return shot.IsOk() ? mostCommon(colourCounts(shot)) : 0;
}

double textContrast(const wxImage& shot) {
    if (!shot.IsOk()) return 1;
    const std::map<std::uint32_t, int> count = colourCounts(shot);
    const auto rgb = [](std::uint32_t c) {
        return tonarix::Rgb{static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                            static_cast<std::uint8_t>(c)};
    };
    const std::uint32_t ground = mostCommon(count);
    std::vector<std::pair<double, int>> byContrast;
    for (const auto& [colour, n] : count) byContrast.emplace_back(tonarix::contrastRatio(rgb(colour), rgb(ground)), n);
    std::sort(byContrast.rbegin(), byContrast.rend());
    constexpr int kFewPixels = 4;
    int seen = 0;
    // Goes from the highest contrast down and adds up pixels: with 3 pixels at 12.0 and 10 at 7.0
    // the sum is 3, then 13, so 7.0 is returned.
    for (const auto& [contrast, n] : byContrast)
        if ((seen += n) >= kFewPixels) return contrast;
    return 1;
}

}  // namespace guitest
