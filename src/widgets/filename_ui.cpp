/*
 * Asks for the name of a library file and closes with wxID_OK only when that name can be used.
 * "&Yes" leads through a chain of checks in onYes(): the name, the library folder, then an entry
 * of the same name; a failed step shows its message and leaves the dialog open for another try.
 * accept() stores the name and ends the dialog. Apart from the dialog, fillLibraryList() puts the
 * names of a library into a list box.
 */
#include "widgets/filename_ui.h"

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "widgets/gtk_runtime_ui.h"

using namespace tonarix;

wxIMPLEMENT_DYNAMIC_CLASS(Filename, wxDialog);

// Only "&Yes" has a handler here; wxID_CANCEL is left to wxDialog, which closes without touching
// chosenName_.
wxBEGIN_EVENT_TABLE(Filename, wxDialog)
    EVT_BUTTON(wxID_YES, Filename::onYes)
wxEND_EVENT_TABLE()

namespace {

void tell(const std::string& message, long icon) {
    wxMessageDialog box(nullptr, wxString::FromUTF8(message), "Tonarix", wxOK | icon);
    box.ShowModal();
}

}  // namespace

Filename::Filename() = default;

Filename::Filename(wxWindow* parent, LibraryKind kind, wxWindowID id, const wxString& caption,
                   const wxPoint& pos, const wxSize& size, long style)
    : kind_(kind) {
    // kind_ is already set by the initializer, and Create() does not take it: it decides later
    // which folder, extension and name rules onYes() uses.
    Create(parent, id, caption, pos, size, style);
}

bool Filename::Create(wxWindow* parent, wxWindowID id, const wxString& caption,
                      const wxPoint& pos, const wxSize& size, long style) {
    // Keeps the button events inside the dialog, although onYes() skips its event.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    if (!wxDialog::Create(parent, id, caption, pos, size, style, "dialog")) return false;
    CreateControls();
    // Fits the dialog to its contents and makes that its smallest size.
    if (GetSizer()) GetSizer()->SetSizeHints(this);
    Centre();
    return true;
}

void Filename::CreateControls() {
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    auto* rows = new wxBoxSizer(wxVERTICAL);
    top->Add(rows, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP, 5);

    auto* prompt = new wxBoxSizer(wxHORIZONTAL);
    rows->Add(prompt, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    prompt->Add(new wxStaticText(this, wxID_STATIC, wxGetTranslation("Please input the filename!")),
                0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    prompt->Add(150, 5, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    auto* entry = new wxBoxSizer(wxHORIZONTAL);
    rows->Add(entry, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    const wxString label = wxGetTranslation("Filename");
    entry->Add(new wxStaticText(this, wxID_STATIC, label), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    nameEntry_ = new wxTextCtrl(this, ID_FILENAME_TEXT, wxEmptyString, wxDefaultPosition,
                                wxSize(150, -1), 0);
    entry->Add(nameEntry_, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    rows->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    auto* yes = new wxButton(this, wxID_YES, wxGetTranslation("&Yes"));
    buttons->Add(yes, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    buttons->Add(5, 5, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    auto* cancel = new wxButton(this, wxID_CANCEL, wxGetTranslation("&Cancel"));
    buttons->Add(cancel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    tonarix::gtkSetAccessibleText(nameEntry_, label, wxString());
    yes->SetToolTip(wxGetTranslation("Go on with this file name"));
    cancel->SetToolTip(wxGetTranslation("Close without a file name"));

    nameEntry_->SetValue("Bank");
    // Enter in the name entry confirms, and typing replaces the proposed name.
    yes->SetDefault();
    nameEntry_->SetFocus();
    // Has to follow SetValue(), since the selection must cover the text that stands in the entry.
    nameEntry_->SelectAll();
}

void Filename::onYes(wxCommandEvent& event) {
    event.Skip();
    const std::string name = nameEntry_->GetValue().utf8_string();
    // For other kinds "&Yes" does nothing and the dialog stays open.
    if (kind_ != LibraryKind::Setting && kind_ != LibraryKind::Curve) return;
    const LibraryKind kind = kind_;

    // An empty string means the name is accepted; otherwise it holds the text for the user.
    const std::string refusal = checkLibraryName(name, kind);
    if (!refusal.empty()) {
        tell(refusal, wxICON_INFORMATION);
        return;
    }
    // A first run has no library yet: make the folder rather than leave "&Yes"
    // without effect.
    const FileResult folder = ensureLibraryFolder(kind);
    if (!folder) {
        tell(folder.error, wxICON_ERROR);
        return;
    }
    // Without the question there is no lookup either, and an existing entry is left to the caller.
    if (!askBeforeReplacing_) {
        accept(name);
        return;
    }
    // The lookup needs the full file name, so the extension of the kind is added; accept() gets
    // the name without it.
    const EntryLookup existing = findLibraryEntry(libraryFolder(kind), name + libraryExtension(kind));
    // A failed lookup is not the same as "not found": whether the name is free is unknown, so the
    // dialog does not go on.
    if (!existing.ok) {
        tell(existing.error, wxICON_ERROR);
        return;
    }
    if (existing.found) {
        // "No" is the default button, so a hasty Enter does not replace a file.
        wxMessageDialog ask(nullptr, _("The file have existed, Replace it?"), "Tonarix",
                            wxYES_NO | wxNO_DEFAULT | wxICON_INFORMATION);
        // No: the dialog stays open with the name, so that the user can change it.
        if (ask.ShowModal() != wxID_YES) return;
    }
    accept(name);
}

void Filename::accept(const std::string& name) {
    chosenName_ = name;
    // The name is stored before this check, so after a refusal chosenName_ is set while the dialog
    // is still open; the return code is what tells that it was confirmed.
    if (!Validate() || !TransferDataFromWindow()) return;
    // EndModal() is allowed only for a dialog shown with ShowModal(). Otherwise the code is set by
    // hand and the window is hidden, not destroyed.
    if (IsModal()) {
        EndModal(wxID_OK);
    } else {
        SetReturnCode(wxID_OK);
        Hide();
    }
}

// Collects all names before it touches the list box, so a failure returns its error and leaves the
// old items in place. On success the items are replaced, which also drops the selection.
FileResult fillLibraryList(wxListBox* list, LibraryKind kind) {
    const FileResult folder = ensureLibraryFolder(kind);
    if (!folder) return folder;
    const LibraryListing listing = listLibrary(kind);
    if (!listing.ok) return FileResult::failure(listing.error);
    wxArrayString items;
    items.reserve(listing.names.size());
    for (const std::string& name : listing.names) items.Add(wxString::FromUTF8(name));
    // Held back until Thaw(), so that the emptied list is not painted in between.
    list->Freeze();
    list->Clear();
    if (!items.empty()) list->Append(items);
    list->Thaw();
    return FileResult::success();
}

FileResult refreshCurveFileList(wxListBox* list) {
    return fillLibraryList(list, LibraryKind::Curve);
}
