// The MIDI ports chosen with "Device", remembered by name from one run to the next
// (~/.config/tonarix/ports.conf, or under $XDG_CONFIG_HOME): the whole of it is these
// two calls, so that how the names are kept can change in one place.
#pragma once

class wxWindow;

// The ports remembered from an earlier run become the choice of this one.
void chooseRememberedPorts();
// The ports chosen now are remembered; a side with no device to choose keeps what was
// remembered. A folder or file that cannot be written is told in a box over parent,
// which says that the ports stay chosen for this run.
void rememberChosenPorts(wxWindow* parent);
