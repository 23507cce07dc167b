// The commands of the main window's file library (the library itself as they see it
// is LibraryView, library_view.h).
#pragma once

#include <wx/event.h>
#include <wx/gdicmn.h>

#include <string>
#include <vector>

#include "app/library_view.h"
#include "model/library_files.h"

class wxMenu;
class wxWindow;
namespace tonarix {
class ChangeNotes;
class SettingEditor;
}

// The library's commands: the pop-up menu (double click on the list, or a context-menu
// request in the list's rectangle) and what its entries do, and files dropped from the
// file manager on the list or the window, imported as the menu's Import does. Made once
// for the window; it works on the library through its LibraryView.
class LibraryCommands : public wxEvtHandler {
public:
    // window: the parent of the menu and the dialogs, where the menu's commands arrive.
    LibraryCommands(wxWindow& window, wxWindow& list, LibraryView& library, tonarix::SettingEditor& editor,
                    tonarix::ChangeNotes& changes);

    // Pops up the menu for the library's kind at the mouse position. For a context-menu
    // request (contextPosition given) only when the request is aimed at the list; one
    // from the keyboard (wxDefaultPosition) opens it at the list, not at the pointer.
    void showLibraryMenu(const wxPoint* contextPosition = nullptr);
    // The menu for a kind: "&Load" (setting files only), "&Send", "&Delete", "&Cancel  ".
    static wxMenu* buildLibraryMenu(tonarix::LibraryKind libraryKind);

    // "&Load": the last selected setting file into the editor; a file that is not a
    // setting is explained and changes nothing.
    void loadSelectedFile();
    // "&Send": asks, then opens the Send File dialog for the selected files (at most 20).
    void sendSelectedFiles();
    // "&Delete": asks once, deletes every selected file, refreshes the list; files that
    // could not be deleted are named.
    void deleteSelectedFiles();

private:
    void onExchange(wxCommandEvent& event);
    // The drop ends before the import asks anything: the file manager is not kept waiting.
    void importDroppedFiles(const std::vector<std::string>& paths);

    wxWindow& window_;
    wxWindow& list_;
    LibraryView& library_;
    tonarix::SettingEditor& editor_;
    tonarix::ChangeNotes& changes_;
};
