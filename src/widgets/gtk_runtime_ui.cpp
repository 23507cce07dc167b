#include "widgets/gtk_runtime_ui.h"

#include <wx/choice.h>
#include <wx/window.h>

#ifdef __WXGTK__
#include <dlfcn.h>
#endif

namespace tonarix {

#ifdef __WXGTK__

namespace {

// The program reaches GTK only through wxWidgets and is built without GTK headers. wxGTK
// has already loaded GTK into the process, so the calls it does not wrap are looked up
// there by name; their signatures and constants are GTK 3's (stable since 3.4), written
// out below. A call that is missing comes back null and its caller does nothing.
template <class Function>
Function gtkFunction(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

// GList, as far as it is walked here.
struct GList {
    void* data;
    GList* next;
    GList* prev;
};

}  // namespace

bool gtkReceiveWheelEvents(wxWindow* window) {
    using AddEvents = void (*)(void* widget, int events);
    static const auto addEvents = gtkFunction<AddEvents>("gtk_widget_add_events");
    constexpr int kScrollMask = 1 << 21;        // GDK_SCROLL_MASK
    constexpr int kSmoothScrollMask = 1 << 23;  // GDK_SMOOTH_SCROLL_MASK
    if (!addEvents || !window || !window->GetHandle()) return false;
    addEvents(window->GetHandle(), kScrollMask | kSmoothScrollMask);
    return true;
}

bool gtkRemoveEntrySidePadding(wxWindow* window) {
    using NewProvider = void* (*)();
    using LoadData = int (*)(void* provider, const char* data, long length, void** error);
    using GetContext = void* (*)(void* widget);
    using AddProvider = void (*)(void* context, void* provider, unsigned priority);
    static const auto newProvider = gtkFunction<NewProvider>("gtk_css_provider_new");
    static const auto loadData = gtkFunction<LoadData>("gtk_css_provider_load_from_data");
    static const auto getContext = gtkFunction<GetContext>("gtk_widget_get_style_context");
    static const auto addProvider = gtkFunction<AddProvider>("gtk_style_context_add_provider");
    if (!newProvider || !loadData || !getContext || !addProvider || !window || !window->GetHandle()) return false;
    // One provider for every entry, kept for the program's life.
    static void* const provider = []() -> void* {
        void* p = newProvider();
        if (p && !loadData(p, "entry { padding-left: 0; padding-right: 0; }", -1, nullptr)) return nullptr;
        return p;
    }();
    constexpr unsigned kApplicationPriority = 600;  // GTK_STYLE_PROVIDER_PRIORITY_APPLICATION
    if (!provider) return false;
    addProvider(getContext(window->GetHandle()), provider, kApplicationPriority);
    return true;
}

bool gtkAlignChoiceTextRight(wxChoice* choice) {
    using GetCells = GList* (*)(void* cellLayout);
    using FreeList = void (*)(GList*);
    using SetProperty = void (*)(void* object, const char* name, ...);
    static const auto getCells = gtkFunction<GetCells>("gtk_cell_layout_get_cells");
    static const auto freeList = gtkFunction<FreeList>("g_list_free");
    static const auto setProperty = gtkFunction<SetProperty>("g_object_set");
    constexpr int kEllipsizeNone = 0;  // PANGO_ELLIPSIZE_NONE
    constexpr double kRight = 1.0;     // "xalign" is a gfloat, passed as a double
    if (!getCells || !freeList || !setProperty || !choice || !choice->GetHandle()) return false;
    GList* cells = getCells(choice->GetHandle());  // the GtkComboBox is a GtkCellLayout
    const bool any = cells != nullptr;
    for (GList* cell = cells; cell; cell = cell->next)
        setProperty(cell->data, "ellipsize", kEllipsizeNone, "xalign", kRight, static_cast<void*>(nullptr));
    freeList(cells);
    return any;
}

bool gtkOwnWindowGroup(wxWindow* topLevel) {
    using GroupNew = void* (*)();
    using AddWindow = void (*)(void*, void*);
    static const auto groupNew = gtkFunction<GroupNew>("gtk_window_group_new");
    static const auto addWindow = gtkFunction<AddWindow>("gtk_window_group_add_window");
    void* widget = topLevel ? topLevel->GetHandle() : nullptr;
    if (!groupNew || !addWindow || !widget) return false;
    addWindow(groupNew(), widget);
    return true;
}

unsigned gtkStartQuietTimer(int intervalMs, int (*callback)(void* data), void* data) {
    using TimeoutAdd = unsigned (*)(unsigned interval, int (*function)(void*), void* data);
    static const auto timeoutAdd = gtkFunction<TimeoutAdd>("g_timeout_add");
    return timeoutAdd && intervalMs > 0 ? timeoutAdd(static_cast<unsigned>(intervalMs), callback, data) : 0;
}

void gtkStopQuietTimer(unsigned id) {
    using SourceRemove = int (*)(unsigned id);
    static const auto sourceRemove = gtkFunction<SourceRemove>("g_source_remove");
    if (id && sourceRemove) sourceRemove(id);
}

bool gtkSetAccessibleName(wxWindow* window, const char* utf8Name) {
    using GetAccessible = void* (*)(void* widget);
    using SetName = void (*)(void* accessible, const char* name);
    static const auto getAccessible = gtkFunction<GetAccessible>("gtk_widget_get_accessible");
    static const auto setName = gtkFunction<SetName>("atk_object_set_name");
    if (!getAccessible || !setName || !window || !window->GetHandle()) return false;
    void* accessible = getAccessible(window->GetHandle());
    if (!accessible) return false;
    setName(accessible, utf8Name);
    return true;
}

#else

unsigned gtkStartQuietTimer(int, int (*)(void*), void*) { return 0; }
void gtkStopQuietTimer(unsigned) {}
bool gtkOwnWindowGroup(wxWindow*) { return false; }
bool gtkReceiveWheelEvents(wxWindow*) { return false; }
bool gtkRemoveEntrySidePadding(wxWindow*) { return false; }
bool gtkAlignChoiceTextRight(wxChoice*) { return false; }
bool gtkSetAccessibleName(wxWindow*, const char*) { return false; }

#endif

}  // namespace tonarix
