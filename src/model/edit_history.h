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
};

class EditHistory {
public:
    static constexpr std::size_t DEFAULT_LIMIT = 200;
    // A change that never merges with the one before it.
    static constexpr int NO_MERGE = -1;

    explicit EditHistory(std::size_t limit = DEFAULT_LIMIT);

    // Forgets every step; start is the setting the history begins with.
    void clear(const DeviceSetting& start);
    // The setting after a change made on layer. A change with the merge key of the
    // change just recorded (not NO_MERGE, same layer, nothing else in between) extends
    // that step instead of adding one. A setting equal to the current one is no change
    // and records nothing. A new step drops what could have been redone; beyond the
    // limit the oldest step is forgotten. Returns whether the history changed.
    bool record(const DeviceSetting& after, int layer, int mergeKey = NO_MERGE);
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

private:
    std::size_t limit_;
    std::deque<DeviceSetting> states_;
    std::deque<int> layers_;  // layers_[i]: the layer of the change that led to states_[i]
    std::size_t position_ = 0;
    int lastKey_ = NO_MERGE;
    int lastLayer_ = 0;
};

}  // namespace tonarix
