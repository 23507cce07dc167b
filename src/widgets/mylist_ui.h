// Mylist: a list box that notices when the user starts to drag its selected entry
// out of it. The main window's "Data Select" list is one; the picture of the
// instrument reads the drag state to highlight and accept drops.
//
// States, per list:
//   idle   -> armed   left press on an entry (the press selects it, so one gesture
//                     picks an entry and drags it), or on the list's free area while
//                     an entry is selected; a press that meets no entry of an
//                     unselected list arms nothing
//   armed  -> active  first pointer movement after that press
//   active -> idle    left release over the list, or another window calls
//                     clearDragActive() when it has taken the drop
//
// Use from the window that accepts the drop:
//   - read dragActive() on its own mouse motion to learn that a drag is in progress,
//     and take the dragged entry from the list's selection (GetStringSelection());
//   - call clearDragActive() when the drag ends on its side (release, drop);
//   - optionally Bind(EVT_MYLIST_DRAG_STARTED, ...): a wxCommandEvent sent once
//     when a drag becomes active. It travels up the parent chain like a button
//     click (event id = the list's id, event object = the list; for a single-
//     selection list GetInt()/GetString() give the dragged entry), so the main window
//     can CaptureMouse() at once. On GTK that is needed: the press gives the list
//     an implicit pointer grab that would otherwise keep every motion and the
//     release inside the list until the button is let go.
//
// All mouse handlers skip their events, so selecting and scrolling behave as in a
// plain wxListBox.
#pragma once

#include <wx/event.h>
#include <wx/colour.h>
#include <wx/listbox.h>

class Mylist;

// Sent by a Mylist when a drag from it becomes active (see above).
wxDECLARE_EVENT(EVT_MYLIST_DRAG_STARTED, wxCommandEvent);

class Mylist : public wxListBox {
public:
    Mylist();
    // Same arguments as wxListBox; the window name defaults to "listBox".
    Mylist(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
           const wxSize& size = wxDefaultSize, int n = 0, const wxString choices[] = nullptr,
           long style = 0, const wxValidator& validator = wxDefaultValidator,
           const wxString& name = wxASCII_STR(wxListBoxNameStr));
    Mylist(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
           const wxArrayString& choices, long style = 0,
           const wxValidator& validator = wxDefaultValidator,
           const wxString& name = wxASCII_STR(wxListBoxNameStr));
    ~Mylist() override;

    // True from the first movement after a press that armed the drag until the release
    // over the list or clearDragActive().
    bool dragActive() const { return dragActive_; }
    // Ends the drag from the receiving side (the picture took the drop or the
    // release happened outside the list).
    void clearDragActive() { dragActive_ = false; }

    // Writes the entries in `colour`, or as near to it as reads on the theme's background,
    // under this theme and every theme the desktop switches to later.
    void showEntriesIn(const wxColour& colour);

    // True between such a press and the first movement.
    bool dragArmed() const { return dragArmed_; }
    // True while the list holds the pointer from a press until the first movement.
    bool mouseCaptured() const { return mouseCaptured_; }

protected:
    void onListLeftDown(wxMouseEvent& event);
    void onListLeftUp(wxMouseEvent& event);
    void onListMotion(wxMouseEvent& event);
    void onCaptureLost(wxMouseCaptureLostEvent& event);
    void onThemeChanged(wxSysColourChangedEvent& event);

private:
    bool hasSelectionNow() const;
    void applyEntryColour();
    void releasePointer();

    // The entry under the press that armed the drag (wxNOT_FOUND: the free area).
    int pressedEntry_ = wxNOT_FOUND;
    bool dragArmed_ = false;
    bool dragActive_ = false;
    bool mouseCaptured_ = false;
    wxColour entryColour_;

    wxDECLARE_DYNAMIC_CLASS(Mylist);
    wxDECLARE_EVENT_TABLE();
};
