// The change guard: the title, the unsaved-change question, undo and redo.
#include "app/change_guard_ui.h"

#include <wx/accel.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>

#include "app/shortcuts.h"
#include "model/change_tracker.h"

using namespace tonarix;

namespace {

wxString fromUtf8(const std::string& s) { return wxString::FromUTF8(s.c_str()); }

}  // namespace

ChangeGuard::ChangeGuard(wxDialog& frame, SettingEditor& editor, std::function<bool()> save,
                         std::function<void()> showRestored)
    : frame_(frame), editor_(editor), save_(std::move(save)), showRestored_(std::move(showRestored)) {}

ChangeGuard::~ChangeGuard() = default;

void ChangeGuard::start(const wxString& programTitle) {
    programTitle_ = programTitle;
    changes_ = std::make_unique<ChangeTracker>(editor_);
    frame_.Bind(wxEVT_CLOSE_WINDOW, &ChangeGuard::onCloseWindow, this);
    frame_.Bind(wxEVT_CHAR_HOOK, &ChangeGuard::onCharHook, this);
    showChangeState();
}

void ChangeGuard::showChangeState() {
    if (!changes_) return;
    frame_.SetTitle(
        fromUtf8(settingWindowTitle(programTitle_.utf8_string(), changes_->displayName(), changes_->isChanged())));
    if (shown_) shown_();
}

void ChangeGuard::noteChange(int mergeKey) {
    if (!changes_) return;  // the start-up values are no change
    changes_->changed(mergeKey);
    showChangeState();
}

void ChangeGuard::noteLayerSwitched() {
    if (changes_) changes_->layerSwitched();
    if (shown_) shown_();
}

void ChangeGuard::noteLoaded(const std::string& name) {
    changes_->loaded(name);
    showChangeState();
    if (loaded_) loaded_();
}

void ChangeGuard::noteSaved(const std::string& name) {
    changes_->saved(name);
    showChangeState();
}

bool ChangeGuard::canUndo() const { return changes_ && changes_->canUndo(); }
bool ChangeGuard::canRedo() const { return changes_ && changes_->canRedo(); }

void ChangeGuard::undo() {
    if (changes_->undo()) {
        showChangeState();
        showRestored_();
    }
}

void ChangeGuard::redo() {
    if (changes_->redo()) {
        showChangeState();
        showRestored_();
    }
}

bool ChangeGuard::settleUnsavedChanges(LosingChanges why) {
    if (!changes_ || !changes_->isChanged()) return true;
    wxMessageDialog ask(&frame_, fromUtf8(unsavedChangesQuestion(changes_->displayName(), why)), "Tonarix",
                        wxYES_NO | wxCANCEL | wxYES_DEFAULT | wxICON_WARNING);
    ask.SetExtendedMessage(wxGetTranslation(UNSAVED_CHANGES_DETAIL));
    ask.SetYesNoCancelLabels(wxGetTranslation(SAVE_ANSWER), wxGetTranslation(DONT_SAVE_ANSWER),
                             wxGetTranslation(CANCEL_ANSWER));
    switch (ask.ShowModal()) {
        case wxID_YES: return save_();
        case wxID_NO: return true;
        default: return false;
    }
}

// The close box, the system menu's Close, Escape, Ctrl+Q and "E&xit" all come here.
void ChangeGuard::onCloseWindow(wxCloseEvent& event) {
    if (event.CanVeto() && !settleUnsavedChanges(LosingChanges::Close)) {
        event.Veto();
        return;
    }
    // The dialog's own handling ends the modal run with wxID_CANCEL.
    event.Skip();
}

// Closing, undo and redo from the shortcut table, read as the toolkit reads an
// accelerator's name; the key code of a letter is its capital.
void ChangeGuard::onCharHook(wxKeyEvent& event) {
    static_assert(int(wxMOD_ALT) == int(wxACCEL_ALT) && int(wxMOD_CONTROL) == int(wxACCEL_CTRL) &&
                      int(wxMOD_SHIFT) == int(wxACCEL_SHIFT),
                  "a key event's modifiers are compared with an accelerator's flags");
    for (const Shortcut& shortcut : mainWindowShortcuts()) {
        wxAcceleratorEntry keys;
        if (!keys.FromString(shortcut.keys) || keys.GetKeyCode() != event.GetKeyCode() ||
            keys.GetFlags() != event.GetModifiers())
            continue;
        switch (shortcut.command) {
            case WindowCommand::Close: frame_.Close(); return;
            case WindowCommand::Undo: undo(); return;
            case WindowCommand::Redo: redo(); return;
            default: break;  // the accelerators' commands arrive as menu commands
        }
    }
    event.Skip();
}
