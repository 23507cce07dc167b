// A value field without a window: the text rules of the editor's value field
// (mask "&&/A&&A": two channel characters, "/", a number part of up to four)
// on a plain string, so the setting model can be exercised without a display.
#pragma once

#include <array>
#include <string>

#include "model/value_field.h"

namespace testsupport {

class PlainValueField : public tonarix::ValueField {
public:
    static constexpr char PROMPT = 13;  // shown by an input position that holds nothing

    PlainValueField();

    // Every position as the field shows it (7 characters, prompts included).
    std::string text() const override;
    // Deletes the input characters of the selection and closes the gap; with an
    // empty selection (the usual case) nothing changes.
    void clearField() override;
    int mode() const override { return mode_; }
    void setMode(int mode) override { mode_ = mode; }
    int noteNumber() const override { return noteNumber_; }
    void setNoteNumber(int note) override { noteNumber_ = note; }
    // Places the characters on the input positions in order; a character a
    // position does not accept is skipped, and when the text runs out while
    // skipping the position keeps what it showed. A trailing space offered to
    // the last position blanks it, so a number never shows a stale character.
    void setDisplayValue(const std::string& text) override;

    // What a user reads: text() without prompt characters ("01/074").
    std::string shown() const;
    void setSelection(int from, int to) { selFrom_ = from; selTo_ = to; }
    int displayCount() const { return displayCount_; }

private:
    static bool accepts(int pos, char c);

    std::array<char, 7> chars_;
    int mode_ = 0;
    int noteNumber_ = 129;
    int selFrom_ = 0, selTo_ = 0;
    int displayCount_ = 0;
};

}  // namespace testsupport
