/*
 * Matches each heard message against an index of what the current setting sends and keeps a
 * running tally of the results. showSetting rebuilds that index; hear looks up the message's key
 * in it, marks the matched controls, may note an unmatched key and decides whether a new touch
 * begins. learnTarget then picks one of the touch's matches and leaves a flag that the next hear
 * reads, so Learn advances only when the two are called in turn. summary and touchNote turn the
 * tally and a single result into text.
 */
#include "app/touch_check.h"

#include <algorithm>

#include "midi/heard_message_text.h"
#include "model/message_text.h"

namespace tonarix {

namespace {

// Compares what sentBy gives for each layer, so assignments that differ without changing that
// result count as the same. A control without layers is compared once, at layer 0.
bool sameAssignments(const DeviceSetting& a, const DeviceSetting& b, int control) {
    const int layers = isLayered(control) ? LAYER_COUNT : 1;
    for (int layer = 1; layer <= layers; ++layer) {
        const ControlLayer where{control, isLayered(control) ? layer : 0};
        if (sentBy(assignmentAt(a, where)) != sentBy(assignmentAt(b, where))) return false;
    }
    return true;
}

bool isChannelMessage(const HeardMessage& m) { return m.channel >= 1 && m.channel <= 16; }

// The list must not be empty, as front() is read at once; touchNote passes it only for a Matched
// touch, which has at least one entry.
std::string layersText(const std::vector<ControlLayer>& where) {
    // One control: "K4 · layer 2", "K4 · layers 1, 3", "Pitch Bend"; several in words.
    const int control = where.front().control;
    const bool one = std::all_of(where.begin(), where.end(), [control](const ControlLayer& w) { return w.control == control; });
    if (!one) return controlsText(where);
    const std::string label = controlInfo(control).label;
    if (where.front().layer == 0) return label;
    std::string numbers;
    for (std::size_t i = 0; i < where.size(); ++i) numbers += (i ? ", " : "") + std::to_string(where[i].layer);
    // TRANSLATORS: a control and the layers it sends from: "K4 · layer 2", "K4 · layers 1, 3".
    return fill(txn("{control} \u00b7 layer {layers}", "{control} \u00b7 layers {layers}",
                    static_cast<unsigned long>(where.size())),
                {{"control", label}, {"layers", numbers}});
}

}  // namespace

void TouchCheck::showSetting(const DeviceSetting& setting) {
    if (haveSetting_) {
        bool changed = false;
        for (int c = 0; c < CONTROL_COUNT; ++c) {
            if (sameAssignments(setting_, setting, c)) continue;
            checked_[static_cast<std::size_t>(c)] = false;
            changed = true;
        }
        // The stored setting may stay, since it sends the same as the new one.
        if (!changed) return;
    }
    setting_ = setting;
    haveSetting_ = true;
    sent_ = SentMessages(setting_);
    // Drops the noted messages that the new setting does send; the others stay counted.
    foreign_.erase(std::remove_if(foreign_.begin(), foreign_.end(),
                                  [this](const MessageKey& k) { return !sent_.controlsSending(k).empty(); }),
                   foreign_.end());
}

// The setting and its index stay, so matching goes on. With lastKey_ empty the next message begins
// a touch, and hear then clears learnStepped_ itself.
void TouchCheck::reset() {
    checked_.fill(false);
    foreign_.clear();
    lastKey_.reset();
    learnStep_ = 0;
}

Touch TouchCheck::hear(const HeardMessage& message, std::chrono::milliseconds now) {
    Touch t;
    t.message = message;
    const MessageKey key = heardKey(message);
    t.controls = sent_.controlsSending(key);
    if (!t.controls.empty()) {
        t.verdict = TouchVerdict::Matched;
        for (const ControlLayer& w : t.controls) checked_[static_cast<std::size_t>(w.control)] = true;
    } else if (!isChannelMessage(message)) {
        t.verdict = TouchVerdict::Other;
    } else if (key.kind == MessageKind::Note || key.kind == MessageKind::PolyPressure) {
        t.verdict = TouchVerdict::Keys;
    } else {
        t.verdict = TouchVerdict::NotInSetting;
        if (std::find(foreign_.begin(), foreign_.end(), key) == foreign_.end()) foreign_.push_back(key);
    }
    // The gap runs from the last message, not from the touch's start: one key heard at 0, 300 and
    // 600 ms is one touch, and at 1000 ms a new one begins.
    t.firstOfTouch = !lastKey_ || *lastKey_ != key || now - lastHeard_ >= TOUCH_GAP;
    // Learn moves on only if learnTarget used the previous touch of this key. With two matches,
    // successive touches give entries 0, 1 and 0 again.
    if (t.firstOfTouch && lastKey_ && *lastKey_ == key && learnStepped_) {
        ++learnStep_;
    } else if (t.firstOfTouch) {
        learnStep_ = 0;
    }
    // Has to follow the test above, which still needs the previous touch's flag.
    if (t.firstOfTouch) learnStepped_ = false;
    lastKey_ = key;
    lastHeard_ = now;
    return t;
}

std::optional<ControlLayer> TouchCheck::learnTarget(const Touch& touch) {
    // Also keeps the remainder below from dividing by zero.
    if (touch.controls.empty()) return std::nullopt;
    learnStepped_ = true;
    return touch.controls[learnStep_ % touch.controls.size()];
}

int TouchCheck::checkedCount() const {
    return static_cast<int>(std::count(checked_.begin(), checked_.end(), true));
}

std::string TouchCheck::summary() const {
    const int foreign = foreignCount();
    const std::string checked = std::to_string(checkedCount());
    const std::string all = std::to_string(CONTROL_COUNT);
    // Here the plural follows CONTROL_COUNT; below it follows the foreign count, with which the
    // verb agrees.
    if (!foreign)
        return fill(txn("{checked} of {count} control checked", "{checked} of {count} controls checked", CONTROL_COUNT),
                    {{"checked", checked}, {"count", all}});
    // TRANSLATORS: {foreign} messages came that no control of the setting sends.
    return fill(txn("{checked} of {count} controls checked, {foreign} sends something else",
                    "{checked} of {count} controls checked, {foreign} send something else",
                    static_cast<unsigned long>(foreign)),
                {{"checked", checked}, {"count", all}, {"foreign", std::to_string(foreign)}});
}

std::string touchNote(const Touch& t) {
    const std::string what = messageShortText(t.message);
    const std::string channel = fill(tx("channel {channel}"), {{"channel", std::to_string(t.message.channel)}});
    switch (t.verdict) {
    case TouchVerdict::Matched: return layersText(t.controls) + " \u00b7 " + what;
    case TouchVerdict::NotInSetting: return what + " \u00b7 " + channel + " \u00b7 " + tx("not in this setting");
    case TouchVerdict::Keys: return what + " \u00b7 " + channel + " \u00b7 " + tx("the keys");
    case TouchVerdict::Other: return what;
    }
    return what;
}

}  // namespace tonarix
