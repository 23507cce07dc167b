#include "widgets/mylist_ui.h"

#include <wx/arrstr.h>
#include <wx/dynarray.h>

#include "widgets/theme_colours_ui.h"

wxDEFINE_EVENT(EVT_MYLIST_DRAG_STARTED, wxCommandEvent);

wxIMPLEMENT_DYNAMIC_CLASS(Mylist, wxListBox);

wxBEGIN_EVENT_TABLE(Mylist, wxListBox)
    EVT_LEFT_DOWN(Mylist::onListLeftDown)
    EVT_LEFT_UP(Mylist::onListLeftUp)
    EVT_MOTION(Mylist::onListMotion)
    EVT_MOUSE_CAPTURE_LOST(Mylist::onCaptureLost)
    EVT_SYS_COLOUR_CHANGED(Mylist::onThemeChanged)
wxEND_EVENT_TABLE()

Mylist::Mylist() = default;

Mylist::Mylist(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, int n,
               const wxString choices[], long style, const wxValidator& validator,
               const wxString& name)
    : wxListBox(parent, id, pos, size, n, choices, style, validator, name) {}

Mylist::Mylist(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
               const wxArrayString& choices, long style, const wxValidator& validator,
               const wxString& name)
    : wxListBox(parent, id, pos, size, choices, style, validator, name) {}

Mylist::~Mylist() {
    if (HasCapture()) ReleaseMouse();
}

void Mylist::showEntriesIn(const wxColour& colour) {
    entryColour_ = colour;
    applyEntryColour();
}

void Mylist::applyEntryColour() {
    // The colour as far as the theme's list background lets it be read.
    if (entryColour_.IsOk()) SetForegroundColour(tonarix::readableOn(entryColour_, tonarix::shownBackground(this)));
}

void Mylist::onThemeChanged(wxSysColourChangedEvent& event) {
    event.Skip();
    applyEntryColour();
    Refresh();
}

bool Mylist::hasSelectionNow() const {
    if (HasMultipleSelection()) {
        wxArrayInt selections;
        return GetSelections(selections) > 0;
    }
    return GetSelection() != wxNOT_FOUND;
}

void Mylist::releasePointer() {
    if (HasCapture()) ReleaseMouse();
    mouseCaptured_ = false;
}

void Mylist::onListLeftDown(wxMouseEvent& event) {
    event.Skip();
    // The list box selects the pressed entry after this handler: a press on an entry
    // arms the drag of that entry, so that choosing and dragging are one gesture. A
    // press beside the entries drags the selection there is, if any.
    pressedEntry_ = HitTest(event.GetPosition());
    dragArmed_ = pressedEntry_ != wxNOT_FOUND || hasSelectionNow();
#ifndef __WXGTK__
    // Keep the pointer's events while the press may still turn into a drag. GTK
    // needs no explicit capture: its implicit grab of the press does the same, and a
    // capture of the native list there would swallow the release.
    if (!HasCapture()) CaptureMouse();
#endif
    mouseCaptured_ = true;
}

void Mylist::onListMotion(wxMouseEvent& event) {
    event.Skip();
    if (dragArmed_) {
        dragArmed_ = false;
        dragActive_ = true;
        // The drag carries the pressed entry even where the list would select it only
        // at the release.
        if (pressedEntry_ != wxNOT_FOUND && pressedEntry_ < static_cast<int>(GetCount()) &&
            !IsSelected(pressedEntry_)) {
            SetSelection(pressedEntry_);
        }
        wxCommandEvent started(EVT_MYLIST_DRAG_STARTED, GetId());
        started.SetEventObject(this);
        if (!HasMultipleSelection()) {
            started.SetInt(GetSelection());
            started.SetString(GetStringSelection());
        }
        ProcessWindowEvent(started);
    }
    // From now on the pointer's events belong to whatever window lies under it.
    if (mouseCaptured_) releasePointer();
}

void Mylist::onListLeftUp(wxMouseEvent& event) {
    event.Skip();
    dragArmed_ = false;
    dragActive_ = false;
    if (mouseCaptured_) releasePointer();
}

void Mylist::onCaptureLost(wxMouseCaptureLostEvent&) {
    // Another window took the pointer (for instance the picture starting its drag):
    // the list no longer holds it, the drag state stays as it is.
    mouseCaptured_ = false;
}
