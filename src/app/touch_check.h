// Touch-to-verify without a window: each message heard from the instrument is matched
// against the setting on show (model/sent_message.h), and the check remembers which
// controls have been touched and matched, which messages no control of the setting
// sends, and where Learn goes next. The main window lights and marks what this says.
//
// What counts:
//  - a control is "checked" once a message it sends has been heard; the mark stays until
//    that control's assignment changes (any layer), a Load or a Default;
//  - a channel message no control sends is "not in this setting" and counted once per
//    message (kind, channel, number): the sign that the instrument holds another bank or
//    another setting than the editor shows. Notes and poly pressure that no control sends
//    come from the keys and are not counted; neither are SysEx and system messages,
//    which the instrument also sends for dumps and its own clock;
//  - a touch is the first message of a control after TOUCH_GAP of quiet from it, so that
//    turning a knob (a run of controller messages) is one touch.
#pragma once

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "midi/heard_message.h"
#include "model/controls.h"
#include "model/device_setting.h"
#include "model/sent_message.h"

namespace tonarix {

constexpr std::chrono::milliseconds TOUCH_GAP{400};

enum class TouchVerdict {
    Matched,       // controls of the setting send it
    NotInSetting,  // a channel message no control sends
    Keys,          // a note (or poly pressure) no control sends: played on the keys
    Other,         // SysEx, system and real-time messages no control sends
};

struct Touch {
    HeardMessage message;
    std::vector<ControlLayer> controls;  // the matches, in control order
    TouchVerdict verdict = TouchVerdict::Other;
    bool firstOfTouch = false;           // begins a new touch (see TOUCH_GAP)
};

class TouchCheck {
public:
    // The setting on show; call it whenever it may have changed (cheap when it has not):
    // a control whose assignments changed loses its mark, and the messages no control
    // sent are judged again.
    void showSetting(const DeviceSetting& setting);
    // Load, Default: every mark and count starts afresh.
    void reset();

    // Judges one message heard at `now` (any steady clock).
    Touch hear(const HeardMessage& message, std::chrono::milliseconds now);

    bool checked(int control) const { return checked_[static_cast<std::size_t>(control)]; }
    int checkedCount() const;
    int foreignCount() const { return static_cast<int>(foreign_.size()); }
    // "12 of 35 controls checked, 1 sends something else".
    std::string summary() const;

    // Learn: the control and layer whose value field a touch selects; the first match, and
    // a new touch of the same control the next one. Nothing when nothing matched.
    std::optional<ControlLayer> learnTarget(const Touch& touch);

private:
    DeviceSetting setting_;
    bool haveSetting_ = false;
    SentMessages sent_;
    std::array<bool, CONTROL_COUNT> checked_{};
    std::vector<MessageKey> foreign_;
    // The last touch: its key, when its last message came, and learn's step through its matches.
    std::optional<MessageKey> lastKey_;
    std::chrono::milliseconds lastHeard_{0};
    std::size_t learnStep_ = 0;
    bool learnStepped_ = false;
};

// The quiet note under the picture: "K4 · layer 2 · CC 7 = 64",
// "CC 20 = 64 · channel 3 · not in this setting", "Note C3 = 100 · channel 1 · the keys".
std::string touchNote(const Touch& touch);

}  // namespace tonarix
