#include "model/sent_message.h"

#include "model/name_tables.h"
#include "model/note_names.h"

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
    return SentMessages(setting).controlsSending(heard);
}

SentMessages::SentMessages(const DeviceSetting& setting) {
    for (const ControlLayer& where : allControlLayers()) sent_.emplace_back(where, sentBy(assignmentAt(setting, where)));
}

std::vector<ControlLayer> SentMessages::controlsSending(const MessageKey& heard) const {
    std::vector<ControlLayer> out;
    for (const auto& [where, sent] : sent_)
        if (sendsHeard(sent, heard)) out.push_back(where);
    return out;
}

namespace {

// The table entries without their three digits and trailing spaces.
std::string entryName(const std::string& entry) {
    std::string name = entry.size() > 4 ? entry.substr(4) : std::string();
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

bool travelsWithChannel(MessageKind kind) {
    return kind != MessageKind::SystemExclusive && kind != MessageKind::RealTime && kind != MessageKind::None;
}

// The RPN functions (pitch-bend sensitivity, tunings, the free RPN); the others of
// 128-145 are NRPNs.
bool isRpnFunction(int n) { return n <= 130 || n == 144; }

}  // namespace

SentWords sentWords(const Assignment& a) {
    const MessageKey key = sentBy(a);
    SentWords w;
    switch (key.kind) {
    case MessageKind::None: w.message = "nothing"; break;
    case MessageKind::ControlChange:
        w.name = entryName(functionEntry(key.number));
        w.message = "CC " + std::to_string(key.number);
        break;
    case MessageKind::Note:
        w.name = noteName(key.number);
        w.message = "Note " + std::to_string(key.number);
        break;
    case MessageKind::Program:
        w.name = entryName(programEntry(a.number));
        w.message = "Program " + std::to_string(a.number);
        break;
    case MessageKind::Parameter:
        w.name = entryName(functionEntry(key.number));
        w.message = isRpnFunction(key.number) ? "RPN" : "NRPN";
        break;
    case MessageKind::PitchBend: w.name = "Pitch Bend"; w.message = "Bend"; break;
    case MessageKind::ChannelPressure:
        w.name = a.number == AFTER_TOUCH_FUNCTION ? "After Touch" : "Channel Pressure";
        w.message = "Pressure";
        break;
    case MessageKind::PolyPressure: w.message = "Poly pressure"; break;
    case MessageKind::SystemExclusive:
        w.name = entryName(functionEntry(key.number));
        w.message = "SysEx";
        break;
    case MessageKind::RealTime:
        w.name = entryName(functionEntry(a.number));
        w.message = "Real-time";
        break;
    }
    if (!travelsWithChannel(key.kind)) return w;
    if (a.channel >= 1 && a.channel <= 16)
        w.channel = "ch " + std::to_string(a.channel);
    else if (a.channel == CHANNEL_NONE)
        w.channel = "kbd ch";
    else
        w.channel = "ch " + std::to_string(a.channel) + "?";
    return w;
}

std::string sentPhrase(const Assignment& a) {
    const SentWords w = sentWords(a);
    std::string phrase;
    switch (sentBy(a).kind) {
    case MessageKind::ControlChange:
    case MessageKind::Program: phrase = w.message + " (" + w.name + ")"; break;
    case MessageKind::Note: phrase = "note " + w.name + " (" + w.message.substr(5) + ")"; break;
    case MessageKind::Parameter: phrase = w.message + " " + w.name; break;
    case MessageKind::SystemExclusive: phrase = w.name + " (SysEx)"; break;
    case MessageKind::RealTime: phrase = w.name + " (real-time)"; break;
    case MessageKind::None: phrase = "nothing"; break;
    default: phrase = w.name; break;
    }
    if (w.channel == "kbd ch")
        phrase += " on the keyboard's channel";
    else if (!w.channel.empty())
        phrase += " on " + w.channel;
    return phrase;
}

}  // namespace tonarix
