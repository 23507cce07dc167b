// The library panel ("Update"): the file-kind choice and the list of setting files or
// firmware images, kept in step with their folder. It owns the two controls and the
// kind it lists; the commands on it (its menu, LibraryCommands in library_ui.h) and
// the flows that show their result see it as a LibraryView.
#pragma once

#include <wx/event.h>

#include <string>
#include <vector>

#include "app/library_view.h"
#include "app/main_window_layout_ui.h"

class wxActivateEvent;
class wxDialog;

class LibraryPanel : public wxEvtHandler, public LibraryView {
public:
    // frame: the window the list stands in (its coordinates decide a context-menu request).
    LibraryPanel(wxDialog& frame, const LibraryControls& controls);

    // LibraryView
    tonarix::LibraryKind libraryKind() const override { return libraryKind_; }
    std::vector<std::string> selectedNames() override;
    void refreshLibrary() override;
    void showLibrary(tonarix::LibraryKind kind) override;
    void showLibraryEntries(tonarix::LibraryKind kind, const std::vector<std::string>& names) override;
    bool contextRequestAimsAtList(const wxPoint& screenPosition) const override;

    wxChoice* kindChoice() const { return controls_.kindChoice; }
    wxListBox* list() const { return controls_.list; }

private:
    void onActivate(wxActivateEvent& event);

    wxDialog& frame_;
    LibraryControls controls_;
    // The kind listed: the file-kind choice's selection at the last refresh.
    tonarix::LibraryKind libraryKind_ = tonarix::LibraryKind::Setting;
};
