#include "support/gui_test_util.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace guitest {

bool wheel(int clicksUp) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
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

}  // namespace guitest
