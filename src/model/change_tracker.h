// Whether the working setting differs from the one last loaded, saved or started with,
// the setting's name, and undo and redo of its changes. It compares the settings
// themselves, so a change undone by hand is no change.
//
// The owner tells it what happened after each operation on the editor:
//     editor.resetToDefault(2);   tracker.changed();
//     (a wheel step on field c)   tracker.changed(c);   // steps in a row: one undo step
//     editor.loadSettingSyx(f);   tracker.loaded("bank4");
//     editor.saveSetting(n);      tracker.saved(n);
#pragma once

#include <map>
#include <string>

#include "model/edit_history.h"
#include "model/setting_editor.h"

namespace tonarix {

inline constexpr const char* UNTITLED_SETTING_NAME = "untitled";

class ChangeTracker {
public:
    // The editor must outlive the tracker. Starts as start() does.
    explicit ChangeTracker(SettingEditor& editor, std::size_t historyLimit = EditHistory::DEFAULT_LIMIT);

    // The working setting as it is now is the unchanged one, under name ("" before any
    // name); the history starts afresh.
    void start(const std::string& name = "");
    // After a change on the shown layer. Changes with the same mergeKey in a row (the
    // wheel on one field: the control) make one undo step. Returns whether anything changed.
    bool changed(int mergeKey = EditHistory::NO_MERGE);
    // After a Load that replaced the working setting: an undoable step, and the loaded
    // setting becomes the unchanged one under its name. Undoing the Load brings back the
    // setting before it with its own name and unchanged state, redoing it the loaded one:
    // the name always belongs to the setting on show.
    void loaded(const std::string& name);
    // After a save under name: the saved setting is the unchanged one. The history stays,
    // and its steps since the last Load now belong to the saved setting.
    void saved(const std::string& name);
    // The shown layer changed: the next change is a step of its own.
    void layerSwitched() { history_.endRun(); }

    // The editor shows the setting before the last change (after the next one), on the
    // layer where that change was made. False when there is nothing to undo (redo).
    bool undo();
    bool redo();
    bool canUndo() const;
    bool canRedo() const { return history_.canRedo(); }

    bool isChanged() const;
    // The name of the setting, "untitled" before it has one.
    std::string displayName() const;
    const std::string& name() const { return origin().name; }

private:
    // A change the owner did not report (nothing does today) becomes a step of its own
    // before an undo, so that the undo takes back exactly it.
    void recordUnreported();

    // A setting as it was loaded, saved or started with: its name and its content then.
    // Each state of the history is tagged with the one it belongs to.
    struct Origin {
        std::string name;
        DeviceSetting unchanged;
    };
    const Origin& origin() const { return origins_.at(history_.currentTag()); }
    // Forgets the origins no state of the history is tagged with any more.
    void forgetUnusedOrigins();

    SettingEditor& editor_;
    EditHistory history_;
    std::map<int, Origin> origins_;
    int nextTag_ = 0;
};

// The main window's title: "Tonarix — bank4", with " *" while the setting has changes.
std::string settingWindowTitle(const std::string& program, const std::string& displayName, bool changed);

}  // namespace tonarix
