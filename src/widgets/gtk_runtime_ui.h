// The few GTK calls that wxWidgets does not offer, made on the GTK widgets behind wx
// windows. Each returns whether it took effect; where it cannot (another toolkit, a
// window not yet realised, a GTK without the call), the widget keeps GTK's own behaviour.
#pragma once

#include <cstddef>

class wxChoice;
class wxColour;
class wxNotebook;
class wxString;
class wxWindow;

namespace tonarix {

// Asks the window's widget for wheel (scroll and smooth scroll) events, which a GTK
// entry does not ask for itself: without them a turn of the wheel goes to its parent.
bool gtkReceiveWheelEvents(wxWindow* window);

// Keeps the window's scroll bars drawn beside its content whenever it can scroll, where
// GTK would overlay thin ones that appear only under the pointer: a page that scrolls
// shows that it does.
bool gtkKeepScrollBarsShown(wxWindow* window);

// Takes the side padding off the window's GTK entry (one style provider shared by all
// such entries, at application priority). Call it before the entry is first shown: an
// entry already on screen takes the new style but keeps its text where it was.
bool gtkRemoveEntrySidePadding(wxWindow* window);

// Draws the choice's text cells whole (never shortened with an ellipsis) and aligned
// to their right edge; the choice then asks for the width of its longest text.
bool gtkAlignChoiceTextRight(wxChoice* choice);

// Names the window for screen readers (the accessible object GTK gives its widget and,
// where that differs, the widget that takes the focus, as the tree view inside a list
// box or the entry inside a combo box). A description given replaces the one GTK takes
// from the tooltip; an empty one leaves the tooltip as the description, so that it
// follows every later tooltip.
bool gtkSetAccessibleText(wxWindow* window, const wxString& name, const wxString& description);

// Only the description, the name as it is.
bool gtkSetAccessibleDescription(wxWindow* window, const wxString& description);

// Gives the tab of the notebook's page a tooltip (which wx offers only for whole windows),
// and the same text as the tab's description for screen readers.
bool gtkSetTabToolTip(wxNotebook* book, std::size_t page, const wxString& tip);

// Gives `top` and every label, button and radio button within it whose text is padded
// with blanks (to centre it, or to reserve room; in a text of several lines, any line)
// that text without the blanks as its name: the shown texts stay as they are. A label given itself as `top` is named in any
// case: call it again after each change of a padded label's text, which no longer
// follows the text once named.
void gtkNameWithoutPadding(wxWindow* top);

// Puts a top-level window into a window group of its own, so that a modal dialog shown
// elsewhere (the main window runs modal) does not take its clicks and keys: a window
// beside the main window, such as the MIDI monitor, stays usable.
bool gtkOwnWindowGroup(wxWindow* topLevel);

// The program's own style sheet (GTK's CSS) for all its windows, over the theme and the
// colours of single controls, below the user's own style sheet; it replaces the one set
// before. An empty one takes it away, and the theme's own look comes back.
bool gtkSetProgramStyle(const wxString& css);

// The colours of a selected row in a focused list as the theme paints them now, with the
// program's own style sheet as it stands (the caller takes it away first to read the
// theme's own). False without GTK or when the theme gives no plain colour.
bool gtkThemeSelection(wxColour& ground, wxColour& text);

// Tells everyone who follows the theme's name that it changed, as the desktop does (the
// theme is read again; wxWidgets forgets the colours it read and tells its windows).
bool gtkRetellThemeName();

// Calls `changed` each time the desktop switches to another theme or to its dark or light
// variant (once it has).
bool gtkWhenThemeChanges(void (*changed)());

// A timer of the toolkit's main loop that wakes only its callback: unlike wxTimer, whose
// every firing makes wxWidgets send idle and update events to all windows, a firing that
// finds nothing to do costs a few microseconds. The callback returns whether to go on.
// 0 when there is no such timer here (the caller then takes a wxTimer).
unsigned gtkStartQuietTimer(int intervalMs, int (*callback)(void* data), void* data);
void gtkStopQuietTimer(unsigned id);

}  // namespace tonarix
