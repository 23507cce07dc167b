/*
 * Keeps snapshots in a row, with position_ marking the current one: undo and redo only move the
 * mark, while a new step in record cuts off what lies after it and appends. states_ and layers_
 * must grow and shrink together, and after construction states_ is never empty, because position_
 * has to name a snapshot.
 */
#include "model/edit_history.h"

namespace tonarix {

EditHistory::EditHistory(std::size_t limit) : limit_(limit == 0 ? 1 : limit) { clear(DeviceSetting{}); }

void EditHistory::clear(const DeviceSetting& start) {
    states_.assign(1, start);
    layers_.assign(1, 1);
    position_ = 0;
    lastKey_ = NO_MERGE;
}

bool EditHistory::record(const DeviceSetting& after, int layer, int mergeKey) {
    if (after == states_[position_]) return false;
    const bool merges = mergeKey != NO_MERGE && mergeKey == lastKey_ && layer == lastLayer_ && position_ > 0 &&
                        !canRedo();
    lastKey_ = mergeKey;
    lastLayer_ = layer;
    if (merges) {
        // A run that came back to where it started is no step at all.
        if (after == states_[position_ - 1]) {
            states_.pop_back();
            layers_.pop_back();
            --position_;
            lastKey_ = NO_MERGE;
        } else {
            states_[position_] = after;
        }
        return true;
    }
    states_.resize(position_ + 1);
    layers_.resize(position_ + 1);
    states_.push_back(after);
    layers_.push_back(layer);
    ++position_;
    while (position_ > limit_) {
        // Dropping the front shifts every index down by one, so position_ follows. A limit of 200
        // steps keeps up to 201 snapshots.
        states_.pop_front();
        layers_.pop_front();
        --position_;
    }
    return true;
}

std::optional<EditState> EditHistory::undo() {
    if (!canUndo()) return std::nullopt;
    lastKey_ = NO_MERGE;
    --position_;
    // The layer is that of the change being undone, stored with the snapshot after the one
    // returned.
    return EditState{states_[position_], layers_[position_ + 1]};
}

std::optional<EditState> EditHistory::redo() {
    if (!canRedo()) return std::nullopt;
    lastKey_ = NO_MERGE;
    ++position_;
    return EditState{states_[position_], layers_[position_]};
}

}  // namespace tonarix
