// Sizes that follow the desktop's font: a size given to a control is its minimum,
// and the control grows to show its text whole at the user's font and scale.
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <initializer_list>

class wxButton;
class wxTextCtrl;
class wxWindow;

namespace tonarix {

// Raises the window's minimum size to its best size (what its label needs) where
// that is larger; a given width or height stays as the floor.
void growToBestSize(wxWindow* window);

// Raises a button's minimum width to its label with a margin on either side.
void growButtonToLabel(wxButton* button);

// Raises a text control's minimum size so that the widest of `samples` fits in it
// with the control's own margins.
void growToFitTexts(wxTextCtrl* text, std::initializer_list<const char*> samples);

// The height of the text in the window's font when its lines are broken to fit `width`
// (its own line breaks kept), as a label that the toolkit lets wrap needs.
int wrappedHeight(wxWindow* window, const wxString& text, int width);

// Raises a one-line field's minimum height to a line of its font within its frame.
void growToLineHeight(wxTextCtrl* field);

// Applies growToBestSize to every static text, choice, check box and radio button,
// growButtonToLabel to every button and growToLineHeight to every one-line field,
// among the window's descendants (pictures keep their size).
// A button made without a width: as wide as its label and margins (the main window's
// command row), or at least as wide as the toolkit makes a button (a dialog's buttons).
enum class UnsizedButtons { FitLabel, KeepToolkitWidth };
void growLabelledControls(wxWindow* top, UnsizedButtons unsized = UnsizedButtons::FitLabel);

// The room a top-level window's content has on the screen it is on: the screen's work
// area less the window's title bar and borders. Before the first show the toolkit may
// not know them yet: a title bar of two lines of the font is assumed then.
wxSize contentRoomOnScreen(wxWindow& window);

}  // namespace tonarix
