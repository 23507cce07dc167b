#include "curve/curve_send.h"

#include "curve/curve_message.h"

namespace tonarix {

CurveSendResult sendCurve(MidiPorts& ports, wxWindow* parent, const ResponseTable& table,
                          CurveSendProgress* progress) {
    if (progress) progress->sendProgress(0);
    CurveSendResult result;
    const CurveMessage message = buildCurveMessage(table);
    if (!message) {
        result.refused = true;
        result.error = message.error;
        return result;
    }
    result.outcome = ports.sendSysExOnce(parent, message.bytes, CURVE_MESSAGE_PROFILE);
    if (result.outcome == SendOutcome::Sent && progress) progress->sendProgress(100);
    return result;
}

CurveSendResult sendCurve(wxWindow* parent, const ResponseTable& table, CurveSendProgress* progress) {
    return sendCurve(midiPorts(), parent, table, progress);
}

}  // namespace tonarix
