// The value field without its window: a channel and a number shown through the
// mask "&&/A&&A" ("01/074", "--/147", "01/C#-2"), the field's mode and note, and
// the mouse-wheel stepping of either half. MyTextCtrl puts it on screen; on its
// own it is a complete ValueField for code that runs without a display.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "model/note_names.h"
#include "model/value_field.h"
#include "widgets/mask_engine.h"

namespace tonarix {

constexpr char VALUE_FIELD_MASK[] = "&&/A&&A";
constexpr char VALUE_FIELD_PROMPT = 13;
constexpr int CHANNEL_NO_CHANNEL = 17;  // shown as "--"
constexpr int NOTE_NOT_SET = 129;       // noteNumber before the owner sets one

// Text positions of the two halves.
constexpr int CHANNEL_FIRST = 0;
constexpr int NUMBER_FIRST = 3;
constexpr int NUMBER_END = 6;

enum class WheelHalf { Channel, Number };

// What one wheel step did.
struct WheelResult {
    WheelHalf half = WheelHalf::Channel;
    bool changed = false;  // the chosen half took a new value
    int channel = 0;       // after the step (17 = no channel)
    int number = 0;        // after the step (the note in mode 2)
    long selectFrom = 0;   // the selection the field shows afterwards
    long selectTo = 0;
};

// Channel text: channelText of model/value_field.h, the one for the fields and the listings.
// Number text outside mode 2: 0 -> "000", 1–9 -> "00n", 10–99 -> "0nn ",
// 100–201 -> "nnn "; empty for anything else.
std::string numberText(int number);

class ValueFieldCore : public ValueField {
public:
    // A field with an engine of its own, already masked and showing prompts.
    ValueFieldCore();
    // A field over an engine owned by its window (MyTextCtrl); the owner sets
    // the mask.
    explicit ValueFieldCore(MaskEngine& engine);
    ~ValueFieldCore() override;
    ValueFieldCore(const ValueFieldCore&) = delete;
    ValueFieldCore& operator=(const ValueFieldCore&) = delete;

    // ValueField
    std::string text() const override;
    void clearField() override;
    int mode() const override { return mode_; }
    void setMode(int mode) override { mode_ = mode; }
    int noteNumber() const override { return noteNumber_; }
    void setNoteNumber(int note) override { noteNumber_ = note; }
    // Sets the mode's colour, then shows `text` from the first input position.
    // Input positions the text does not fill show the prompt character, so that
    // nothing of an earlier, longer text stays behind ("01/074" after "01/C#-2").
    void setDisplayValue(const std::string& text) override;

    const std::array<std::string, NOTE_COUNT>& noteNames() const { return tonarix::noteNames(); }

    // One wheel step at the selection end `selectionEnd`: below position 3 the
    // channel, otherwise the number, up for a positive rotation, down otherwise,
    // with the wrap-arounds of the mode (1: 0–201, 2: notes 0–127, 3: 1–128,
    // channel 1–16; "--" and mode 0 numbers never change). Shows the new text,
    // selects the half and, when the number or the channel changed, calls
    // onNumberWheeled or onChannelWheeled.
    WheelResult wheel(long selectionEnd, int rotation);

    // Called after a wheel step changed the number half, with the new number
    // (the note number in mode 2), so that the owner can store it.
    std::function<void(int number)> onNumberWheeled;
    // Called after a wheel step changed the channel half, with the new channel (1–16).
    std::function<void(int channel)> onChannelWheeled;
    // Called after any wheel step that changed the field (either half), once the
    // number has been stored: the owner's moment to note the change.
    std::function<void()> onWheeled;

    MaskEngine& engine() { return *engine_; }
    const MaskEngine& engine() const { return *engine_; }

    // The selection as the field would show it (the window's own when on screen).
    virtual void selectionRange(long* from, long* to) const;

protected:
    // Shows the engine's text; cursor >= 0 puts an empty selection on the next
    // input position at or after it.
    virtual void refreshView(int cursor);
    virtual void setSelectionRange(long from, long to);
    // Mode 1–3 colour; mode 0 leaves the colour as it is.
    virtual void showModeColour(int mode);

private:
    std::unique_ptr<MaskEngine> ownEngine_;
    MaskEngine* engine_;
    int mode_ = MODE_PLAIN;
    int noteNumber_ = NOTE_NOT_SET;
    long selFrom_ = 0;
    long selTo_ = 0;
};

}  // namespace tonarix
