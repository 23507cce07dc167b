// The box that shows how two settings differ: a heading, the differing assignments in a
// list that scrolls, and OK. However many assignments differ, the box stays within the
// screen, its OK button on it.
#pragma once

#include <wx/dialog.h>

class wxStaticText;
class wxTextCtrl;

class DifferencesDialog : public wxDialog {
public:
    // heading: what was compared and how many assignments differ; listing: one line per
    // differing assignment ("< …" of the first, "> …" of the second).
    DifferencesDialog(wxWindow* parent, const wxString& heading, const wxString& listing);

    // At most this many lines of the list are on show; the rest scroll.
    static constexpr int SHOWN_LINES = 20;

    wxStaticText* headingText() const { return heading_; }
    wxTextCtrl* listingText() const { return listing_; }

private:
    wxStaticText* heading_ = nullptr;
    wxTextCtrl* listing_ = nullptr;
};
