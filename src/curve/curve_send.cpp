/*
 * Turns a response table into one SysEx message, writes it through a MIDI output and words the
 * outcome for a status line. The message is built before the ports are touched, so a refused table
 * ends the send early. The quiet variant runs the same send under a notifier that does nothing,
 * leaving the caller to show the text derived from the returned result.
 */
#include "curve/curve_send.h"

#include "curve/curve_message.h"
#include "midi/port_advice.h"
#include "model/message_text.h"
#include "model/translatable.h"

namespace tonarix {

CurveSendResult sendCurve(MidiPorts& ports, const ResponseTable& table,
                          CurveSendProgress* progress) {
    if (progress) progress->sendProgress(0);
    CurveSendResult result;
    const CurveMessage message = buildCurveMessage(table);
    if (!message) {
        result.refused = true;
        result.error = message.error;
        return result;
    }
    result.outcome = ports.sendSysExOnce(message.bytes, CURVE_MESSAGE_PROFILE);
    // Neither call names this send, so both are read straight after it, before the ports are used
    // again.
    result.portName = ports.lastPortName(PortSide::Output);
    result.openError = ports.lastOpenError();
    if (result.outcome == SendOutcome::Sent && progress) progress->sendProgress(100);
    return result;
}

CurveSendResult sendCurve(const ResponseTable& table, CurveSendProgress* progress) {
    return sendCurve(midiPorts(), table, progress);
}

namespace {

// Holds the "not opened" message back; the outcome still says NoDevice.
// TRANSLATORS: {problem} is why, as "the MIDI output "NAME" is not connected any more".
constexpr const char CURVE_NOT_SENT[] = N_("The curve was not sent: {problem}.");

class SilentNotifier : public MidiNotifier {
public:
    void deviceNotOpened(const std::string&) override {}
};

}  // namespace

CurveSendResult sendCurveQuietly(MidiPorts& ports, const ResponseTable& table, CurveSendProgress* progress) {
    // Declared before the guard that refers to it, so it is destroyed after the guard.
    SilentNotifier silent;
    ScopedMidiNotifier quiet(ports, silent);
    return sendCurve(ports, table, progress);
}

std::string curveSendStatusText(const CurveSendResult& result) {
    // refused has to be tested as well: a refused result keeps the default outcome OpenFailed and
    // would otherwise be reported as a port failure.
    if (result.refused || result.outcome == SendOutcome::Sent) return {};
    if (result.outcome == SendOutcome::Lost)
        // TRANSLATORS: {problem} is "the MIDI output "NAME" went away (unplugged or switched off)".
        return fill(tx("The curve did not arrive whole: {problem} while it was sent.\nConnect the instrument again and "
                       "send the curve again."),
                    {{"problem", portWentAwayText(PortSide::Output, result.portName)}});
    if (result.outcome == SendOutcome::OpenFailed && portOpenProblemIsKnown(result.openError))
        return fill(tx(CURVE_NOT_SENT),
                    {{"problem", portOpenProblemText(PortSide::Output, result.portName, result.openError)}});
    // Two cases get this far: NoDevice, and OpenFailed with an error that has no text of its own.
    const PortProblem problem =
        result.outcome == SendOutcome::NoDevice ? PortProblem::NotChosen : PortProblem::OpenFailed;
    return portFailureText(CURVE_NOT_SENT, PortSide::Output, problem, N_("close the editor with \"Exit\""));
}

}  // namespace tonarix
