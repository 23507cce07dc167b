/*
 * Ties the undo history to the editor's working setting and judges whether that setting differs
 * from its reference copy. Each history state carries a tag, and origins_ maps the tag to a name
 * and an unchanged setting, so stepping through the history switches both as well. Changes happen
 * in the editor first and are reported here afterwards; undo() and redo() work the other way and
 * push a state into the editor.
 */
#include "model/change_tracker.h"

#include <iterator>

namespace tonarix {

ChangeTracker::ChangeTracker(SettingEditor& editor, std::size_t historyLimit)
    : editor_(editor), history_(historyLimit) {
    start();
}

void ChangeTracker::start(const std::string& name) {
    origins_.clear();
    nextTag_ = 0;
    origins_[nextTag_] = {name, editor_.workingSetting()};
    history_.clear(editor_.workingSetting(), nextTag_);
}

bool ChangeTracker::changed(int mergeKey) {
    const bool recorded = history_.record(editor_.workingSetting(), editor_.currentLayer(), mergeKey);
    if (recorded) forgetUnusedOrigins();
    return recorded;
}

void ChangeTracker::loaded(const std::string& name) {
    const int tag = ++nextTag_;
    origins_[tag] = {name, editor_.workingSetting()};
    // A loaded setting equal to the one shown is no step to undo, only a new name.
    if (!history_.record(editor_.workingSetting(), editor_.currentLayer(), EditHistory::NO_MERGE, tag))
        history_.setCurrentTag(tag);
    history_.endRun();
    forgetUnusedOrigins();
}

void ChangeTracker::saved(const std::string& name) {
    // Saving stores unused bytes tidily; that is no change of its own.
    const DeviceSetting now = editor_.workingSetting();
    // The current state must take over the tidied bytes, or recordUnreported() would later see a
    // difference and make an undo step of the save.
    history_.replaceCurrent(now);
    history_.endRun();
    origins_[history_.currentTag()] = {name, now};
}

void ChangeTracker::forgetUnusedOrigins() {
    // Tags grow along the history, so the ones in use lie between its oldest and newest.
    for (auto it = origins_.begin(); it != origins_.end();)
        it = it->first < history_.oldestTag() || it->first > history_.newestTag() ? origins_.erase(it) : std::next(it);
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
    // An unreported difference counts as undoable too, because undo() records it as a step before
    // stepping back.
    return history_.canUndo() || editor_.workingSetting() != history_.current();
}

bool ChangeTracker::isChanged() const { return editor_.workingSetting() != origin().unchanged; }

std::string ChangeTracker::displayName() const { return name().empty() ? UNTITLED_SETTING_NAME : name(); }

std::string settingWindowTitle(const std::string& program, const std::string& displayName, bool changed) {
    return program + " \u2014 " + displayName + (changed ? " *" : "");
}

}  // namespace tonarix
