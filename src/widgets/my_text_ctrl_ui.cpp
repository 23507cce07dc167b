#include "widgets/my_text_ctrl_ui.h"

#ifdef __WXGTK__
#include <dlfcn.h>
#endif

wxBEGIN_EVENT_TABLE(MyTextCtrl, wxMaskedTextCtrl)
    EVT_MOUSEWHEEL(MyTextCtrl::OnMouseWheel)
wxEND_EVENT_TABLE()

namespace {

// A GTK single-line entry does not ask for scroll events, so a turn of the wheel
// over the field would go to its parent and never step the value. Ask for them
// on the entry. The program reaches GTK only through wxWidgets and has no GTK
// headers, so the one call is looked up in the already loaded library; the
// masks are GDK's (stable since GTK 3.4).
void receiveWheelEvents(wxWindow* window) {
#ifdef __WXGTK__
    using AddEvents = void (*)(void* widget, int events);
    constexpr int kScrollMask = 1 << 21;        // GDK_SCROLL_MASK
    constexpr int kSmoothScrollMask = 1 << 23;  // GDK_SMOOTH_SCROLL_MASK
    static const auto addEvents =
        reinterpret_cast<AddEvents>(dlsym(RTLD_DEFAULT, "gtk_widget_add_events"));
    if (addEvents && window->GetHandle()) addEvents(window->GetHandle(), kScrollMask | kSmoothScrollMask);
#else
    (void)window;
#endif
}

// The field is 60 pixels wide; GTK's default entry padding leaves too little of
// that for "16/C#-2" and the last characters would be cut. A style provider on
// this one entry narrows its side padding (looked up at run time, as above).
void useCompactPadding(wxWindow* window) {
#ifdef __WXGTK__
    using NewProvider = void* (*)();
    using LoadData = int (*)(void* provider, const char* data, long length, void** error);
    using GetContext = void* (*)(void* widget);
    using AddProvider = void (*)(void* context, void* provider, unsigned priority);
    static const auto newProvider = reinterpret_cast<NewProvider>(dlsym(RTLD_DEFAULT, "gtk_css_provider_new"));
    static const auto loadData =
        reinterpret_cast<LoadData>(dlsym(RTLD_DEFAULT, "gtk_css_provider_load_from_data"));
    static const auto getContext =
        reinterpret_cast<GetContext>(dlsym(RTLD_DEFAULT, "gtk_widget_get_style_context"));
    static const auto addProvider =
        reinterpret_cast<AddProvider>(dlsym(RTLD_DEFAULT, "gtk_style_context_add_provider"));
    if (!newProvider || !loadData || !getContext || !addProvider || !window->GetHandle()) return;
    // One provider for every field, kept for the program's life.
    static void* const provider = [&]() -> void* {
        void* p = newProvider();
        if (p && !loadData(p, "entry { padding-left: 0; padding-right: 0; }", -1, nullptr)) return nullptr;
        return p;
    }();
    constexpr unsigned kApplicationPriority = 600;  // GTK_STYLE_PROVIDER_PRIORITY_APPLICATION
    if (provider) addProvider(getContext(window->GetHandle()), provider, kApplicationPriority);
#else
    (void)window;
#endif
}

}  // namespace

MyTextCtrl::MyTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                       const wxSize& size, long style)
    : wxMaskedTextCtrl(parent, id, wxEmptyString, pos, size, style, wxDefaultValidator, "text"),
      tonarix::ValueFieldCore(wxMaskedTextCtrl::engine()) {
    setPromptChar(tonarix::VALUE_FIELD_PROMPT);
    setSeparators(tonarix::MaskSeparators{});
    setInsertMode(true);
    setStepBackAdjust(true);
    setAutoAdvance(false);
    setMask(tonarix::VALUE_FIELD_MASK);
    receiveWheelEvents(this);
    useCompactPadding(this);
    setMode(tonarix::MODE_PLAIN);
    setNoteNumber(tonarix::NOTE_NOT_SET);
    setDisplayValue(std::string(value.ToAscii()));
    updateText(0);
}

void MyTextCtrl::selectionRange(long* from, long* to) const { GetSelection(from, to); }

void MyTextCtrl::refreshView(int cursor) { updateText(cursor); }

void MyTextCtrl::setSelectionRange(long from, long to) { SetSelection(from, to); }

void MyTextCtrl::showModeColour(int mode) {
    switch (mode) {
        case tonarix::MODE_CONTROLLER: SetForegroundColour(wxColour(0, 125, 26)); break;
        case tonarix::MODE_NOTE: SetForegroundColour(*wxRED); break;
        case tonarix::MODE_PROGRAM: SetForegroundColour(*wxBLUE); break;
        default: break;
    }
}

void MyTextCtrl::OnMouseWheel(wxMouseEvent& event) {
    // Only a turn of the ordinary (vertical) wheel steps a value; a sideways
    // scroll or a fraction of a notch that rounds to nothing leaves it alone.
    if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL || event.GetWheelRotation() == 0) return;
    long from = 0, to = 0;
    GetSelection(&from, &to);
    wheel(to, event.GetWheelRotation());
}
