// The value field under the instrument's picture: a masked text control with the
// mask "&&/A&&A" that shows a channel and a controller number, note name or
// program number ("01/074", "--/147", "01/C#-2") in the colour of its mode, and
// whose halves the user steps with the mouse wheel. The setting model drives it
// through tonarix::ValueField.
#pragma once

#include "widgets/masked_text_ctrl_ui.h"
#include "widgets/value_field_core.h"

class MyTextCtrl : public wxMaskedTextCtrl, public tonarix::ValueFieldCore {
public:
    MyTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value = wxEmptyString,
               const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
               long style = 0);

    // Deletes the selected input characters (the owner calls it before it sets
    // a new mode and text).
    void Clear() override { wxMaskedTextCtrl::Clear(); }
    void clearField() override { Clear(); }
    // Both bases reach the same engine.
    using wxMaskedTextCtrl::engine;

    // From tonarix::ValueFieldCore, used by the owner:
    //   mode(), setMode(m), noteNumber(), setNoteNumber(n), noteNames(),
    //   setDisplayValue(text), text(),
    //   onNumberWheeled = [](int number) { ... }   (called after a wheel step
    //   changed the number half; in mode 2 with the new note number).

    void selectionRange(long* from, long* to) const override;

protected:
    void refreshView(int cursor) override;
    void setSelectionRange(long from, long to) override;
    void showModeColour(int mode) override;
    // A field that cannot take the chosen function is shown grey; the theme keeps a
    // forced text colour on a disabled entry, so the mode colour is swapped here.
    void DoEnable(bool enable) override;

    void OnMouseWheel(wxMouseEvent& event);

private:
    void applyTextColour();

    wxColour modeColour_;  // the colour of the field's mode; invalid until a mode gave one

    wxDECLARE_EVENT_TABLE();
};
