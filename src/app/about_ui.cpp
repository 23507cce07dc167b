// The About box, and the main window's three ways out of the editor: "About",
// "Help" (the help pages beside the program) and "Homepage" (the maker's site).
#include "app/about_ui.h"

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "app/app_texts.h"
#include "app/library.h"
#include "app/tonarix_ui.h"
#include "images/images_ui.h"

using namespace tonarix;

wxIMPLEMENT_DYNAMIC_CLASS(About, wxDialog);

wxBEGIN_EVENT_TABLE(About, wxDialog)
wxEND_EVENT_TABLE()

About::About(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
             const wxSize& size, long style) {
    Create(parent, id, caption, pos, size, style);
}

bool About::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                   const wxSize& size, long style) {
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    if (!wxDialog::Create(parent, id, caption, pos, size, style, wxASCII_STR("dialog"))) return false;
    CreateControls();
    if (GetSizer()) GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    return true;
}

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
    textColumn->Add(new wxStaticText(this, wxID_STATIC, wxGetTranslation(wxString::FromAscii(aboutText().c_str()))),
                    0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);

    auto* buttonColumn = new wxBoxSizer(wxVERTICAL);
    row->Add(buttonColumn, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxALIGN_CENTER_VERTICAL, 5);
    buttonColumn->Add(new wxButton(this, wxID_OK, wxGetTranslation(wxT("&OK"))), 0,
                      wxLEFT | wxRIGHT | wxTOP | wxALIGN_CENTER_HORIZONTAL, 5);
    buttonColumn->Add(5, 25, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);

    // An empty row that keeps 5 pixels under the box's contents (a sizer without
    // items would count as hidden and take no room).
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->Add(0, 0);
    top->Add(bottom, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxALIGN_CENTER_HORIZONTAL, 5);
}

wxBitmap About::GetBitmapResource(const wxString& name) {
    if (name != wxT("tilo-icon.ico")) return wxNullBitmap;
    // The same 32 × 32 image the main window carries as its icon.
    const wxIcon icon = GetIconResource(name);
    wxBitmap bitmap;
    if (icon.IsOk()) bitmap.CopyFromIcon(icon);
    return bitmap;
}

namespace {

// Hands a file or an address to the desktop, which opens it in its default
// application. Whether that works is not the editor's business: a missing help
// folder or browser must not bring up an error box, so the library's own failure
// message is silenced.
void openWithDesktop(const wxString& target, bool isAddress) {
    wxLogNull quiet;
    if (isAddress)
        wxLaunchDefaultBrowser(target);
    else
        wxLaunchDefaultApplication(target);
}

}  // namespace

void Tonarix::onAboutClick(wxCommandEvent& event) {
    event.Skip();
    auto* about = new About(this, ID_ABOUT_DIALOG, wxGetTranslation(wxT("About")), wxDefaultPosition,
                            wxSize(400, 300), About::STYLE);
    about->ShowModal();
    about->Destroy();
}

void Tonarix::onHelpClick(wxCommandEvent& event) {
    event.Skip();
    openWithDesktop(wxString::FromAscii(HELP_FILE_PATH), false);
}

void Tonarix::onHomepageClick(wxCommandEvent& event) {
    event.Skip();
    openWithDesktop(wxString::FromAscii(HOME_PAGE_ADDRESS), true);
}

void Tonarix::onOpenLibraryFolder(wxCommandEvent& event) {
    event.Skip();
    // The folder of the kind the library lists, made first if this is its first use,
    // handed to the desktop's file manager as a whole path.
    const LibraryKind kind = libraryKind;
    ensureLibraryFolder(kind);
    wxFileName folder = wxFileName::DirName(wxString::FromUTF8(libraryFolder(kind).c_str()));
    folder.MakeAbsolute();
    folder.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    openWithDesktop(folder.GetPath(), false);
}
