// The Filename dialog, which asks for the name under which a setting (.syx) or a
// curve (.crv) is saved and asks before an existing file is replaced, and the
// filling of a library list box (the curve editor's file list).
//
// Use: create the dialog with your window as parent and the kind of file to name
// (LibraryKind::Setting or LibraryKind::Curve), ShowModal(); on wxID_OK read
// chosenName(), then destroy it.
#pragma once

#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include "model/library_files.h"

constexpr int ID_FILENAME_DIALOG = 10101;
constexpr int ID_FILENAME_TEXT = 10102;

class Filename : public wxDialog {
public:
    Filename();
    Filename(wxWindow* parent, tonarix::LibraryKind kind, wxWindowID id = ID_FILENAME_DIALOG,
             const wxString& caption = wxGetTranslation("Filename"),
             const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(400, 300),
             long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);

    bool Create(wxWindow* parent, wxWindowID id = ID_FILENAME_DIALOG,
                const wxString& caption = wxGetTranslation("Filename"),
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(400, 300),
                long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
    void CreateControls();

    // "&Yes": checks the name, asks before replacing an existing file, then keeps
    // the name as chosenName() and ends the dialog with wxID_OK. A name that cannot
    // be used is explained in a message box and the dialog stays open. The dialog
    // names setting and curve files only: for another kind "&Yes" does nothing.
    void onYes(wxCommandEvent& event);

    // The kind of file being named.
    tonarix::LibraryKind kind() const { return kind_; }
    // The name confirmed with "&Yes" (without folder and extension); empty before.
    const std::string& chosenName() const { return chosenName_; }

    // The name entry (ID_FILENAME_TEXT); it starts with "Bank".
    wxTextCtrl* nameEntry() const { return nameEntry_; }

    // Whether "&Yes" asks before a file of the name is replaced (the default). A caller
    // that only sends under the name writes no library file, and asks nothing.
    void setAskBeforeReplacing(bool ask) { askBeforeReplacing_ = ask; }

private:
    void accept(const std::string& name);

    tonarix::LibraryKind kind_ = tonarix::LibraryKind::Setting;
    std::string chosenName_;
    wxTextCtrl* nameEntry_ = nullptr;
    bool askBeforeReplacing_ = true;

    wxDECLARE_DYNAMIC_CLASS(Filename);
    wxDECLARE_EVENT_TABLE();
};

// Refills the list with the entries of a library folder, oldest at the top and
// newest at the bottom (at most 1000). The folder is created when missing. When it
// cannot be created or read the list keeps its entries and the result says why.
tonarix::FileResult fillLibraryList(wxListBox* list, tonarix::LibraryKind kind);

// The curve editor's file list: fillLibraryList with the crv folder.
tonarix::FileResult refreshCurveFileList(wxListBox* list);
