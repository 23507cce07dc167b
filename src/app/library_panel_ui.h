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
#include "app/main_window_layout_ui.h"

class wxActivateEvent;
class wxDialog;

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
};
