// The file library of the main window ("Update" box): the file-kind choice, the
// list of setting files or firmware images and its pop-up menu.
#include "app/library_ui.h"

#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>

#include <memory>

#include "app/library.h"
#include "app/unsaved_changes.h"
#include "app/tonarix_ui.h"
#include "model/library_files.h"
#include "model/setting_editor.h"
#include "transfer/sendfile_ui.h"

using namespace tonarix;

namespace {

constexpr long QUESTION_STYLE = wxYES_NO | wxNO_DEFAULT | wxICON_INFORMATION;

wxString fromUtf8(const std::string& s) { return wxString::FromUTF8(s.c_str()); }

}  // namespace

// ---------------------------------------------------------------------------
// The list

void Tonarix::refreshLibrary() {
    if (!fileKindChoice || !fileList) return;
    const LibraryKind shown = libraryKind_;
    libraryKind_ = libraryKindForChoice(fileKindChoice->GetSelection());
    const LibraryListing listing = listLibrary(libraryKind_);
    // A folder that cannot be read leaves the list as it was.
    if (!listing.ok) return;
    // The selection stays on the files that are still there (of the same kind).
    wxArrayInt selected;
    if (shown == libraryKind_) fileList->GetSelections(selected);
    wxArrayString keep;
    for (int index : selected) keep.Add(fileList->GetString(static_cast<unsigned>(index)));
    wxArrayString names;
    names.Alloc(listing.names.size());
    for (const auto& name : listing.names) names.Add(fromUtf8(name));
    if (names == fileList->GetStrings()) return;  // unchanged: no flicker, selection untouched
    fileList->Freeze();
    fileList->Clear();
    if (!names.empty()) fileList->Append(names);
    for (const wxString& name : keep)
        if (const int at = fileList->FindString(name, true); at != wxNOT_FOUND) fileList->SetSelection(at);
    fileList->Thaw();
}

void LibraryFollower::Notify() {
    if (!window_.IsShown() || !window_.IsEnabled()) return;
    const std::string folder = libraryFolder(library_.libraryKind());
    const FolderStamp now = stampFolder(folder);
    if (folder == folder_ && !folderMayHaveChanged(listed_, now)) return;
    folder_ = folder;
    listed_ = now;
    library_.refreshLibrary();
}

void Tonarix::showLibraryEntries(LibraryKind kind, const std::vector<std::string>& names) {
    if (kind == LibraryKind::Curve) return;  // the curve folder has its own list, in the curve window
    fileKindChoice->SetSelection(choiceEntryFor(kind));
    refreshLibrary();
    fileList->SetSelection(wxNOT_FOUND);
    for (const auto& name : names)
        if (const int at = fileList->FindString(fromUtf8(name), true); at != wxNOT_FOUND) {
            fileList->SetSelection(at);
            fileList->EnsureVisible(at);
        }
}

void Tonarix::onActivate(wxActivateEvent& event) {
    event.Skip();
    // Files written from outside (a file manager, tonarix-cli) show up when the user comes back.
    if (event.GetActive()) refreshLibrary();
}

void Tonarix::showLibrary(LibraryKind kind) {
    fileKindChoice->SetSelection(choiceEntryFor(kind));
    refreshLibrary();
}

// The selection is read through the window's selection array, which is left empty.
std::vector<std::string> Tonarix::selectedNames() {
    selectionBuffer.Clear();
    fileList->GetSelections(selectionBuffer);
    std::vector<std::string> names;
    for (int index : selectionBuffer) names.push_back(fileList->GetString(index).utf8_string());
    selectionBuffer.Clear();
    return names;
}

bool Tonarix::contextRequestAimsAtList(const wxPoint& screenPosition) const {
    // A request from the keyboard counts while the list has the focus. Otherwise
    // compare in window coordinates, so the menu follows the list wherever the window is.
    if (screenPosition == wxDefaultPosition) return wxWindow::FindFocus() == fileList;
    const wxRect list(ScreenToClient(fileList->GetScreenPosition()), fileList->GetSize());
    const wxPoint at = ScreenToClient(screenPosition);
    return contextMenuHitsLibrary({list.x, list.y, list.width, list.height}, at.x, at.y);
}

void Tonarix::onFileKindSelected(wxCommandEvent& event) {
    event.Skip();
    refreshLibrary();
}

void Tonarix::onFileListSelected(wxCommandEvent& event) { event.Skip(); }

void Tonarix::onFileListDoubleClick(wxCommandEvent& event) {
    event.Skip();
    LibraryCommands(*this, *this, *settingEditor, *this).showLibraryMenu();
}

void Tonarix::onContextMenu(wxContextMenuEvent& event) {
    event.Skip();
    const wxPoint position = event.GetPosition();
    LibraryCommands(*this, *this, *settingEditor, *this).showLibraryMenu(&position);
}

void Tonarix::onLibraryLoad(wxCommandEvent& event) {
    event.Skip();
    LibraryCommands(*this, *this, *settingEditor, *this).loadSelectedFile();
}

void Tonarix::onLibrarySend(wxCommandEvent& event) {
    event.Skip();
    LibraryCommands(*this, *this, *settingEditor, *this).sendSelectedFiles();
}

void Tonarix::onLibraryDelete(wxCommandEvent& event) {
    event.Skip();
    LibraryCommands(*this, *this, *settingEditor, *this).deleteSelectedFiles();
}

// ---------------------------------------------------------------------------
// The menu and its commands

wxMenu* LibraryCommands::buildLibraryMenu(LibraryKind libraryKind) {
    auto* menu = new wxMenu;
    for (const LibraryMenuEntry& entry : libraryMenuEntries(libraryKind)) {
        if (entry.id == LIBRARY_MENU_SEPARATOR)
            menu->AppendSeparator();
        else
            menu->Append(entry.id == LIBRARY_MENU_CANCEL ? int(ID_LIBRARY_CANCEL) : entry.id,
                         wxGetTranslation(fromUtf8(entry.label)));
    }
    return menu;
}

void LibraryCommands::showLibraryMenu(const wxPoint* contextPosition) {
    if (contextPosition && !library_.contextRequestAimsAtList(*contextPosition)) return;
    std::unique_ptr<wxMenu> menu(buildLibraryMenu(library_.libraryKind()));
    window_.PopupMenu(menu.get());
}

void LibraryCommands::loadSelectedFile() {
    const std::vector<std::string> names = library_.selectedNames();
    if (names.empty() || names.back().empty()) return;
    // A file that went away or is no setting is told first: the question about the
    // working setting would be asked for nothing.
    if (const FileResult usable = SettingEditor::checkSettingSyx(names.back()); !usable) {
        library_.refreshLibrary();
        wxLogError("%s", fromUtf8(usable.error));
        return;
    }
    if (!changes_.settleUnsavedChanges(LosingChanges::Load)) return;
    const FileResult loaded = editor_.loadSettingSyx(names.back());
    if (!loaded) {
        wxLogError("%s", fromUtf8(loaded.error));
        return;
    }
    changes_.noteLoaded(settingNameOfFile(names.back()));
}

void LibraryCommands::sendSelectedFiles() {
    wxMessageDialog ask(nullptr, wxGetTranslation(SEND_FILES_QUESTION), "Tonarix", QUESTION_STYLE);
    const std::vector<std::string> names = library_.selectedNames();
    if (names.empty()) return;
    if (names.size() > static_cast<std::size_t>(MAX_SEND_FILES)) {
        // One Send File dialog takes twenty files.
        wxMessageDialog refuse(nullptr, fromUtf8(tooManyFilesText(names.size())), "Tonarix", wxOK | wxICON_INFORMATION);
        refuse.ShowModal();
        return;
    }
    SendRequest request;
    if (const FileResult r = requestLibrarySend(library_.libraryKind(), names, request); !r) {
        wxLogError("%s", fromUtf8(r.error));
        return;
    }
    switch (ask.ShowModal()) {
        case wxID_YES: {
            auto* dialog = new Sendfile(&window_, request);
            dialog->ShowModal();
            dialog->Destroy();
            break;
        }
        case wxID_NO:
            break;
        default:
            wxLogError("%s", UNEXPECTED_ANSWER_TEXT);
            break;
    }
}

void LibraryCommands::deleteSelectedFiles() {
    wxMessageDialog ask(nullptr, wxGetTranslation(DELETE_FILES_QUESTION), "Tonarix", QUESTION_STYLE);
    const std::vector<std::string> names = library_.selectedNames();
    if (names.empty()) return;
    if (ask.ShowModal() == wxID_YES) {
        const DeleteReport report = deleteLibraryFiles(library_.libraryKind(), names);
        library_.refreshLibrary();
        if (!report.failed.empty()) wxLogError("%s", fromUtf8(deleteFailureText(report)));
    }
}
