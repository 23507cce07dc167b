// Measures a GUI program's start from outside, without polling it: it starts the
// program on the current X display and listens to the X server for
//   shown        the program's first top-level window is mapped,
//   first paint  the first drawing into a mapped top-level window (X DAMAGE),
// lets the program settle for a while, ends it and reads its peak resident memory
// from wait4().
//
//   startup_probe [--settle-ms N] [--timeout-ms N] -- PROGRAM [ARGS...]
//
// Prints one line: "shown_ms first_paint_ms peak_rss_kb" (-1 where not seen). DAMAGE
// is loaded at run time; without it the paint time is -1.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/damagewire.h>
#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The two DAMAGE calls the probe needs (libXdamage ships no headers here).
using Damage = XID;
using DamageQueryExtensionFn = Bool (*)(Display*, int*, int*);
using DamageCreateFn = Damage (*)(Display*, Drawable, int);

struct DamageApi {
    DamageQueryExtensionFn query = nullptr;
    DamageCreateFn create = nullptr;
    int eventBase = 0;
    bool ok = false;
};

DamageApi loadDamage(Display* dpy) {
    DamageApi api;
    void* lib = dlopen("libXdamage.so.1", RTLD_NOW);
    if (!lib) return api;
    api.query = reinterpret_cast<DamageQueryExtensionFn>(dlsym(lib, "XDamageQueryExtension"));
    api.create = reinterpret_cast<DamageCreateFn>(dlsym(lib, "XDamageCreate"));
    int errorBase = 0;
    api.ok = api.query && api.create && api.query(dpy, &api.eventBase, &errorBase);
    return api;
}

// Windows the program creates and destroys while we watch may be gone by the
// time we ask about them; such errors are expected.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

double msSince(Clock::time_point start, Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(t - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    int settleMs = 1500;
    int timeoutMs = 20000;
    int i = 1;
    for (; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--settle-ms") && i + 1 < argc) {
            settleMs = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--timeout-ms") && i + 1 < argc) {
            timeoutMs = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--")) {
            ++i;
            break;
        } else {
            break;
        }
    }
    if (i >= argc) {
        std::fprintf(stderr, "usage: %s [--settle-ms N] [--timeout-ms N] -- PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }

    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "startup_probe: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
    const Window root = DefaultRootWindow(dpy);
    XSelectInput(dpy, root, SubstructureNotifyMask);
    const DamageApi damage = loadDamage(dpy);
    XSync(dpy, False);

    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return 1;
    }
    if (child == 0) {
        close(ConnectionNumber(dpy));
        execvp(argv[i], argv + i);
        std::perror("execvp");
        _exit(127);
    }

    double shown = -1, firstPaint = -1;
    const int fd = ConnectionNumber(dpy);
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (msSince(start, now) > timeoutMs) break;
        if (shown >= 0 && msSince(start, now) > shown + settleMs) break;
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "startup_probe: the program ended on its own\n");
            return 1;
        }
        if (!XPending(dpy)) {
            pollfd p{fd, POLLIN, 0};
            poll(&p, 1, 50);
            continue;
        }
        XEvent ev;
        XNextEvent(dpy, &ev);
        const Clock::time_point t = Clock::now();
        if (ev.type == CreateNotify && damage.ok) {
            // Watch every new top-level window for drawing; it is only drawn once mapped.
            damage.create(dpy, ev.xcreatewindow.window, XDamageReportNonEmpty);
        } else if (ev.type == MapNotify && ev.xmap.event == root && !ev.xmap.override_redirect) {
            if (shown < 0) shown = msSince(start, t);
        } else if (damage.ok && ev.type == damage.eventBase + XDamageNotify) {
            if (shown >= 0 && firstPaint < 0) firstPaint = msSince(start, t);
        }
    }

    kill(child, SIGTERM);
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) < 0) std::perror("wait4");
    XCloseDisplay(dpy);
    if (shown < 0) {
        std::fprintf(stderr, "startup_probe: no window was shown within %d ms\n", timeoutMs);
        return 1;
    }
    std::printf("%.0f %.0f %ld\n", shown, firstPaint, usage.ru_maxrss);
    return 0;
}
