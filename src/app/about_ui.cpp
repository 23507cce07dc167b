// The About box: the program's name, version and copyright beside its image.
#include "app/about_ui.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <string>

#include "app/app_texts.h"
#include "images/images_ui.h"
#include "widgets/gtk_runtime_ui.h"

using namespace tonarix;

// Creating the class by name goes through the default constructor, which makes no window, so
// Create() has to follow before the box can be shown.
wxIMPLEMENT_DYNAMIC_CLASS(About, wxDialog);

wxBEGIN_EVENT_TABLE(About, wxDialog)
wxEND_EVENT_TABLE()

About::About(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
             const wxSize& size, long style) {
    Create(parent, id, caption, pos, size, style);
}

bool About::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                   const wxSize& size, long style) {
    // Command events from the box's controls stop at the dialog instead of climbing on to the
    // parent window's handlers.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    // The controls need an existing window as their parent, so a failed creation returns before
    // any of them is made.
    if (!wxDialog::Create(parent, id, caption, pos, size, style, wxASCII_STR("dialog"))) return false;
    CreateControls();
    if (GetSizer()) GetSizer()->SetSizeHints(this);
    // Centring comes after the fitting above, because it works from the box's final size.
    Centre(wxBOTH);
    return true;
}

// The dialog owns the controls and the top sizer, which owns the nested ones, so nothing made here
// is deleted by hand.
void About::CreateControls() {
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    top->Add(row, 0, wxALL, 5);

    auto* imageColumn = new wxBoxSizer(wxVERTICAL);
    row->Add(imageColumn, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxALIGN_CENTER_VERTICAL, 5);
    imageColumn->Add(new wxStaticBitmap(this, wxID_STATIC, GetBitmapResource(wxT("tilo-icon.ico")),
                                        wxDefaultPosition, wxSize(32, 32), 0),
                     0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);

    auto* textColumn = new wxBoxSizer(wxVERTICAL);
    row->Add(textColumn, 0, wxLEFT | wxRIGHT | wxTOP | wxALIGN_CENTER_VERTICAL, 5);
    // The whole text, its run of spaces and line feeds included, is the key for the translation;
    // without a match it shows unchanged.
    textColumn->Add(new wxStaticText(this, wxID_STATIC, wxGetTranslation(wxString::FromAscii(aboutText().c_str()))),
                    0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);

    auto* buttonColumn = new wxBoxSizer(wxVERTICAL);
    row->Add(buttonColumn, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxALIGN_CENTER_VERTICAL, 5);
    // With the standard OK id wxDialog closes the box itself, which is why the event table can
    // stay empty.
    auto* ok = new wxButton(this, wxID_OK, _("&OK"));
    ok->SetToolTip(wxGetTranslation("Close the About box"));
    buttonColumn->Add(ok, 0, wxLEFT | wxRIGHT | wxTOP | wxALIGN_CENTER_HORIZONTAL, 5);
    // With its 5-pixel border this spacer puts 35 pixels under the button, and since the column is
    // centred, the button sits above the row's middle.
    buttonColumn->Add(5, 25, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);

    // An empty row that keeps 5 pixels under the box's contents (a sizer without
    // items would count as hidden and take no room).
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->Add(0, 0);
    top->Add(bottom, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxALIGN_CENTER_HORIZONTAL, 5);
    tonarix::gtkNameWithoutPadding(this);
}

wxBitmap About::GetBitmapResource(const wxString& name) {
    if (name != wxT("tilo-icon.ico")) return wxNullBitmap;
    // The same 32 × 32 image the main window carries as its icon.
    const wxIcon icon = GetIconResource(name);
    wxBitmap bitmap;
    // An icon that did not load leaves the bitmap null, the same result as an unknown name.
    if (icon.IsOk()) bitmap.CopyFromIcon(icon);
    return bitmap;
}

