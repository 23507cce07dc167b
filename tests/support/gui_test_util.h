// Helpers for GUI tests under Xvfb.
#pragma once

#include <wx/app.h>
#include <wx/image.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <chrono>
#include <cstdint>
#include <functional>

namespace guitest {

// Pumps events until the condition holds or the time runs out; GTK delivers
// simulated input asynchronously, so every action is followed by such a wait.
inline bool waitFor(const std::function<bool()>& condition, int timeoutMs = 3000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        wxYield();
        if (condition()) return true;
        wxMilliSleep(5);
    }
    wxYield();
    return condition();
}

// Lets pending events run for a while (for things that should NOT happen).
inline void pump(int ms = 100) {
    waitFor([] { return false; }, ms);
}

// Turns the mouse wheel at the pointer: X buttons 4 (up) and 5 (down) through XTest,
// which wxUIActionSimulator in wx 3.2 does not offer. Returns false without XTest.
bool wheel(int clicksUp);

// What the X server shows in this part of the screen now (a null image when it cannot be
// read). wxScreenDC under GTK 3 may give what was drawn earlier, not what is shown.
wxImage screenPixels(const wxRect& area);

// The most common colour of a picture (0xRRGGBB): what a row or a control stands on.
std::uint32_t groundColour(const wxImage& shot);

// How well the text in a picture of a control reads: the contrast (WCAG 2) of its most
// common colour, the ground, and the colour that stands out most from it in at least a
// few pixels (so that a stray pixel is no text). 1 for a picture of one colour.
double textContrast(const wxImage& shot);

}  // namespace guitest
