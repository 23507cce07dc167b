// The commands of the main window's file library: the pop-up menu (double click on the
// list, or a context-menu request in the list's shifted rectangle), "&Load", "&Send" and
// "&Delete" on the selected files. The window's handlers (library_ui.cpp) call them.
#pragma once

#include <wx/gdicmn.h>
#include <wx/timer.h>

#include <string>
#include <vector>

#include "model/library_files.h"

class wxMenu;
class wxWindow;
namespace tonarix {
class ChangeNotes;
class SettingEditor;
}

// What the library's commands see of the window that shows the library.
class LibraryView {
public:
    // The kind listed (the file-kind choice's selection at the last refresh).
    virtual tonarix::LibraryKind libraryKind() const = 0;
    // The names of the selected entries, in list order.
    virtual std::vector<std::string> selectedNames() = 0;
    // Lists the folder of the kind chosen in the file-kind choice again.
    virtual void refreshLibrary() = 0;
    // Chooses the kind in the file-kind choice and lists its folder.
    virtual void showLibrary(tonarix::LibraryKind kind) = 0;
    // Shows the kind's list (switching the file-kind choice if it lists another kind)
    // with exactly the named entries selected.
    virtual void showLibraryEntries(tonarix::LibraryKind kind, const std::vector<std::string>& names) = 0;
    // Whether a context-menu request at this screen position is aimed at the list;
    // wxDefaultPosition stands for a request from the keyboard.
    virtual bool contextRequestAimsAtList(const wxPoint& screenPosition) const = 0;

protected:
    ~LibraryView() = default;
};

// Follows the listed folder while the window is open, so that files copied in or
// removed from outside show within a second: every half second one stat of the folder,
// and a new listing only when folderMayHaveChanged says so. Quiet while the window is
// hidden or a dialog is open over it (activation lists again when it comes back).
class LibraryFollower : public wxTimer {
public:
    static constexpr int PERIOD_MS = 500;
    LibraryFollower(wxWindow& window, LibraryView& library) : window_(window), library_(library) {}
    void Notify() override;

private:
    wxWindow& window_;
    LibraryView& library_;
    std::string folder_;            // the folder of the last listing made here
    tonarix::FolderStamp listed_;  // its stamp, taken just before that listing
};

class LibraryCommands {
public:
    // window: the parent of the menu and the dialogs.
    LibraryCommands(wxWindow& window, LibraryView& library, tonarix::SettingEditor& editor,
                    tonarix::ChangeNotes& changes)
        : window_(window), library_(library), editor_(editor), changes_(changes) {}

    // Pops up the menu for the library's kind at the mouse position. For a context-menu
    // request (contextPosition given) only when the request is aimed at the list.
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
    wxWindow& window_;
    LibraryView& library_;
    tonarix::SettingEditor& editor_;
    tonarix::ChangeNotes& changes_;
};
