// The file library of the main window ("Update" box): the file-kind choice, the
// list of setting files or firmware images and its pop-up menu.
#include <wx/choice.h>
#include <wx/listbox.h>

#include "app/tonarix_ui.h"
#include "curve/filename.h"

using namespace tonarix;

void Tonarix::refreshLibrary() {
    libraryKind = fileKindChoice->GetSelection() == 1 ? 1 : 0;
    const LibraryListing listing = listLibrary(libraryKind == 1 ? LibraryKind::Firmware : LibraryKind::Setting);
    // A folder that cannot be read leaves the list as it was.
    if (!listing.ok) return;
    wxArrayString names;
    names.Alloc(listing.names.size());
    for (const auto& name : listing.names) names.Add(wxString::FromUTF8(name.c_str()));
    fileList->Clear();
    fileList->Append(names);
}

void Tonarix::onContextMenu(wxContextMenuEvent& event) { event.Skip(); }
void Tonarix::onFileKindSelected(wxCommandEvent& event) { event.Skip(); }
void Tonarix::onFileListSelected(wxCommandEvent& event) { event.Skip(); }
void Tonarix::onFileListDoubleClick(wxCommandEvent& event) { event.Skip(); }
void Tonarix::onLibraryDelete(wxCommandEvent& event) { event.Skip(); }
void Tonarix::onLibrarySend(wxCommandEvent& event) { event.Skip(); }
void Tonarix::onLibraryLoad(wxCommandEvent& event) { event.Skip(); }
