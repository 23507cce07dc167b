/*
 * Talks to the X server directly, past the toolkit. Each call opens a connection of its own and
 * closes it before returning, so the calls share no state; without a display they give false or a
 * null image.
 */
#include "support/gui_test_util.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace guitest {

bool wheel(int clicksUp) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    // 3 sends three presses and releases of button 4, -2 sends two of button 5; 0 sends nothing
    // and still returns true.
    const unsigned button = clicksUp > 0 ? 4 : 5;
    const int count = clicksUp > 0 ? clicksUp : -clicksUp;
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
                // The shifts fit pixels with eight bits a colour and red on top: 0x336699 gives
                // 0x33, 0x66 and 0x99.
                image.SetRGB(x, y, static_cast<unsigned char>((p & shot->red_mask) >> 16),
                             static_cast<unsigned char>((p & shot->green_mask) >> 8),
                             static_cast<unsigned char>(p & shot->blue_mask));
            }
        XDestroyImage(shot);
    }
    XCloseDisplay(display);
    return image;
}

}  // namespace guitest
