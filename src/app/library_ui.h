// The commands of the main window's file library: the pop-up menu (double click on the
// list, or a context-menu request in the list's shifted rectangle), "&Load", "&Send" and
// "&Delete" on the selected files. The window's handlers (library_ui.cpp) call them.
#pragma once

#include <wx/gdicmn.h>

#include <string>
#include <vector>

#include "model/library_files.h"

class Tonarix;
class wxMenu;

class LibraryCommands {
public:
    explicit LibraryCommands(Tonarix& window) : window_(window) {}

    // Pops up the menu for the library's kind at the mouse position. For a context-menu
    // request (contextPosition given) only when the position lies inside the list's
    // rectangle in the window moved 210 pixels to the right.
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
    // The selected entries, read through the window's selection array.
    std::vector<std::string> selectedNames();
    void clearSelectionBuffer();

    Tonarix& window_;
};
