// Sending a velocity curve to the instrument: the table travels in one SysEx message
// through the chosen MIDI output (opened, written, paused, closed).
#pragma once

#include <string>

#include "curve/curve_model.h"
#include "midi/midi_ports.h"

namespace tonarix {

// Told how far a send has come; the curve editor shows it on its gauge (range 100).
class CurveSendProgress {
public:
    virtual ~CurveSendProgress() = default;
    // 0 before anything is sent; 100 once the message has been written. A send that
    // fails or is refused reports only 0, so the gauge stays empty.
    virtual void sendProgress(int percent) = 0;
};

struct CurveSendResult {
    // The table holds an entry outside 0-127 (only a foreign curve file can): nothing
    // was opened or sent, and error says why, for the editor to show.
    bool refused = false;
    std::string error;
    // When not refused: Sent, NoDevice (the "not opened" message was shown) or
    // OpenFailed (nothing sent, nothing shown).
    SendOutcome outcome = SendOutcome::OpenFailed;

    bool sent() const { return !refused && outcome == SendOutcome::Sent; }
};

// Sends the table with the curve-message profile. parent is handed to the "not opened"
// message; progress may be null.
CurveSendResult sendCurve(MidiPorts& ports, wxWindow* parent, const ResponseTable& table,
                          CurveSendProgress* progress = nullptr);

// The same through the program's MIDI ports (midiPorts()).
CurveSendResult sendCurve(wxWindow* parent, const ResponseTable& table, CurveSendProgress* progress = nullptr);

}  // namespace tonarix
