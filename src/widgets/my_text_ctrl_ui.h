// The value field under the instrument's picture: a masked text control with the
// mask "&&/A&&A" that shows a channel and a controller number, note name or
// program number ("01/074", "--/147", "01/C#-2") in the colour of its mode, and
// whose halves the user steps with the mouse wheel. The setting model drives it
// through tonarix::ValueField.
#pragma once

#include <functional>

#include "widgets/masked_text_ctrl_ui.h"
#include "widgets/value_field_core.h"

// Sent up the parent chain (id = the field's id) when the user asks from the
// keyboard to give the field the entry chosen elsewhere (Enter in the field).
wxDECLARE_EVENT(EVT_VALUE_FIELD_ASSIGN, wxCommandEvent);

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

    // Sends EVT_VALUE_FIELD_ASSIGN for this field.
    void requestAssign();
    // A background of the owner's (listening lights and marks a field); an invalid colour
    // gives the theme's back. The text stays readable on it.
    void showBackground(const wxColour& colour);

    // Called whenever the field shows a new text, from a wheel or key step as from the
    // owner: what tells the field's meaning (its tooltip, its description for screen
    // readers) is written anew from it.
    std::function<void()> onShownChanged;

protected:
    void refreshView(int cursor) override;
    void setSelectionRange(long from, long to) override;
    void showModeColour(int mode) override;
    // A field that cannot take the chosen function is shown grey; the theme keeps a
    // forced text colour on a disabled entry, so the mode colour is swapped here.
    void DoEnable(bool enable) override;

    void OnMouseWheel(wxMouseEvent& event);
    // Up/Down step the half the cursor is in as one notch of the wheel does, Page
    // Up/Down ten notches; Enter asks for an assignment. Other keys go on to the
    // masked control.
    void onFieldKey(wxKeyEvent& event);
    void onThemeChanged(wxSysColourChangedEvent& event);

private:
    void applyTextColour();

    wxColour modeColour_;  // the colour of the field's mode; invalid until a mode gave one
                           // (shown as its readable variant on the field's background)

    wxDECLARE_EVENT_TABLE();
};
