// The library's exchange with the rest of the computer: importing files (the menu's
// file dialog, or files dropped from the file manager on the list or the window),
// exporting, comparing two settings, renaming and showing the folder. The work is done
// by app/library_exchange.h; these are the dialogs around it.
#pragma once

#include <wx/dnd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

class LibraryView;
class wxWindow;
namespace tonarix {
class SettingEditor;
struct AssignmentDifference;
}

class LibraryExchange {
public:
    // window: the parent of the dialogs.
    LibraryExchange(wxWindow& window, LibraryView& library, tonarix::SettingEditor& editor)
        : window_(window), library_(library), editor_(editor) {}

    // Imports the files; asks on each name clash (replace, keep both, skip), names the
    // files that were refused, and shows the result selected in the list. An import that
    // takes longer than PROGRESS_AFTER shows its progress and can be cancelled.
    void importFiles(const std::vector<std::string>& paths);
    static constexpr std::chrono::milliseconds PROGRESS_AFTER{500};
    // For a test: the progress from the start.
    void showProgressAfter(std::chrono::milliseconds after) { progressAfter_ = after; }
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
    wxWindow& window_;
    LibraryView& library_;
    tonarix::SettingEditor& editor_;
    std::chrono::milliseconds progressAfter_ = PROGRESS_AFTER;
};

// The assignments in which two settings differ, in the differences box under the heading
// comparisonHeading gives; a plain box when none does. Compare and the Banks window show it.
void showSettingComparison(wxWindow& parent, const std::string& title,
                           const std::vector<tonarix::AssignmentDifference>& differences);

// Hands the paths of files dropped from the file manager to the importer.
class LibraryDropTarget : public wxFileDropTarget {
public:
    using Importer = std::function<void(const std::vector<std::string>& paths)>;
    explicit LibraryDropTarget(Importer importer) : importer_(std::move(importer)) {}
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files) override;

private:
    Importer importer_;
};
