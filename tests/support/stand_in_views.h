// What the Banks window asks of the main window, for a test or a picture that opens it
// alone: changes that are always settled, and a library with nothing selected.
#pragma once

#include <string>
#include <vector>

#include "app/library_view.h"
#include "app/unsaved_changes.h"

namespace testsupport {

struct NoChanges : tonarix::ChangeNotes {
    void noteChange(int) override {}
    void noteLayerSwitched() override {}
    bool settleUnsavedChanges(tonarix::LosingChanges) override { return true; }
    void noteLoaded(const std::string&) override {}
    void noteSaved(const std::string&) override {}
};

struct NoLibrary : LibraryView {
    tonarix::LibraryKind libraryKind() const override { return tonarix::LibraryKind::Setting; }
    std::vector<std::string> selectedNames() override { return {}; }
    void refreshLibrary() override {}
    void showLibrary(tonarix::LibraryKind) override {}
    void showLibraryEntries(tonarix::LibraryKind, const std::vector<std::string>&) override {}
    bool contextRequestAimsAtList(const wxPoint&) const override { return false; }
};

}  // namespace testsupport
