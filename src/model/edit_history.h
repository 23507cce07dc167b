// The undo history of the working setting: whole snapshots (a setting is a few hundred
// bytes), each with the layer its change was made on, bounded to a number of steps.
// Steps of one kind in a row (the wheel on one field) can merge into one step.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>

#include "model/device_setting.h"

namespace tonarix {

struct EditState {
    DeviceSetting setting;
    int layer = 1;  // the layer to show: where the undone or redone change was made
    int tag = 0;    // the tag of the state (what the owner keeps of it beside the setting)
};

class EditHistory {
public:
    static constexpr std::size_t DEFAULT_LIMIT = 200;
    // A change that never merges with the one before it.
    static constexpr int NO_MERGE = -1;

    explicit EditHistory(std::size_t limit = DEFAULT_LIMIT);

    // Every state carries a tag of the owner's (the change tracker: which loaded or saved
    // setting it belongs to). A recorded state takes the current one's unless given one.
    static constexpr int SAME_TAG = -1;

    // Forgets every step; start is the setting the history begins with.
    void clear(const DeviceSetting& start, int tag = 0);
    // The setting after a change made on layer. A change with the merge key of the
    // change just recorded (not NO_MERGE, same layer, nothing else in between) extends
    // that step instead of adding one. A setting equal to the current one is no change
    // and records nothing. A new step drops what could have been redone; beyond the
    // limit the oldest step is forgotten. Returns whether the history changed.
    bool record(const DeviceSetting& after, int layer, int mergeKey = NO_MERGE, int tag = SAME_TAG);
    // Ends a run of merging changes (the next change is a step of its own).
    void endRun() { lastKey_ = NO_MERGE; }
    // Replaces the current setting without a step (a save that tidied unused bytes).
    void replaceCurrent(const DeviceSetting& setting) { states_[position_] = setting; }

    bool canUndo() const { return position_ > 0; }
    bool canRedo() const { return position_ + 1 < states_.size(); }
    std::size_t undoSteps() const { return position_; }
    std::size_t redoSteps() const { return states_.size() - 1 - position_; }
    // The setting before the last change, and that change's layer.
    std::optional<EditState> undo();
    // The setting after the next change, and that change's layer.
    std::optional<EditState> redo();
    const DeviceSetting& current() const { return states_[position_]; }
    int currentTag() const { return tags_[position_]; }
    // Gives the current state another tag; as a new step would, this drops what could
    // have been redone.
    void setCurrentTag(int tag);
    // The tags of the oldest and the newest state kept; the tags between them are never
    // smaller than the ones before (a new tag is larger than any given before it).
    int oldestTag() const { return tags_.front(); }
    int newestTag() const { return tags_.back(); }

private:
    std::size_t limit_;
    std::deque<DeviceSetting> states_;
    std::deque<int> layers_;  // layers_[i]: the layer of the change that led to states_[i]
    std::deque<int> tags_;    // tags_[i]: the tag of states_[i]
    std::size_t position_ = 0;
    int lastKey_ = NO_MERGE;
    int lastLayer_ = 0;
};

}  // namespace tonarix
