// A single-line text control whose text is governed by a mask (see
// widgets/mask_engine.h). The user does not type into it: printable characters,
// Backspace, Delete, cut and paste are swallowed, and the keys only move the
// cursor over the input positions. The program changes the content through
// setInputData and Clear. Without a mask it is an ordinary text control.
#pragma once

#include <wx/textctrl.h>

#include "widgets/mask_engine.h"

class wxMaskedTextCtrl : public wxTextCtrl {
public:
    wxMaskedTextCtrl() = default;
    wxMaskedTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value = wxEmptyString,
                     const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                     long style = 0, const wxValidator& validator = wxDefaultValidator,
                     const wxString& name = wxTextCtrlNameStr);

    // Parses the mask, limits the text to its positions and shows it (updateText(0)).
    // An empty mask leaves the control plain.
    void setMask(const wxString& mask);
    bool hasMask() const { return engine_.hasMask(); }

    // The input characters, prompts included (the value without a mask).
    wxString getInputData() const;
    // The text of all positions, prompts included (what the control shows,
    // except that a prompt below character 32 is drawn as a blank).
    wxString getText() const;
    // The control's value as put on screen.
    wxString screenText() const;
    // Rewrites the input from input index `start` on and shows it (updateText(0));
    // false when a character was skipped because its position did not take it.
    bool setInputData(const wxString& text, int start = 0, bool raw = true);
    bool isEmpty() const;
    int deleteRange(int from, int to);
    int nextInputPosition(int pos) const { return engine_.nextInputPosition(pos); }
    int previousInputPosition(int pos) const { return engine_.previousInputPosition(pos); }

    // Cursor on the next input position at or after pos; with auto-advance on and
    // no input position left, the focus moves on to the next control instead.
    void moveToInput(int pos);
    void moveToPreviousInput(int pos);
    // Shows the text (screenText()); pos >= 0 then moves the cursor as moveToInput(pos).
    void updateText(int pos);
    // With a mask: deletes the input characters of the selection only.
    void Clear() override;

    char promptChar() const { return engine_.promptChar(); }
    void setPromptChar(char prompt);
    const tonarix::MaskSeparators& separators() const { return engine_.separators(); }
    void setSeparators(const tonarix::MaskSeparators& separators);
    bool insertMode() const { return engine_.insertMode(); }
    void setInsertMode(bool on) { engine_.setInsertMode(on); }
    bool stepBackAdjust() const { return engine_.stepBackAdjust(); }
    void setStepBackAdjust(bool on) { engine_.setStepBackAdjust(on); }
    bool autoAdvance() const { return engine_.autoAdvance(); }
    void setAutoAdvance(bool on) { engine_.setAutoAdvance(on); }

    tonarix::MaskEngine& engine() { return engine_; }
    const tonarix::MaskEngine& engine() const { return engine_; }

protected:
    void OnKeyDown(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnCutOrPaste(wxClipboardTextEvent& event);

private:
    tonarix::MaskEngine engine_;

    wxDECLARE_EVENT_TABLE();
};
