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
    // When not refused: Sent, NoDevice (no output chosen yet: sendCurve showed the
    // "not opened" message) or OpenFailed (nothing sent).
    SendOutcome outcome = SendOutcome::OpenFailed;
    // For OpenFailed and Lost: the port and the open's error, for the message.
    std::string portName;
    int openError = 0;

    bool sent() const { return !refused && outcome == SendOutcome::Sent; }
};

// Sends the table with the curve-message profile; the ports' notifier shows the "not
// opened" message. progress may be null.
CurveSendResult sendCurve(MidiPorts& ports, const ResponseTable& table,
                          CurveSendProgress* progress = nullptr);

// The same through the program's MIDI ports (midiPorts()).
CurveSendResult sendCurve(const ResponseTable& table, CurveSendProgress* progress = nullptr);

// Sends like sendCurve but never shows the "not opened" message: the caller tells the
// outcome itself (curveSendStatusText), once per send and without a box, so that a drag
// after drag without an output does not bring up one box per release.
CurveSendResult sendCurveQuietly(MidiPorts& ports, const ResponseTable& table, CurveSendProgress* progress = nullptr);

// What the curve editor's status line says after a send: "" when the curve went out or
// was refused (a refusal is explained on its own); otherwise that no output is open, or
// that it could not be opened, and that "Device" in the main window chooses one.
std::string curveSendStatusText(const CurveSendResult& result);

}  // namespace tonarix
