/*
 * Reaches GTK, GDK, ATK and GLib functions by name at run time and applies them to the native
 * widgets behind wx windows, to the toolkit's main loop and to the desktop's settings. A function
 * that calls the toolkit first looks up its pointers, keeps them in function-local statics, and
 * checks them together with its window's handle before the first call, so a window must already
 * have its native widget when it is passed in. The naming helpers walk a window tree and end in
 * gtkSetAccessibleText or, for the items of a choice, in ATK directly. The theme functions meet in
 * GTK's one settings object: gtkRetellThemeName sets off the handlers that gtkWhenThemeChanges
 * connects. On other toolkits the same functions are stubs that report no effect. GTK is not
 * thread-safe, so call them from the GUI thread.
 */
#include "widgets/gtk_runtime_ui.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/colour.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/arrstr.h>
#include <wx/string.h>
#include <wx/window.h>

#ifdef __WXGTK__
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cmath>

namespace tonarix {

#ifdef __WXGTK__

namespace {

// The program reaches GTK only through wxWidgets and is built without GTK headers. wxGTK
// has already loaded GTK into the process, so the calls it does not wrap are looked up
// there by name; their signatures and constants are GTK 3's (stable since 3.4), written
// out below. A call that is missing comes back null and its caller does nothing.
template <class Function>
Function gtkFunction(const char* name) {
    // RTLD_DEFAULT searches the libraries already loaded, so nothing is opened here and nothing
    // needs closing. The cast is unchecked: neither compiler nor linker compares the alias given
    // as Function with the real C signature, so a wrong parameter or return type there shows up
    // only as a bad call at run time.
    return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

// The desktop's settings as GTK holds them (theme, dark variant, fonts); null without GTK.
void* gtkSettings() {
    using GetSettings = void* (*)();
    // The static makes the lookup run once, on the first call, and a null result is remembered
    // too. The other lookups below follow the same pattern.
    static const auto getSettings = gtkFunction<GetSettings>("gtk_settings_get_default");
    // The settings object belongs to GTK, so callers must not unref it.
    return getSettings ? getSettings() : nullptr;
}

// GList, as far as it is walked here.
struct GList {
    // The three fields must keep GLib's order, because the list is built by GLib and read here by
    // offset.
    void* data;
    GList* next;
    // Not read here, but part of the layout.
    GList* prev;
};

}  // namespace

namespace {

// Gives the text without the blanks around each line and without blank lines at either end: "
// Save \n  as " becomes "Save\nas". A blank line between two others survives as an empty one, so
// the remaining lines keep their distance.
wxString withoutPadding(const wxString& text) {
    // Each line on its own: a label of several lines may pad one of them.
    wxString trimmed;
    // The '\0' switches off wxSplit's escape character; with its default, a backslash before a
    // line break would join two lines. The line is a copy, so trimming it leaves the caller's text
    // alone.
    for (wxString line : wxSplit(text, '\n', '\0')) {
        // Testing the result rather than a line counter drops blank lines at the start: nothing
        // has been gathered yet, so no break is added.
        if (!trimmed.empty()) trimmed += '\n';
        trimmed += line.Trim(true).Trim(false);
    }
    // Blank lines at the end have left their breaks behind: "OK\n  " has become "OK\n" by now, and
    // this makes it "OK".
    return trimmed.Trim(true).Trim(false);
}

// The items of a choice's menu are accessible objects of their own, named by their texts.
void nameItemsWithoutPadding(void* accessible, int depth) {
    using CountChildren = int (*)(void* accessible);
    using RefChild = void* (*)(void* accessible, int index);
    using GetName = const char* (*)(void* accessible);
    using SetName = void (*)(void* accessible, const char* name);
    using Unref = void (*)(void* object);
    static const auto countChildren = gtkFunction<CountChildren>("atk_object_get_n_accessible_children");
    static const auto refChild = gtkFunction<RefChild>("atk_object_ref_accessible_child");
    static const auto getName = gtkFunction<GetName>("atk_object_get_name");
    static const auto setName = gtkFunction<SetName>("atk_object_set_name");
    static const auto unref = gtkFunction<Unref>("g_object_unref");
    // The depth limit keeps the walk short: starting from 0, the children at depths 0, 1 and 2 are
    // handled, that is three levels below the choice's own object. All the functions are checked
    // before the first child is taken, so a reference taken below can always be given back.
    if (!accessible || depth > 2 || !countChildren || !refChild || !getName || !setName || !unref) return;
    for (int i = 0, n = countChildren(accessible); i < n; ++i) {
        // This hands over a reference of our own, which the unref at the end of the loop body
        // gives back; any early exit added in between must release it as well.
        void* child = refChild(accessible, i);
        if (!child) continue;
        const char* name = getName(child);
        // The name belongs to the accessible object and may be freed when a new one is set, so it
        // is copied into a wxString first. An item without a name counts as empty.
        const wxString text = wxString::FromUTF8(name ? name : "");
        const wxString trimmed = withoutPadding(text);
        // Names that are already clear of padding are not set again, which spares screen readers a
        // needless change of name.
        if (trimmed != text) setName(child, trimmed.utf8_str());
        nameItemsWithoutPadding(child, depth + 1);
        unref(child);
    }
}

// always: name the window even when its text has no padding (a label whose text just
// changed: once named, it no longer follows its text by itself).
void nameWithoutPadding(wxWindow* window, bool always) {
    // Only these kinds take their name from their label. Other windows, such as panels, are not
    // named but their children are still visited.
    const bool labelled = wxDynamicCast(window, wxStaticText) || wxDynamicCast(window, wxButton) ||
                          wxDynamicCast(window, wxRadioButton) || wxDynamicCast(window, wxCheckBox);
    const wxString label = window->GetLabel();
    const wxString trimmed = withoutPadding(label);
    // The empty description leaves the tooltip in that role. Without `always`, a label with no
    // padding is left unnamed on purpose, so that its name goes on following its text.
    if (labelled && (always || trimmed != label)) gtkSetAccessibleText(window, trimmed, wxString());
    using GetAccessible = void* (*)(void* widget);
    static const auto getAccessible = gtkFunction<GetAccessible>("gtk_widget_get_accessible");
    // A choice is not named itself; its items are, through the accessible object of its widget.
    // This happens whatever `always` says.
    if (wxDynamicCast(window, wxChoice) && getAccessible && window->GetHandle())
        nameItemsWithoutPadding(getAccessible(window->GetHandle()), 0);
    // `always` is not handed down: it holds for the window the caller named, while descendants are
    // named only where their text is padded.
    for (wxWindow* child : window->GetChildren()) nameWithoutPadding(child, false);
}

}  // namespace

void gtkNameWithoutPadding(wxWindow* top) {
    if (top) nameWithoutPadding(top, true);
}

bool gtkReceiveWheelEvents(wxWindow* window) {
    using AddEvents = void (*)(void* widget, int events);
    static const auto addEvents = gtkFunction<AddEvents>("gtk_widget_add_events");
    constexpr int kScrollMask = 1 << 21;        // GDK_SCROLL_MASK
    constexpr int kSmoothScrollMask = 1 << 23;  // GDK_SMOOTH_SCROLL_MASK
    if (!addEvents || !window || !window->GetHandle()) return false;
    // The call adds these bits to the widget's event mask, so the events it already receives stay
    // on.
    addEvents(window->GetHandle(), kScrollMask | kSmoothScrollMask);
    return true;
}

bool gtkKeepScrollBarsShown(wxWindow* window) {
    using TypeGetter = unsigned long (*)();
    using IsA = int (*)(void* instance, unsigned long type);
    using SetOverlay = void (*)(void* scrolled, int overlay);
    static const auto scrolledType = gtkFunction<TypeGetter>("gtk_scrolled_window_get_type");
    static const auto isA = gtkFunction<IsA>("g_type_check_instance_is_a");
    static const auto setOverlay = gtkFunction<SetOverlay>("gtk_scrolled_window_set_overlay_scrolling");
    // The type check below reads the instance behind the handle, so a null handle has to be ruled
    // out first.
    if (!scrolledType || !isA || !setOverlay || !window || !window->GetHandle()) return false;
    // A wx window with scroll bars is a GtkScrolledWindow around its drawing area.
    if (!isA(window->GetHandle(), scrolledType())) return false;
    // 0 is GLib's FALSE: overlay scrolling off.
    setOverlay(window->GetHandle(), 0);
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
        // Runs once, on the first call that gets past the checks above. If the provider cannot be
        // made or its rule does not load, null is kept and every later call returns false without
        // another try.
        void* p = newProvider();
        // The length -1 tells GTK that the text ends at its null character; the null error pointer
        // means that only success or failure is of interest.
        if (p && !loadData(p, "entry { padding-left: 0; padding-right: 0; }", -1, nullptr)) return nullptr;
        return p;
    }();
    constexpr unsigned kApplicationPriority = 600;  // GTK_STYLE_PROVIDER_PRIORITY_APPLICATION
    if (!provider) return false;
    // The provider goes to this widget's own style context, not to the screen, so although the
    // rule says "entry", entries that were not passed in keep their padding.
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
    // It must stay a double: g_object_set is variadic and reads each value by the property's type,
    // so an integer 1 here would be misread. For the same reason the argument list has to end with
    // a null pointer.
    constexpr double kRight = 1.0;     // "xalign" is a gfloat, passed as a double
    if (!getCells || !freeList || !setProperty || !choice || !choice->GetHandle()) return false;
    GList* cells = getCells(choice->GetHandle());  // the GtkComboBox is a GtkCellLayout
    // Noted before the list is freed; a choice without cells gives false.
    const bool any = cells != nullptr;
    for (GList* cell = cells; cell; cell = cell->next)
        setProperty(cell->data, "ellipsize", kEllipsizeNone, "xalign", kRight, static_cast<void*>(nullptr));
    // Frees only the list's nodes. The cells belong to the combo box.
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
    // GTK confines a modal dialog's grab to the windows of its own group, and windows with no
    // group of their own share a default one. Moving this window out of that group is what keeps
    // it usable.
    addWindow(groupNew(), widget);
    return true;
}

unsigned gtkStartQuietTimer(int intervalMs, int (*callback)(void* data), void* data) {
    using TimeoutAdd = unsigned (*)(unsigned interval, int (*function)(void*), void* data);
    static const auto timeoutAdd = gtkFunction<TimeoutAdd>("g_timeout_add");
    // GLib's ids start above 0, so 0 can stand for no timer. The test for a positive interval also
    // keeps a negative one from turning into a huge unsigned wait.
    return timeoutAdd && intervalMs > 0 ? timeoutAdd(static_cast<unsigned>(intervalMs), callback, data) : 0;
}

void gtkStopQuietTimer(unsigned id) {
    using SourceRemove = int (*)(unsigned id);
    static const auto sourceRemove = gtkFunction<SourceRemove>("g_source_remove");
    // 0 is accepted and ignored, so a caller can pass on the result of a failed start. A callback
    // that returned 0 has already ended its timer, and its id must not be used here afterwards.
    if (id && sourceRemove) sourceRemove(id);
}

// Has the main loop call `callback` while the descriptor has something to read, and also on an
// error or hang-up, until it returns 0. The callback should read what is there: the condition is
// polled anew on each turn, so unread data calls it again at once. The descriptor stays the
// caller's, and the watch should be stopped before it is closed.
unsigned gtkWatchReadable(int fd, int (*callback)(int fd, unsigned condition, void* data), void* data) {
    // g_unix_fd_add (GLib 2.36): G_IO_IN; G_IO_ERR and G_IO_HUP are always reported.
    constexpr unsigned G_IO_IN = 1;
    using FdAdd = unsigned (*)(int fd, unsigned condition, int (*function)(int, unsigned, void*), void* data);
    static const auto fdAdd = gtkFunction<FdAdd>("g_unix_fd_add");
    return fdAdd && fd >= 0 ? fdAdd(fd, G_IO_IN, callback, data) : 0;
}

// Timers and watches are both GLib sources with ids of one kind, so one removal serves both.
void gtkStopWatch(unsigned id) { gtkStopQuietTimer(id); }

bool gtkSetAccessibleText(wxWindow* window, const wxString& name, const wxString& description) {
    using GetAccessible = void* (*)(void* widget);
    using SetText = void (*)(void* accessible, const char* text);
    static const auto getAccessible = gtkFunction<GetAccessible>("gtk_widget_get_accessible");
    static const auto setName = gtkFunction<SetText>("atk_object_set_name");
    static const auto setDescription = gtkFunction<SetText>("atk_object_set_description");
    if (!getAccessible || !setName || !setDescription || !window || !window->GetHandle()) return false;
    // The outer widget and the one wx connects its signals to; for a list box that is the scrolled
    // window and the tree view inside it. A screen reader follows the focus to the inner one, so
    // naming the outer one alone would not be heard.
    void* const widgets[2] = {window->GetHandle(), window->GetConnectWidget()};
    for (int i = 0; i < 2; ++i) {
        // For a simple control both are the same widget, which is then named once.
        if (!widgets[i] || (i == 1 && widgets[1] == widgets[0])) continue;
        void* accessible = getAccessible(widgets[i]);
        if (!accessible) continue;
        setName(accessible, name.utf8_str());
        if (!description.empty()) setDescription(accessible, description.utf8_str());
    }
    return true;
}

bool gtkSetProgramStyle(const wxString& css) {
    using NewProvider = void* (*)();
    using LoadData = int (*)(void* provider, const char* data, long length, void** error);
    using GetScreen = void* (*)();
    using AddForScreen = void (*)(void* screen, void* provider, unsigned priority);
    using RemoveForScreen = void (*)(void* screen, void* provider);
    static const auto newProvider = gtkFunction<NewProvider>("gtk_css_provider_new");
    static const auto loadData = gtkFunction<LoadData>("gtk_css_provider_load_from_data");
    static const auto getScreen = gtkFunction<GetScreen>("gdk_screen_get_default");
    static const auto addForScreen = gtkFunction<AddForScreen>("gtk_style_context_add_provider_for_screen");
    static const auto removeForScreen = gtkFunction<RemoveForScreen>("gtk_style_context_remove_provider_for_screen");
    if (!newProvider || !loadData || !getScreen || !addForScreen || !removeForScreen) return false;
    void* screen = getScreen();
    // Returns before anything is changed, so a style sheet set earlier stays noted as it was.
    if (!screen) return false;
    // Provider and flag last from call to call. The provider is made once and reloaded with each
    // new sheet; the flag tells whether it is attached to the screen now. Setting a sheet, then an
    // empty one, then another takes the flag through true, false and true with the same provider.
    static void* provider = nullptr;
    static bool added = false;
    // The old sheet comes off before the new one is read. If the new one does not load, the result
    // is false and the program shows the theme's look, not the earlier sheet.
    if (added) removeForScreen(screen, provider);
    added = false;
    if (css.empty()) return true;
    if (!provider) provider = newProvider();
    // Loading replaces whatever the provider held before, so sheets do not pile up.
    if (!provider || !loadData(provider, css.utf8_str(), -1, nullptr)) return false;
    // Above the colours the program gives single controls (wx puts them at application
    // priority, 600), below the user's own style sheet (800).
    constexpr unsigned kAboveControlColours = 700;
    addForScreen(screen, provider, kAboveControlColours);
    added = true;
    return true;
}

bool gtkRetellThemeName() {
    using Notify = void (*)(void* object, const char* property);
    static const auto notify = gtkFunction<Notify>("g_object_notify");
    void* settings = gtkSettings();
    if (!settings || !notify) return false;
    // Sends the notification without changing the value. Its handlers run during this call, among
    // them those connected by gtkWhenThemeChanges, so a callback registered there that calls this
    // function needs a guard against setting itself off again.
    notify(settings, "gtk-theme-name");
    return true;
}

bool gtkThemeSelection(wxColour& ground, wxColour& text) {
    // GTK writes its colours straight into this struct, so it must keep the layout of GdkRGBA:
    // four doubles in this order.
    struct Rgba {
        double red, green, blue, alpha;
    };
    using NewPath = void* (*)();
    using AppendType = int (*)(void* path, unsigned long type);
    using SetObjectName = void (*)(void* path, int pos, const char* name);
    using AddClass = void (*)(void* path, int pos, const char* name);
    using TypeGetter = unsigned long (*)();
    using NewContext = void* (*)();
    using SetPath = void (*)(void* context, const void* path);
    using SetState = void (*)(void* context, int flags);
    using GetColour = void (*)(void* context, int state, Rgba* colour);
    using Unref = void (*)(void* object);
    static const auto newPath = gtkFunction<NewPath>("gtk_widget_path_new");
    static const auto appendType = gtkFunction<AppendType>("gtk_widget_path_append_type");
    static const auto setObjectName = gtkFunction<SetObjectName>("gtk_widget_path_iter_set_object_name");
    static const auto addClass = gtkFunction<AddClass>("gtk_widget_path_iter_add_class");
    static const auto treeViewType = gtkFunction<TypeGetter>("gtk_tree_view_get_type");
    static const auto newContext = gtkFunction<NewContext>("gtk_style_context_new");
    static const auto setPath = gtkFunction<SetPath>("gtk_style_context_set_path");
    static const auto setState = gtkFunction<SetState>("gtk_style_context_set_state");
    static const auto getColour = gtkFunction<GetColour>("gtk_style_context_get_color");
    static const auto getBackground = gtkFunction<GetColour>("gtk_style_context_get_background_color");
    static const auto unrefPath = gtkFunction<Unref>("gtk_widget_path_unref");
    static const auto unref = gtkFunction<Unref>("g_object_unref");
    if (!newPath || !appendType || !setObjectName || !addClass || !treeViewType || !newContext || !setPath ||
        !setState || !getColour || !getBackground || !unrefPath || !unref)
        return false;
    // A selected row of a focused list, as the theme styles it now; asked afresh each time,
    // since wxWidgets keeps the colours it read until the theme's name changes and may have
    // read them while the program's own rules stood.
    void* path = newPath();
    // The path must have an element before it can be given a name or a class; the -1 in the next
    // two calls means the last element, the one appended here.
    appendType(path, treeViewType());
    setObjectName(path, -1, "treeview");
    addClass(path, -1, "view");
    void* context = newContext();
    // The context stands for a list that does not exist: the path alone tells GTK which rules
    // apply, so no widget has to be created or shown.
    setPath(context, path);
    constexpr int kSelectedAndFocused = (1 << 2) | (1 << 12);  // GTK_STATE_FLAG_SELECTED | _FOCUSED
    // The state is set on the context and then passed again to both queries. The two must agree,
    // as GTK 3 expects the colours to be asked for in the context's current state.
    setState(context, kSelectedAndFocused);
    Rgba back{}, fore{};
    getBackground(context, kSelectedAndFocused, &back);
    getColour(context, kSelectedAndFocused, &fore);
    // The colours are already copied into local structs, so both objects are released before the
    // result is judged and no return below has to clean up.
    unref(context);
    unrefPath(path);
    const auto colour = [](const Rgba& c) {
        // GTK's channels run from 0 to 1 and are clamped before scaling: 0.5 gives 127.5 and
        // rounds to 128, while 1.2 counts as 1 and gives 255.
        const auto channel = [](double v) { return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
        return wxColour(channel(c.red), channel(c.green), channel(c.blue));
    };
    // On false, `ground` and `text` keep the values the caller gave them.
    if (back.alpha <= 0) return false;  // the theme paints its selection another way
    ground = colour(back);
    text = colour(fore);
    return true;
}

bool gtkWhenThemeChanges(void (*changed)()) {
    using Connect = unsigned long (*)(void* instance, const char* signal, void (*handler)(), void* data,
                                      void (*destroy)(), int flags);
    static const auto connect = gtkFunction<Connect>("g_signal_connect_data");
    void* settings = gtkSettings();
    // No handler id is kept, so a connection lasts as long as the settings object. Register a
    // callback once: a second registration would have it called twice for each change. A switch
    // that alters both the theme's name and the dark preference calls it once for each.
    if (!settings || !connect || !changed) return false;
    // notify:: hands (GtkSettings*, GParamSpec*, gpointer data): the data is the callback.
    using Notify = void (*)(void*, void*, void*);
    // A lambda without captures converts to a plain function pointer, which is what GLib needs;
    // `changed` therefore travels as the data pointer and is cast back here.
    const Notify notify = [](void*, void*, void* data) { reinterpret_cast<void (*)()>(data)(); };
    // A desktop turns dark either by another theme or by asking the same theme for its
    // dark variant (GNOME's dark style does the latter).
    for (const char* signal : {"notify::gtk-theme-name", "notify::gtk-application-prefer-dark-theme"})
        connect(settings, signal, reinterpret_cast<void (*)()>(notify), reinterpret_cast<void*>(changed), nullptr, 0);
    return true;
}

bool gtkSetAccessibleDescription(wxWindow* window, const wxString& description) {
    using GetAccessible = void* (*)(void* widget);
    using SetText = void (*)(void* accessible, const char* text);
    static const auto getAccessible = gtkFunction<GetAccessible>("gtk_widget_get_accessible");
    static const auto setDescription = gtkFunction<SetText>("atk_object_set_description");
    void* accessible = getAccessible && setDescription && window && window->GetHandle()
                           ? getAccessible(window->GetHandle())
                           : nullptr;
    // Unlike gtkSetAccessibleText, this reaches only the window's own widget, not an inner one
    // that takes the focus, and it sets an empty description as well.
    if (!accessible) return false;
    setDescription(accessible, description.utf8_str());
    return true;
}

bool gtkSetTabToolTip(wxNotebook* book, std::size_t page, const wxString& tip) {
    using GetTabLabel = void* (*)(void* notebook, void* child);
    using SetTip = void (*)(void* widget, const char* text);
    static const auto getTabLabel = gtkFunction<GetTabLabel>("gtk_notebook_get_tab_label");
    static const auto setTip = gtkFunction<SetTip>("gtk_widget_set_tooltip_text");
    // The page is checked against the count before GetPage is asked for it, since wx asserts on an
    // index out of range.
    if (!getTabLabel || !setTip || !book || !book->GetHandle() || page >= book->GetPageCount()) return false;
    wxWindow* child = book->GetPage(page);
    // GTK finds a tab by the widget of its page, not by number.
    void* label = child && child->GetHandle() ? getTabLabel(book->GetHandle(), child->GetHandle()) : nullptr;
    if (!label) return false;
    setTip(label, tip.utf8_str());
    // A screen reader reads the tab as a child of the notebook's accessible object, which
    // does not take the label's tooltip: it is told the same as its description.
    using GetAccessible = void* (*)(void* widget);
    using RefChild = void* (*)(void* accessible, int index);
    using SetText = void (*)(void* accessible, const char* text);
    using Unref = void (*)(void* object);
    static const auto getAccessible = gtkFunction<GetAccessible>("gtk_widget_get_accessible");
    static const auto refChild = gtkFunction<RefChild>("atk_object_ref_accessible_child");
    static const auto setDescription = gtkFunction<SetText>("atk_object_set_description");
    static const auto unref = gtkFunction<Unref>("g_object_unref");
    // The tooltip is already in place at this point, so the result is true even when the
    // description for screen readers cannot be set.
    if (!getAccessible || !refChild || !setDescription || !unref) return true;
    if (void* bookAccessible = getAccessible(book->GetHandle()))
        if (void* tab = refChild(bookAccessible, static_cast<int>(page))) {
            setDescription(tab, tip.utf8_str());
            // The tab's object came with a reference of our own; the notebook's did not and is
            // left alone.
            unref(tab);
        }
    return true;
}

#else

// Without wxGTK there is no widget to act on. False, or 0 for an id, sends callers to their
// fallback without an #ifdef of their own. Keep these signatures in step with the functions above:
// one changed only there would compile on GTK and fail elsewhere.
bool gtkSetTabToolTip(wxNotebook*, std::size_t, const wxString&) { return false; }
bool gtkSetProgramStyle(const wxString&) { return false; }
bool gtkThemeSelection(wxColour&, wxColour&) { return false; }
bool gtkRetellThemeName() { return false; }
bool gtkWhenThemeChanges(void (*)()) { return false; }
bool gtkSetAccessibleText(wxWindow*, const wxString&, const wxString&) { return false; }
bool gtkSetAccessibleDescription(wxWindow*, const wxString&) { return false; }
void gtkNameWithoutPadding(wxWindow*) {}
unsigned gtkStartQuietTimer(int, int (*)(void*), void*) { return 0; }
void gtkStopQuietTimer(unsigned) {}
unsigned gtkWatchReadable(int, int (*)(int, unsigned, void*), void*) { return 0; }
void gtkStopWatch(unsigned) {}
bool gtkOwnWindowGroup(wxWindow*) { return false; }
bool gtkReceiveWheelEvents(wxWindow*) { return false; }
bool gtkRemoveEntrySidePadding(wxWindow*) { return false; }
bool gtkKeepScrollBarsShown(wxWindow*) { return false; }
bool gtkAlignChoiceTextRight(wxChoice*) { return false; }

#endif

}  // namespace tonarix
