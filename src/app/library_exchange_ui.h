// The library's exchange with the rest of the computer: importing files (the menu's
// file dialog, or files dropped from the file manager on the list or the window),
// exporting, comparing two settings, renaming and showing the folder. The work is done
// by app/library_exchange.h; these are the dialogs around it.
#pragma once

#include <wx/dnd.h>

#include <string>
#include <vector>

class Tonarix;

class LibraryExchange {
public:
    explicit LibraryExchange(Tonarix& window) : window_(window) {}

    // Imports the files; asks on each name clash (replace, keep both, skip), names the
    // files that were refused, and shows the result selected in the list.
    void importFiles(const std::vector<std::string>& paths);
    void importWithDialog();
    // The selected files into a chosen folder, or the selected settings as one file.
    void exportSelected();
    // The working setting as a setting message, wherever the user chooses.
    void exportWorkingSetting();
    // Two selected settings, or one and the working setting.
    void compareSelected();
    void renameSelected();
    void openFolder();

private:
    std::vector<std::string> selectedNames() const;

    Tonarix& window_;
};

// Files dropped from the file manager are imported.
class LibraryDropTarget : public wxFileDropTarget {
public:
    explicit LibraryDropTarget(Tonarix& window) : window_(window) {}
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files) override;

private:
    Tonarix& window_;
};
