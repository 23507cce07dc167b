// The editor's view of one value field (channel "/" number). The setting model
// drives the 35 fields only through this interface, so it runs on plain fields
// in tests and on the real wx value fields in the window.
#pragma once

#include <string>

namespace tonarix {

// The channel as the editor and every listing show it (a value field's channel half, the
// channel column of tonarix-cli show and diff, Compare): 17, no channel, as "--"; any
// other channel as it stands in the working copy, at least two digits ("01", "16").
// A foreign file may hold channels outside 1-16: they show as they are ("00", "42") and
// a save stores what is shown, so nothing changes unseen. Empty for a negative value.
inline std::string channelText(int channel) {
    if (channel < 0) return {};
    if (channel == 17) return "--";
    std::string digits = std::to_string(channel);
    return digits.size() < 2 ? "0" + digits : digits;
}

// A field's mode; also the data type of the editor's data list.
enum FieldMode : int {
    MODE_PLAIN = 0,
    MODE_CONTROLLER = 1,
    MODE_NOTE = 2,
    MODE_PROGRAM = 3,
};

class ValueField {
public:
    virtual ~ValueField() = default;

    // The text as the field shows it: channel (2), "/", number part (up to 4).
    virtual std::string text() const = 0;
    // Deletes the input characters (the owner does this before a new mode and text).
    virtual void clearField() = 0;
    virtual int mode() const = 0;
    virtual void setMode(int mode) = 0;
    virtual int noteNumber() const = 0;
    virtual void setNoteNumber(int note) = 0;
    // Shows a new text in the colour of the current mode.
    virtual void setDisplayValue(const std::string& text) = 0;
};

}  // namespace tonarix
