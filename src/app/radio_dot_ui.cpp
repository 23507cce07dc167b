#include "app/radio_dot_ui.h"

#include <dlfcn.h>

#include <cstdlib>
#include <string>

#include "app/toolkit_environment.h"

// wxWidgets offers no style sheets, and the program is not built against GTK's headers
// (wxWidgets' development files do not bring them): the few GTK and GLib functions needed
// are looked up in the toolkit the program already runs on. Without any of them nothing
// changes and the theme draws its dot as ever.
namespace {

using Object = void*;
struct Gtk {
    Object (*cssProviderNew)();
    int (*cssProviderLoadFromData)(Object, const char*, long, Object*);
    void (*addProviderForScreen)(Object, Object, unsigned);
    void (*removeProviderForScreen)(Object, Object);
    Object (*screenGetDefault)();
    Object (*settingsGetDefault)();
    Object (*displayGetDefault)();
    Object (*displayGetMonitor)(Object, int);
    int (*monitorGetScaleFactor)(Object);
    void (*objectGet)(Object, const char*, ...);
    void (*free)(void*);
    unsigned long (*signalConnectData)(Object, const char*, void (*)(), void*, void (*)(), int);
    void (*signalHandlerDisconnect)(Object, unsigned long);
};

// GTK_STYLE_PROVIDER_PRIORITY_SETTINGS + 1: above the theme the settings name (GTK loads
// it at that priority), below the application's and the user's own style sheets.
constexpr unsigned ABOVE_THEME = 401;

template <typename F>
bool find(F& function, const char* name) {
    function = reinterpret_cast<F>(::dlsym(RTLD_DEFAULT, name));
    return function != nullptr;
}

const Gtk* gtk() {
    static Gtk g{};
    static const bool found =
        find(g.cssProviderNew, "gtk_css_provider_new") &&
        find(g.cssProviderLoadFromData, "gtk_css_provider_load_from_data") &&
        find(g.addProviderForScreen, "gtk_style_context_add_provider_for_screen") &&
        find(g.removeProviderForScreen, "gtk_style_context_remove_provider_for_screen") &&
        find(g.screenGetDefault, "gdk_screen_get_default") && find(g.settingsGetDefault, "gtk_settings_get_default") &&
        find(g.displayGetDefault, "gdk_display_get_default") && find(g.displayGetMonitor, "gdk_display_get_monitor") &&
        find(g.monitorGetScaleFactor, "gdk_monitor_get_scale_factor") && find(g.objectGet, "g_object_get") &&
        find(g.free, "g_free") && find(g.signalConnectData, "g_signal_connect_data") &&
        find(g.signalHandlerDisconnect, "g_signal_handler_disconnect");
    return found ? &g : nullptr;
}

Object provider = nullptr;
bool added = false;
unsigned long themeHandler = 0;

int screenScale(const Gtk& g) {
    Object display = g.displayGetDefault();
    Object monitor = display ? g.displayGetMonitor(display, 0) : nullptr;
    return monitor ? g.monitorGetScaleFactor(monitor) : 1;
}

std::string themeSetting(const Gtk& g, Object settings) {
    char* name = nullptr;
    g.objectGet(settings, "gtk-theme-name", &name, nullptr);
    std::string theme = name ? name : "";
    g.free(name);
    return theme;
}

void apply() {
    const Gtk* g = gtk();
    Object screen = g ? g->screenGetDefault() : nullptr;
    Object settings = g ? g->settingsGetDefault() : nullptr;
    if (!screen || !settings || !provider) return;
    const bool wanted = tonarix::radioDotFromPngKeepsTheLook(
        tonarix::themeInUse(std::getenv("GTK_THEME"), themeSetting(*g, settings)), screenScale(*g));
    if (wanted && !added) g->addProviderForScreen(screen, provider, ABOVE_THEME);
    if (!wanted && added) g->removeProviderForScreen(screen, provider);
    added = wanted;
}

// notify::gtk-theme-name: (GtkSettings*, GParamSpec*, gpointer).
void themeChanged(void*, void*, void*) { apply(); }

}  // namespace

void drawRadioDotsFromPng() {
    const Gtk* g = gtk();
    if (!g) return;
    Object settings = g->settingsGetDefault();
    if (!settings) return;
    if (!provider) {
        provider = g->cssProviderNew();
        if (!provider || !g->cssProviderLoadFromData(provider, tonarix::RADIO_DOT_FROM_PNG_CSS, -1, nullptr)) {
            provider = nullptr;
            return;
        }
    }
    // The desktop may switch themes while the editor runs.
    if (!themeHandler)
        themeHandler = g->signalConnectData(settings, "notify::gtk-theme-name", reinterpret_cast<void (*)()>(themeChanged),
                                              nullptr, nullptr, 0);
    apply();
}

bool radioDotsDrawnFromPng() { return added; }

void stopDrawingRadioDotsFromPng() {
    const Gtk* g = gtk();
    if (!g) return;
    if (Object screen = g->screenGetDefault(); screen && added) g->removeProviderForScreen(screen, provider);
    added = false;
    if (themeHandler) g->signalHandlerDisconnect(g->settingsGetDefault(), themeHandler);
    themeHandler = 0;
}
