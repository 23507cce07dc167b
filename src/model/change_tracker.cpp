/*
 * Watches a SettingEditor by comparing whole settings: unchanged_ is the reference for isChanged,
 * and history_ holds the states for undo and redo. The owner reports after each operation; undo
 * and redo first record a difference nobody reported, then pass the stored setting and layer back
 * to the editor.
 */
#include "model/change_tracker.h"

namespace tonarix {

ChangeTracker::ChangeTracker(SettingEditor& editor, std::size_t historyLimit)
    : editor_(editor), history_(historyLimit) {
    start();
}

void ChangeTracker::start(const std::string& name) {
    unchanged_ = editor_.workingSetting();
    history_.clear(unchanged_);
    name_ = name;
}

bool ChangeTracker::changed(int mergeKey) {
    return history_.record(editor_.workingSetting(), editor_.currentLayer(), mergeKey);
}

void ChangeTracker::loaded(const std::string& name) {
    // Undo after a load brings back the earlier setting but leaves unchanged_ and name_ alone, so
    // isChanged then compares it with the loaded one.
    history_.record(editor_.workingSetting(), editor_.currentLayer());
    history_.endRun();
    unchanged_ = editor_.workingSetting();
    name_ = name;
}

void ChangeTracker::saved(const std::string& name) {
    // Saving stores unused bytes tidily; that is no change of its own.
    const DeviceSetting now = editor_.workingSetting();
    // Without this, the tidied bytes would differ from history_.current(), and recordUnreported
    // would add them as a step at the next undo.
    history_.replaceCurrent(now);
    history_.endRun();
    unchanged_ = now;
    name_ = name;
}

void ChangeTracker::recordUnreported() {
    if (editor_.workingSetting() != history_.current()) {
        history_.record(editor_.workingSetting(), editor_.currentLayer());
        history_.endRun();
    }
}

bool ChangeTracker::undo() {
    recordUnreported();
    const std::optional<EditState> state = history_.undo();
    if (!state) return false;
    editor_.showSetting(state->setting, state->layer);
    return true;
}

bool ChangeTracker::redo() {
    recordUnreported();
    const std::optional<EditState> state = history_.redo();
    if (!state) return false;
    editor_.showSetting(state->setting, state->layer);
    return true;
}

bool ChangeTracker::canUndo() const {
    // An unreported difference counts too, because undo records it before stepping back.
    return history_.canUndo() || editor_.workingSetting() != history_.current();
}

bool ChangeTracker::isChanged() const { return editor_.workingSetting() != unchanged_; }

std::string ChangeTracker::displayName() const { return name_.empty() ? UNTITLED_SETTING_NAME : name_; }

std::string settingWindowTitle(const std::string& program, const std::string& displayName, bool changed) {
    return program + " \u2014 " + displayName + (changed ? " *" : "");
}

}  // namespace tonarix
