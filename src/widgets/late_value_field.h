// A value field whose window comes later. The setting model is handed its 35 fields
// when it is made, but the fields of a notebook page that is not on show are built only
// when the page is first needed (app/main_window_layout_ui.h): until then a
// ValueFieldCore keeps what the model shows, and once the window's field is attached
// every call goes to it. Attaching hands over the mode and the note the wheel steps
// from; the owner then shows the model's text in it (the model can show any field again
// from what it holds), so that a text goes to the window once, not once for each step
// the model took before.
#pragma once

#include "widgets/value_field_core.h"

namespace tonarix {

class LateValueField : public ValueField {
public:
    LateValueField() = default;
    LateValueField(const LateValueField&) = delete;
    LateValueField& operator=(const LateValueField&) = delete;

    // From now on the field is `shown`, which must outlive this one.
    void attach(ValueField& shown) {
        if (attached()) return;
        shown.setMode(standIn_.mode());
        shown.setNoteNumber(standIn_.noteNumber());
        target_ = &shown;
    }
    bool attached() const { return target_ != &standIn_; }

    std::string text() const override { return target_->text(); }
    void clearField() override { target_->clearField(); }
    int mode() const override { return target_->mode(); }
    void setMode(int mode) override { target_->setMode(mode); }
    int noteNumber() const override { return target_->noteNumber(); }
    void setNoteNumber(int note) override { target_->setNoteNumber(note); }
    void setDisplayValue(const std::string& text) override { target_->setDisplayValue(text); }

private:
    ValueFieldCore standIn_;
    ValueField* target_ = &standIn_;
};

}  // namespace tonarix
