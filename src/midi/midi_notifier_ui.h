// The "not opened" device errors as the user sees them: a message box with caption
// "Tonarix", an OK button and the error icon, over the window that asked.
#pragma once

#include "midi/midi_ports.h"

class wxWindow;

class WxMidiNotifier : public tonarix::MidiNotifier {
public:
    // Without a parent the box stands over the active window, as the toolkit chooses.
    explicit WxMidiNotifier(wxWindow* parent = nullptr) : parent_(parent) {}
    void deviceNotOpened(const std::string& text) override;

private:
    wxWindow* parent_;
};

// While one lives, the device errors of ports show over window: a dialog that starts a
// transfer makes one for the length of it, so the core never needs to know the window.
class MidiNoticesOver {
public:
    MidiNoticesOver(tonarix::MidiPorts& ports, wxWindow* window) : notifier_(window), scope_(ports, notifier_) {}

private:
    WxMidiNotifier notifier_;
    tonarix::ScopedMidiNotifier scope_;
};
