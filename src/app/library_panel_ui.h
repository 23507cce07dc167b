// The library panel ("Update"): the file-kind choice and the list of setting files or
// firmware images, kept in step with their folder (on activation, and while the
// window is open). It owns the two controls and the
// kind it lists; the commands on it (its menu, LibraryCommands in library_ui.h) and
// the flows that show their result see it as a LibraryView.
#pragma once

#include <wx/event.h>
#include <wx/timer.h>

#include <string>
#include <vector>

#include "app/library_view.h"
#include "model/library_files.h"
#include "app/main_window_layout_ui.h"

class wxActivateEvent;
class wxDialog;

class LibraryPanel;

// Follows the listed folder while the window is open, so that files copied in or
// removed from outside show within a second: every half second one stat of the folder,
// and a new listing only when it may have changed (LibraryPanel::followLibrary). Quiet
// while the window is hidden or a dialog is open over it (activation follows it when it
// comes back).
class LibraryFollower : public wxTimer {
public:
    static constexpr int PERIOD_MS = 500;
    LibraryFollower(wxWindow& window, LibraryPanel& library) : window_(window), library_(library) {}
    void Notify() override;

private:
    wxWindow& window_;
    LibraryPanel& library_;
};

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

    // Lists again only when one stat of the folder says it may have changed since the
    // last listing (tonarix::ListedFolder): on activation and while following it.
    void followLibrary();
    // From now on the list follows its folder (after the first listing).
    void followFolder() { follower_.Start(LibraryFollower::PERIOD_MS); }

    wxChoice* kindChoice() const { return controls_.kindChoice; }
    wxListBox* list() const { return controls_.list; }

private:
    void onActivate(wxActivateEvent& event);

    wxDialog& frame_;
    LibraryControls controls_;
    LibraryFollower follower_;
    // The kind listed: the file-kind choice's selection at the last refresh.
    tonarix::LibraryKind libraryKind_ = tonarix::LibraryKind::Setting;
    // The stamp of the last listing.
    tonarix::ListedFolder listed_;
};
