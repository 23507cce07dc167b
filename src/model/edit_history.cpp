/*
 * Keeps setting snapshots in a deque, with position_ as the index of the current one. Undo and
 * redo only move that index, while a new step cuts off what lies after it and appends. layers_ and
 * tags_ run parallel to states_, so all three must grow and shrink together.
 */
#include "model/edit_history.h"

namespace tonarix {

EditHistory::EditHistory(std::size_t limit) : limit_(limit == 0 ? 1 : limit) { clear(DeviceSetting{}); }

void EditHistory::clear(const DeviceSetting& start, int tag) {
    states_.assign(1, start);
    layers_.assign(1, 1);
    tags_.assign(1, tag);
    position_ = 0;
    lastKey_ = NO_MERGE;
}

bool EditHistory::record(const DeviceSetting& after, int layer, int mergeKey, int tag) {
    if (after == states_[position_]) return false;
    if (tag == SAME_TAG) tag = tags_[position_];
    const bool merges = mergeKey != NO_MERGE && mergeKey == lastKey_ && layer == lastLayer_ && position_ > 0 &&
                        !canRedo() && tag == tags_[position_];
    lastKey_ = mergeKey;
    lastLayer_ = layer;
    if (merges) {
        // A run that came back to where it started is no step at all.
        if (after == states_[position_ - 1]) {
            states_.pop_back();
            layers_.pop_back();
            tags_.pop_back();
            --position_;
            // The current state is now the one from before the run; a later change with the same
            // key must not overwrite it.
            lastKey_ = NO_MERGE;
        } else {
            states_[position_] = after;
        }
        return true;
    }
    states_.resize(position_ + 1);
    layers_.resize(position_ + 1);
    tags_.resize(position_ + 1);
    states_.push_back(after);
    layers_.push_back(layer);
    tags_.push_back(tag);
    ++position_;
    // position_ equals the number of undo steps, so a limit of 200 keeps up to 201 snapshots.
    while (position_ > limit_) {
        states_.pop_front();
        layers_.pop_front();
        tags_.pop_front();
        --position_;
    }
    return true;
}

void EditHistory::setCurrentTag(int tag) {
    states_.resize(position_ + 1);
    layers_.resize(position_ + 1);
    tags_.resize(position_ + 1);
    tags_[position_] = tag;
    lastKey_ = NO_MERGE;
}

std::optional<EditState> EditHistory::undo() {
    if (!canUndo()) return std::nullopt;
    lastKey_ = NO_MERGE;
    --position_;
    // The layer is that of the change being undone, stored with the state just left; the tag
    // belongs to the state returned to.
    return EditState{states_[position_], layers_[position_ + 1], tags_[position_]};
}

std::optional<EditState> EditHistory::redo() {
    if (!canRedo()) return std::nullopt;
    lastKey_ = NO_MERGE;
    ++position_;
    return EditState{states_[position_], layers_[position_], tags_[position_]};
}

}  // namespace tonarix
