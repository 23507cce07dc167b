/*
 * Turns a response table into the complete message for the instrument, or into an error text with
 * no bytes.
 */
#include "curve/curve_message.h"

#include "model/message_text.h"

namespace tonarix {

CurveMessage buildCurveMessage(const ResponseTable& table) {
    CurveMessage m;
    const std::string why = responseTableProblem(table);
    if (!why.empty()) {
        m.error = fill(tx("The curve cannot be sent: {reason}."), {{"reason", why}});
        return m;
    }
    m.bytes.reserve(CURVE_MESSAGE_LENGTH);
    m.bytes.assign(CURVE_MESSAGE_HEADER.begin(), CURVE_MESSAGE_HEADER.end());
    for (auto v : table) m.bytes.push_back(static_cast<std::uint8_t>(v));
    // 13 header bytes + 128 entries + this end byte = 142, the length reserved above.
    m.bytes.push_back(0xF7);
    return m;
}

}  // namespace tonarix
