// The question the main window asks before unsaved changes of the setting would be lost:
// on closing, and before the working setting is replaced (Load from the library, Load
// of a received dump, Default for all layers). Its answers: Save, Don't Save, Cancel.
#pragma once

#include <string>
#include "model/translatable.h"

namespace tonarix {

enum class LosingChanges { Close, Load, LoadReceived, DefaultAll };

// "Save the changes to the setting "bank4" before closing?" and its kin.
std::string unsavedChangesQuestion(const std::string& displayName, LosingChanges why);
inline constexpr const char* UNSAVED_CHANGES_DETAIL = N_("Your changes will be lost if you don't save them.");
inline constexpr const char* SAVE_ANSWER = N_("&Save");
inline constexpr const char* DONT_SAVE_ANSWER = N_("&Don't Save");
inline constexpr const char* CANCEL_ANSWER = N_("&Cancel");

// An edit that makes an undo step of its own.
inline constexpr int NO_MERGE_KEY = -1;

// What the parts of the main window that edit, replace or save the working setting tell
// the window's change guard, and the question they have it ask first.
class ChangeNotes {
public:
    // After an edit of the working setting on the shown layer. Edits with the same
    // mergeKey in a row (the wheel on one field: its control) make one undo step.
    virtual void noteChange(int mergeKey) = 0;
    // The shown layer changed: the next edit is a step of its own.
    virtual void noteLayerSwitched() = 0;
    // The unsaved-changes question for this reason; true when the caller may go on.
    virtual bool settleUnsavedChanges(LosingChanges why) = 0;
    // The working setting is now the named one ("" for a received dump) or was saved under it.
    virtual void noteLoaded(const std::string& name) = 0;
    virtual void noteSaved(const std::string& name) = 0;

protected:
    ~ChangeNotes() = default;
};

}  // namespace tonarix
