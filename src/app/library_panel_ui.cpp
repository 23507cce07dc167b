// The library panel: the file-kind choice and the file list, following their folder.
#include "app/library_panel_ui.h"

#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/listbox.h>

#include "app/ids.h"
#include "app/library.h"
#include "model/library_files.h"
#include "widgets/tooltips_ui.h"

using namespace tonarix;

namespace {

wxString fromUtf8(const std::string& s) { return wxString::FromUTF8(s.c_str()); }

}  // namespace

void LibraryFollower::Notify() {
    if (window_.IsShown() && window_.IsEnabled()) library_.followLibrary();
}

LibraryPanel::LibraryPanel(wxDialog& frame, const LibraryControls& controls)
    : frame_(frame), controls_(controls), follower_(frame, *this) {
    frame_.Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) {
        event.Skip();
        refreshLibrary();
    }, ID_FILE_KIND);
    frame_.Bind(wxEVT_ACTIVATE, &LibraryPanel::onActivate, this);

    controls_.kindChoice->SetToolTip(
        tr("Which files the library lists: settings (*.syx) or firmware images (*.bin)"));
    controls_.list->SetToolTip(tr("The library: double-click or right-click a file to load, send or delete it"));
}

void LibraryPanel::refreshLibrary() {
    const LibraryKind shown = libraryKind_;
    libraryKind_ = libraryKindForChoice(controls_.kindChoice->GetSelection());
    listed_.listing(libraryFolder(libraryKind_));
    const LibraryListing listing = listLibrary(libraryKind_);
    // A folder that cannot be read leaves the list as it was.
    if (!listing.ok) return;
    // The selection stays on the files that are still there (of the same kind).
    wxArrayInt selected;
    if (shown == libraryKind_) controls_.list->GetSelections(selected);
    wxArrayString keep;
    for (int index : selected) keep.Add(controls_.list->GetString(static_cast<unsigned>(index)));
    wxArrayString names;
    names.Alloc(listing.names.size());
    for (const auto& name : listing.names) names.Add(fromUtf8(name));
    if (names == controls_.list->GetStrings()) return;  // unchanged: no flicker, selection untouched
    controls_.list->Freeze();
    controls_.list->Clear();
    if (!names.empty()) controls_.list->Append(names);
    for (const wxString& name : keep)
        if (const int at = controls_.list->FindString(name, true); at != wxNOT_FOUND) controls_.list->SetSelection(at);
    controls_.list->Thaw();
}

void LibraryPanel::showLibraryEntries(LibraryKind kind, const std::vector<std::string>& names) {
    if (kind == LibraryKind::Curve) return;  // the curve folder has its own list, in the curve window
    controls_.kindChoice->SetSelection(choiceEntryFor(kind));
    refreshLibrary();
    controls_.list->SetSelection(wxNOT_FOUND);
    for (const auto& name : names)
        if (const int at = controls_.list->FindString(fromUtf8(name), true); at != wxNOT_FOUND) {
            controls_.list->SetSelection(at);
            controls_.list->EnsureVisible(at);
        }
}

void LibraryPanel::onActivate(wxActivateEvent& event) {
    event.Skip();
    // Files written from outside (a file manager, tonarix-cli) show up when the user comes
    // back; a folder that has not changed costs one stat, not a listing.
    if (event.GetActive()) followLibrary();
}

void LibraryPanel::followLibrary() {
    if (listed_.mayHaveChanged(libraryFolder(libraryKindForChoice(controls_.kindChoice->GetSelection()))))
        refreshLibrary();
}

void LibraryPanel::showLibrary(LibraryKind kind) {
    controls_.kindChoice->SetSelection(choiceEntryFor(kind));
    refreshLibrary();
}

std::vector<std::string> LibraryPanel::selectedNames() {
    wxArrayInt selections;
    controls_.list->GetSelections(selections);
    std::vector<std::string> names;
    for (int index : selections) names.push_back(controls_.list->GetString(index).utf8_string());
    return names;
}

bool LibraryPanel::contextRequestAimsAtList(const wxPoint& screenPosition) const {
    // A request from the keyboard counts while the list has the focus. Otherwise
    // compare in window coordinates, so the menu follows the list wherever the window is.
    if (screenPosition == wxDefaultPosition) return wxWindow::FindFocus() == controls_.list;
    const wxRect list(frame_.ScreenToClient(controls_.list->GetScreenPosition()), controls_.list->GetSize());
    const wxPoint at = frame_.ScreenToClient(screenPosition);
    return contextMenuHitsLibrary({list.x, list.y, list.width, list.height}, at.x, at.y);
}

