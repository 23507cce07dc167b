#include "model/sent_message.h"

namespace tonarix {

namespace {

constexpr int FIRST_PARAMETER_FUNCTION = 128;  // "128 Pitch Bend Sensitivity"
constexpr int LAST_PARAMETER_FUNCTION = 145;   // "145 NRPN"
constexpr int CHANNEL_PRESSURE_FUNCTION = 146;
constexpr int PITCH_BEND_FUNCTION = 172;
// The Touch control's default; the name table has no entry for it, but it is what the
// after touch sends unless told otherwise.
constexpr int AFTER_TOUCH_FUNCTION = 173;

int channelOf(const Assignment& a) {
    return (a.channel >= 1 && a.channel <= 16) ? a.channel : ANY_CHANNEL;
}

// The real-time byte of functions 155-158, or 0.
int realTimeStatus(int function) {
    switch (function) {
    case 155: return 0xFA;  // Start
    case 156: return 0xFB;  // Continue
    case 157: return 0xFC;  // Stop
    case 158: return 0xFF;  // System Reset
    default: return 0;
    }
}

bool isParameterController(int cc) {
    return cc == 6 || cc == 38 || (cc >= 96 && cc <= 101);
}

bool channelsMeet(int sent, int heard) {
    return sent == ANY_CHANNEL || heard == ANY_CHANNEL || sent == heard;
}

}  // namespace

MessageKey sentBy(const Assignment& a) {
    const int channel = channelOf(a);
    const int n = a.number;
    switch (a.kind) {
    case KIND_NOTE:
        return n < 128 ? MessageKey{MessageKind::Note, channel, n} : MessageKey{};
    case KIND_PROGRAM:
        // The list names programs 1-128; the program change carries 0-127.
        return (n >= 1 && n <= 128) ? MessageKey{MessageKind::Program, channel, n - 1} : MessageKey{};
    case KIND_CONTROLLER:
        break;
    default:
        return {};
    }
    if (n < 128) return {MessageKind::ControlChange, channel, n};
    if (n <= LAST_PARAMETER_FUNCTION) return {MessageKind::Parameter, channel, n};
    if (n == CHANNEL_PRESSURE_FUNCTION || n == AFTER_TOUCH_FUNCTION)
        return {MessageKind::ChannelPressure, channel, -1};
    if (n == PITCH_BEND_FUNCTION) return {MessageKind::PitchBend, channel, -1};
    if (const int status = realTimeStatus(n)) return {MessageKind::RealTime, ANY_CHANNEL, status};
    if (n < PITCH_BEND_FUNCTION) return {MessageKind::SystemExclusive, ANY_CHANNEL, n};
    return {};
}

bool sendsHeard(const MessageKey& sent, const MessageKey& heard) {
    if (sent.kind == MessageKind::None) return false;
    if (!channelsMeet(sent.channel, heard.channel)) return false;
    if (sent.kind == MessageKind::Parameter)
        return heard.kind == MessageKind::ControlChange && isParameterController(heard.number);
    if (sent.kind != heard.kind) return false;
    switch (sent.kind) {
    case MessageKind::ControlChange:
    case MessageKind::Note:
    case MessageKind::Program:
    case MessageKind::RealTime:
        return sent.number == heard.number;
    default:
        // Pitch bend, channel pressure and system exclusive carry no number to tell
        // one assignment from another.
        return true;
    }
}

std::vector<ControlLayer> allControlLayers() {
    std::vector<ControlLayer> out;
    out.reserve(FIRST_TRANSPORT * LAYER_COUNT + (CONTROL_COUNT - FIRST_TRANSPORT));
    for (int c = 0; c < CONTROL_COUNT; ++c) {
        if (isLayered(c)) {
            for (int layer = 1; layer <= LAYER_COUNT; ++layer) out.push_back({c, layer});
        } else {
            out.push_back({c, 0});
        }
    }
    return out;
}

const Assignment& assignmentAt(const DeviceSetting& setting, const ControlLayer& where) {
    return setting.at(where.control, where.layer == 0 ? 1 : where.layer);
}

std::vector<ControlLayer> controlsSending(const DeviceSetting& setting, const MessageKey& heard) {
    std::vector<ControlLayer> out;
    for (const ControlLayer& where : allControlLayers()) {
        if (sendsHeard(sentBy(assignmentAt(setting, where)), heard)) out.push_back(where);
    }
    return out;
}

}  // namespace tonarix
