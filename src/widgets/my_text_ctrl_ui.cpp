#include "widgets/my_text_ctrl_ui.h"

#include <wx/settings.h>

#include <cstdlib>

#include "widgets/gtk_runtime_ui.h"
#include "widgets/theme_colours_ui.h"

wxDEFINE_EVENT(EVT_VALUE_FIELD_ASSIGN, wxCommandEvent);

wxBEGIN_EVENT_TABLE(MyTextCtrl, wxMaskedTextCtrl)
    EVT_MOUSEWHEEL(MyTextCtrl::OnMouseWheel)
    EVT_KEY_DOWN(MyTextCtrl::onFieldKey)
    EVT_SYS_COLOUR_CHANGED(MyTextCtrl::onThemeChanged)
wxEND_EVENT_TABLE()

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
    // A GTK entry does not ask for wheel events: without them a turn of the wheel over
    // the field would go to its parent and never step the value.
    tonarix::gtkReceiveWheelEvents(this);
    // The field is 60 pixels wide; GTK's default entry padding leaves too little of that
    // for "16/C#-2" and the last characters would be cut.
    tonarix::gtkRemoveEntrySidePadding(this);
    setMode(tonarix::MODE_PLAIN);
    setNoteNumber(tonarix::NOTE_NOT_SET);
    setDisplayValue(std::string(value.ToAscii()));
    updateText(0);
}

void MyTextCtrl::selectionRange(long* from, long* to) const { GetSelection(from, to); }

void MyTextCtrl::refreshView(int cursor) {
    updateText(cursor);
    if (onShownChanged) onShownChanged();
}

void MyTextCtrl::setSelectionRange(long from, long to) { SetSelection(from, to); }

void MyTextCtrl::showModeColour(int mode) {
    switch (mode) {
        case tonarix::MODE_CONTROLLER: modeColour_ = wxColour(0, 125, 26); break;
        case tonarix::MODE_NOTE: modeColour_ = *wxRED; break;
        case tonarix::MODE_PROGRAM: modeColour_ = *wxBLUE; break;
        default: return;  // plain: the colour stays as it is
    }
    applyTextColour();
}

void MyTextCtrl::DoEnable(bool enable) {
    wxMaskedTextCtrl::DoEnable(enable);
    applyTextColour();
}

void MyTextCtrl::applyTextColour() {
    if (!IsEnabled())
        SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
    else if (modeColour_.IsOk())
        // The mode's colour as far as the theme's field background lets it be read.
        SetForegroundColour(tonarix::readableOn(modeColour_, tonarix::shownBackground(this)));
}

void MyTextCtrl::showBackground(const wxColour& colour) {
    SetBackgroundColour(colour.IsOk() ? colour : wxNullColour);
    applyTextColour();
    Refresh();
}

void MyTextCtrl::onThemeChanged(wxSysColourChangedEvent& event) {
    event.Skip();
    applyTextColour();
}

void MyTextCtrl::onFieldKey(wxKeyEvent& event) {
    // One notch of the wheel, as the mouse reports it.
    constexpr int NOTCH = 120;
    int steps = 0;
    switch (event.GetKeyCode()) {
        case WXK_UP: case WXK_NUMPAD_UP: steps = 1; break;
        case WXK_DOWN: case WXK_NUMPAD_DOWN: steps = -1; break;
        case WXK_PAGEUP: case WXK_NUMPAD_PAGEUP: steps = 10; break;
        case WXK_PAGEDOWN: case WXK_NUMPAD_PAGEDOWN: steps = -10; break;
        case WXK_RETURN: case WXK_NUMPAD_ENTER:
            if (event.HasAnyModifiers()) break;
            requestAssign();
            return;
        default: break;
    }
    if (steps == 0 || event.HasAnyModifiers() || !hasMask()) {
        event.Skip();  // the masked control moves the cursor and swallows typing
        return;
    }
    // The keys step the half the cursor is in exactly as the wheel would, one
    // notch at a time so that every step wraps and is stored as a notch is.
    for (int i = 0; i < std::abs(steps); ++i) {
        long from = 0, to = 0;
        GetSelection(&from, &to);
        wheel(to, steps > 0 ? NOTCH : -NOTCH);
    }
}

void MyTextCtrl::requestAssign() {
    wxCommandEvent assign(EVT_VALUE_FIELD_ASSIGN, GetId());
    assign.SetEventObject(this);
    ProcessWindowEvent(assign);
}

void MyTextCtrl::OnMouseWheel(wxMouseEvent& event) {
    // Only a turn of the ordinary (vertical) wheel steps a value; a sideways
    // scroll or a fraction of a notch that rounds to nothing leaves it alone.
    if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL || event.GetWheelRotation() == 0) return;
    long from = 0, to = 0;
    GetSelection(&from, &to);
    wheel(to, event.GetWheelRotation());
}
