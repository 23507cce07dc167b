#include "widgets/masked_text_ctrl_ui.h"

wxBEGIN_EVENT_TABLE(wxMaskedTextCtrl, wxTextCtrl)
    EVT_KEY_DOWN(wxMaskedTextCtrl::OnKeyDown)
    EVT_CHAR(wxMaskedTextCtrl::OnChar)
    EVT_LEFT_DOWN(wxMaskedTextCtrl::OnLeftDown)
    EVT_TEXT_CUT(wxID_ANY, wxMaskedTextCtrl::OnCutOrPaste)
    EVT_TEXT_PASTE(wxID_ANY, wxMaskedTextCtrl::OnCutOrPaste)
wxEND_EVENT_TABLE()

namespace {
wxString toWx(const std::string& s) { return wxString::FromAscii(s.c_str()); }
std::string toStd(const wxString& s) { return std::string(s.ToAscii()); }
}  // namespace

wxMaskedTextCtrl::wxMaskedTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value,
                                   const wxPoint& pos, const wxSize& size, long style,
                                   const wxValidator& validator, const wxString& name)
    : wxTextCtrl(parent, id, value, pos, size, style, validator, name) {}

void wxMaskedTextCtrl::setMask(const wxString& mask) {
    engine_.setMask(toStd(mask));
    if (!engine_.hasMask()) return;
    SetMaxLength(engine_.positionCount());
    updateText(0);
}

wxString wxMaskedTextCtrl::getInputData() const {
    return engine_.hasMask() ? toWx(engine_.getInputData()) : GetValue();
}

wxString wxMaskedTextCtrl::getText() const { return toWx(engine_.getText()); }

bool wxMaskedTextCtrl::setInputData(const wxString& text, int start, bool raw) {
    const bool allTaken = engine_.setInputData(toStd(text), start, raw);
    updateText(0);
    return allTaken;
}

bool wxMaskedTextCtrl::isEmpty() const {
    return engine_.hasMask() ? engine_.isEmpty() : GetValue().empty();
}

int wxMaskedTextCtrl::deleteRange(int from, int to) { return engine_.deleteRange(from, to); }

void wxMaskedTextCtrl::moveToInput(int pos) {
    const int target = engine_.nextInputPosition(pos);
    if (engine_.autoAdvance() && target == engine_.positionCount()) {
        // Through the parent: a navigation event where the toolkit leaves tab
        // order to wx, the toolkit's own focus chain where it keeps it (GTK).
        Navigate(wxNavigationKeyEvent::IsForward);
        return;
    }
    SetSelection(target, target);
}

void wxMaskedTextCtrl::moveToPreviousInput(int pos) {
    const int target = engine_.previousInputPosition(pos);
    SetSelection(target, target);
}

wxString wxMaskedTextCtrl::screenText() const {
    // A prompt without a glyph (the value field's carriage return) would be drawn
    // as a hex box; on screen it is a blank of the same width in characters, so
    // positions and selections stay those of getText().
    std::string shown = engine_.getText();
    const char prompt = engine_.promptChar();
    if (static_cast<unsigned char>(prompt) < 32)
        for (char& c : shown)
            if (c == prompt) c = ' ';
    return toWx(shown);
}

void wxMaskedTextCtrl::updateText(int pos) {
    // ChangeValue: showing the program's own content is not a user edit.
    const wxString shown = screenText();
    if (GetValue() != shown) ChangeValue(shown);
    if (pos >= 0) moveToInput(pos);
}

void wxMaskedTextCtrl::Clear() {
    if (!engine_.hasMask()) {
        wxTextCtrl::Clear();
        return;
    }
    long from = 0, to = 0;
    GetSelection(&from, &to);
    engine_.deleteRange(static_cast<int>(from), static_cast<int>(to));
    updateText(static_cast<int>(from));
}

void wxMaskedTextCtrl::setPromptChar(char prompt) {
    engine_.setPromptChar(prompt);
    if (engine_.hasMask()) updateText(-1);
}

void wxMaskedTextCtrl::setSeparators(const tonarix::MaskSeparators& separators) {
    engine_.setSeparators(separators);
    if (engine_.hasMask()) updateText(-1);
}

void wxMaskedTextCtrl::OnKeyDown(wxKeyEvent& event) {
    if (!engine_.hasMask()) {
        event.Skip();
        return;
    }
    const bool shift = event.ShiftDown();
    long from = 0, to = 0;
    GetSelection(&from, &to);
    switch (event.GetKeyCode()) {
        case WXK_DELETE:
        case WXK_NUMPAD_DELETE:
            return;
        case WXK_HOME:
        case WXK_NUMPAD_HOME:
            if (shift) break;
            moveToInput(0);
            return;
        case WXK_LEFT:
        case WXK_UP:
        case WXK_NUMPAD_LEFT:
        case WXK_NUMPAD_UP:
            if (shift) break;
            moveToPreviousInput(static_cast<int>(from) - 1);
            return;
        case WXK_RIGHT:
        case WXK_DOWN:
        case WXK_NUMPAD_RIGHT:
        case WXK_NUMPAD_DOWN:
            if (shift) break;
            moveToInput(static_cast<int>(from) + 1);
            return;
        case WXK_INSERT:
        case WXK_NUMPAD_INSERT:
            engine_.setInsertMode(!engine_.insertMode());
            return;
        default:
            break;
    }
    event.Skip();
}

void wxMaskedTextCtrl::OnChar(wxKeyEvent& event) {
    if (!engine_.hasMask()) {
        event.Skip();
        return;
    }
    // Cursor and function keys that reach here (with Shift) have no character.
    const int code = static_cast<int>(event.GetUnicodeKey());
    if (code != WXK_NONE && (code >= 32 || code == WXK_BACK)) return;  // nothing is typed in
    event.Skip();
}

void wxMaskedTextCtrl::OnLeftDown(wxMouseEvent& event) {
    if (engine_.hasMask() && !HasFocus() && engine_.isEmpty()) {
        SetFocus();
        moveToInput(0);
        return;
    }
    event.Skip();
}

void wxMaskedTextCtrl::OnCutOrPaste(wxClipboardTextEvent& event) {
    // Typing is swallowed; the clipboard must not change the content either.
    if (engine_.hasMask()) return;
    event.Skip();
}
