// The main window's file library as the parts that work on it see it: its commands
// (library_ui.h, library_exchange_ui.h) and the Send and Receive flows. The library
// panel shows it.
#pragma once

#include <wx/gdicmn.h>

#include <string>
#include <vector>

#include "model/library_files.h"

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
