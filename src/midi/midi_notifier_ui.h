// The "not opened" device errors as the user sees them: a message box with caption
// "Message", an OK button and the error icon, over the window that asked.
#pragma once

#include "midi/midi_ports.h"

class WxMidiNotifier : public tonarix::MidiNotifier {
public:
    void deviceNotOpened(wxWindow* parent, const std::string& text) override;
};
