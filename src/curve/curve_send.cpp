#include "curve/curve_send.h"

#include "curve/curve_message.h"
#include "midi/port_advice.h"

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
class SilentNotifier : public MidiNotifier {
public:
    void deviceNotOpened(const std::string&) override {}
};

}  // namespace

CurveSendResult sendCurveQuietly(MidiPorts& ports, const ResponseTable& table, CurveSendProgress* progress) {
    SilentNotifier silent;
    ScopedMidiNotifier quiet(ports, silent);
    return sendCurve(ports, table, progress);
}

std::string curveSendStatusText(const CurveSendResult& result) {
    if (result.refused || result.outcome == SendOutcome::Sent) return {};
    if (result.outcome == SendOutcome::Lost)
        return "The curve did not arrive whole: " + portWentAwayText(PortSide::Output, result.portName) +
               " while it was sent.\nConnect the instrument again and send the curve again.";
    if (result.outcome == SendOutcome::OpenFailed && portOpenProblemIsKnown(result.openError))
        return "The curve was not sent: " + portOpenProblemText(PortSide::Output, result.portName, result.openError) +
               ".";
    const PortProblem problem =
        result.outcome == SendOutcome::NoDevice ? PortProblem::NotChosen : PortProblem::OpenFailed;
    return portFailureText("The curve was not sent: ", PortSide::Output, problem,
                           "close the editor with \"Exit\"");
}

}  // namespace tonarix
