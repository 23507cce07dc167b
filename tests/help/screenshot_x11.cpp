// Reads a rectangle of the screen from the X server (kept apart from the wx code: the
// Xlib headers define macros such as None and Status that clash with other headers).
#include "screenshot_x11.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

bool grabScreen(int x, int y, int width, int height, std::vector<unsigned char>& rgb, std::string& error) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        error = "cannot open the display";
        return false;
    }
    XImage* shot = XGetImage(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                             static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!shot) {
        XCloseDisplay(display);
        error = "the screen could not be read";
        return false;
    }
    rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    unsigned char* out = rgb.data();
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            const unsigned long pixel = XGetPixel(shot, column, row);
            *out++ = static_cast<unsigned char>((pixel & shot->red_mask) >> 16);
            *out++ = static_cast<unsigned char>((pixel & shot->green_mask) >> 8);
            *out++ = static_cast<unsigned char>(pixel & shot->blue_mask);
        }
    XDestroyImage(shot);
    XCloseDisplay(display);
    return true;
}
