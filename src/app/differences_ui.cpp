/*
 * Builds the box once, in the constructor: the list's minimum size is measured from its text, the
 * sizer fits the window around it, and the result is cut to nine tenths of the display's client
 * area. The heading is wrapped between measuring and fitting, since its wrap width comes from the
 * list and its wrapped height counts in the fit.
 */
#include "app/differences_ui.h"

#include <wx/button.h>
#include <wx/display.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "widgets/gtk_runtime_ui.h"

DifferencesDialog::DifferencesDialog(wxWindow* parent, const wxString& heading, const wxString& listing)
    : wxDialog(parent, wxID_ANY, wxASCII_STR("Tonarix"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    auto* rows = new wxBoxSizer(wxVERTICAL);
    heading_ = new wxStaticText(this, wxID_ANY, heading);
    rows->Add(heading_, 0, wxEXPAND | wxALL, 10);
    listing_ = new wxTextCtrl(this, wxID_ANY, listing, wxDefaultPosition, wxDefaultSize,
                              wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP);
    rows->Add(listing_, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
    rows->Add(CreateSeparatedButtonSizer(wxOK), 0, wxEXPAND | wxALL, 10);
    tonarix::gtkSetAccessibleText(listing_, wxGetTranslation("Differences"), wxString());
    FindWindow(wxID_OK)->SetToolTip(wxGetTranslation("Close the list"));

    // As wide as the widest line (tabs counted as their stops) and as tall as the lines,
    // up to SHOWN_LINES; the rest scroll. Then, at any font and on any screen, no larger
    // than the screen's free area.
    int widest = 0;
    int lines = 0;
    // The '\0' turns off wxSplit's escape character, so a backslash in a line stays as it is.
    for (const wxString& line : wxSplit(listing, '\n', '\0')) {
        if (line.empty()) continue;
        ++lines;
        wxString expanded;
        for (wxUniChar c : line) {
            // Pads to the next multiple of 8: after 3 characters a tab adds 5 spaces, after 8 it
            // adds 8.
            if (c == '\t')
                expanded.append(8 - expanded.length() % 8, ' ');
            else
                expanded += c;
        }
        widest = std::max(widest, listing_->GetTextExtent(expanded).x);
    }
    const int lineHeight = listing_->GetCharHeight();
    // With a line height of 16, 3 lines ask for 3 * 16 + 8 = 56 pixels and 50 lines for 20 * 16 +
    // 8 = 328; an empty listing still gets one line.
    listing_->SetMinSize(listing_->GetSizeFromTextSize(
        std::max(widest, 40 * listing_->GetCharWidth()) + 2 * listing_->GetCharWidth(),
        std::max(1, std::min(lines, SHOWN_LINES)) * lineHeight + lineHeight / 2));
    // Without a parent, or with one on no display, the first display counts.
    const int display = parent ? wxDisplay::GetFromWindow(parent) : wxNOT_FOUND;
    const wxRect screen = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
    const int maxWidth = screen.width * 9 / 10;
    // The 20 is the heading's border of 10 on both sides.
    heading_->Wrap(std::min(maxWidth - 20, std::max(listing_->GetMinSize().x, 40 * GetCharWidth())));
    SetSizerAndFit(rows);
    const wxSize fitted = GetSize();
    const wxSize allowed(std::min(fitted.x, maxWidth), std::min(fitted.y, screen.height * 9 / 10));
    if (allowed != fitted) {
        // The list gives up the room; the heading and OK keep theirs.
        listing_->SetMinSize(wxSize(std::min(listing_->GetMinSize().x, allowed.x - 20),
                                    std::max(2 * lineHeight, listing_->GetMinSize().y - (fitted.y - allowed.y))));
        SetSize(allowed);
        // SetSizerAndFit made the fitted size the window's minimum too, so that is lowered as
        // well.
        SetMinSize(wxSize(std::min(GetMinSize().x, allowed.x), std::min(GetMinSize().y, allowed.y)));
        Layout();
    }
    CentreOnParent();
    FindWindow(wxID_OK)->SetFocus();
}
