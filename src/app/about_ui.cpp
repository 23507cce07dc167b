// The About box, and the main window's three ways out of the editor: "About",
// "Help" (the help pages beside the program) and "Homepage" (the maker's site).
#include "app/about_ui.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/process.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <cstdlib>
#include <string>

#include "app/app_texts.h"
#include "app/desktop_open.h"
#include "app/library.h"
#include "app/desktop_open_ui.h"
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

void tellNotOpened(const wxString& text) {
    wxMessageDialog box(nullptr, text, wxASCII_STR("Tonarix"), wxOK | wxICON_ERROR);
    box.ShowModal();
}

// The desktop's opener, run without waiting for it. It usually ends as soon as the
// program it starts is running; an opener that ends in failure (no browser, no program
// for the file) is told when it ends.
class DesktopOpener : public wxProcess {
public:
    explicit DesktopOpener(const wxString& failure) : failure_(failure) {}

    void OnTerminate(int, int status) override {
        if (status != 0) {
            // Not from inside the notification: the box runs its own event loop.
            const wxString text = failure_;
            if (wxTheApp) wxTheApp->CallAfter([text] { tellNotOpened(text); });
        }
        delete this;
    }

private:
    wxString failure_;
};

}  // namespace

void openWithDesktop(const std::string& target, const std::string& failure) {
    const wxString failureText = wxString::FromUTF8(failure);
    const std::string opener = findProgramInPath(DESKTOP_OPENER, std::getenv("PATH"));
    if (opener.empty()) {
        tellNotOpened(failureText);
        return;
    }
    const wxString command[] = {wxString::FromUTF8(opener), wxString::FromUTF8(target)};
    const wchar_t* argv[] = {command[0].wc_str(), command[1].wc_str(), nullptr};
    auto* process = new DesktopOpener(failureText);
    wxLogNull quiet;  // the failure is told in the program's own words
    if (wxExecute(argv, wxEXEC_ASYNC, process) == 0) {
        delete process;
        tellNotOpened(failureText);
    }
}

void Tonarix::onAboutClick(wxCommandEvent& event) {
    event.Skip();
    auto* about = new About(this, ID_ABOUT_DIALOG, wxGetTranslation(wxT("About")), wxDefaultPosition,
                            wxSize(400, 300), About::STYLE);
    about->ShowModal();
    about->Destroy();
}

void Tonarix::onHelpClick(wxCommandEvent& event) {
    event.Skip();
    showGuide("");
}

void Tonarix::showGuide(const std::string& page) {
    const HelpLocation where =
        locateHelp(wxGetCwd().utf8_string(), wxStandardPaths::Get().GetExecutablePath().utf8_string());
    if (!where.found) {
        tellNotOpened(wxString::FromUTF8(helpMissingText(where)));
        return;
    }
    const std::string shown = guidePage(where.guide, page);
    openWithDesktop(shown, helpNotShownText(shown));
}

void Tonarix::onHomepageClick(wxCommandEvent& event) {
    event.Skip();
    openWithDesktop(HOME_PAGE_ADDRESS, homePageNotShownText(HOME_PAGE_ADDRESS));
}

void Tonarix::onOpenLibraryFolder(wxCommandEvent& event) {
    event.Skip();
    // The folder of the kind the library lists, made first if this is its first use,
    // handed to the desktop's file manager as a whole path.
    const LibraryKind kind = libraryKind_;
    ensureLibraryFolder(kind);
    wxFileName folder = wxFileName::DirName(wxString::FromUTF8(libraryFolder(kind).c_str()));
    folder.MakeAbsolute();
    folder.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    const std::string path = folder.GetPath().utf8_string();
    openWithDesktop(path, folderNotShownText(path));
}
