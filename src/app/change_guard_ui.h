// The change guard over the musician's work: the window's title with the setting's
// name and its changed mark, the question before unsaved changes are lost (closing,
// Load, Default for all layers), and undo and redo with their keys. Every part of the
// window that edits, replaces or saves the working setting tells it through
// tonarix::ChangeNotes. It owns the change tracker; it is handed how to save (the
// command row's Save) and how to show a setting brought back by undo or redo (the
// assignment editor's).
#pragma once

#include <wx/event.h>
#include <wx/string.h>

#include <functional>
#include <memory>
#include <string>

#include "app/unsaved_changes.h"

class wxCloseEvent;
class wxDialog;
class wxKeyEvent;
namespace tonarix {
class ChangeTracker;
class SettingEditor;
}

class ChangeGuard : public wxEvtHandler, public tonarix::ChangeNotes {
public:
    // save: asks for a name and saves; true when the caller may go on. showRestored:
    // shows the setting after an undo or redo. frame: the window whose title, close
    // and keys the guard looks after.
    ChangeGuard(wxDialog& frame, tonarix::SettingEditor& editor, std::function<bool()> save,
                std::function<void()> showRestored);
    ~ChangeGuard() override;

    // What the window shows now is the unchanged setting; from here on edits count.
    // Edits reported before are the start-up values, no change.
    void start(const wxString& programTitle);

    // tonarix::ChangeNotes: asks "Save the changes …?" when the working setting has
    // unsaved changes. True when the caller may go on (saved, not wanted, or nothing to
    // lose); false when the user cancelled, or the save was cancelled or failed (its
    // message is shown).
    bool settleUnsavedChanges(tonarix::LosingChanges why) override;
    void noteChange(int mergeKey) override;
    void noteLayerSwitched() override;
    void noteLoaded(const std::string& name) override;
    void noteSaved(const std::string& name) override;

    // Told after each Load, once the loaded setting is the working one.
    void whenLoaded(std::function<void()> loaded) { loaded_ = std::move(loaded); }
    // Called after every change, load, save, undo, redo and layer switch, once the
    // window shows it (the setting checker follows the setting so).
    void followShownSetting(std::function<void()> shown) { shown_ = std::move(shown); }

    void undo();
    void redo();
    bool canUndo() const;
    bool canRedo() const;
    const tonarix::ChangeTracker& tracker() const { return *changes_; }

private:
    void showChangeState();
    void onCloseWindow(wxCloseEvent& event);
    void onCharHook(wxKeyEvent& event);

    wxDialog& frame_;
    tonarix::SettingEditor& editor_;
    std::function<bool()> save_;
    std::function<void()> showRestored_;
    std::function<void()> loaded_;
    std::function<void()> shown_;
    std::unique_ptr<tonarix::ChangeTracker> changes_;
    wxString programTitle_;
};
