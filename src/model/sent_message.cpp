#include "model/sent_message.h"

#include "model/message_text.h"
#include "model/name_tables.h"
#include "model/note_names.h"
#include "model/translatable.h"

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
    const auto numbered = [](const char* pattern, int n) { return fill(tx(pattern), {{"number", std::to_string(n)}}); };
    SentWords w;
    switch (key.kind) {
    case MessageKind::None: w.message = tx("nothing"); break;
    case MessageKind::ControlChange:
        w.name = entryName(functionEntry(key.number));
        // TRANSLATORS: a control change message and its controller number ("CC 74").
        w.message = numbered(N_("CC {number}"), key.number);
        break;
    case MessageKind::Note:
        w.name = noteName(key.number);
        w.message = numbered(N_("Note {number}"), key.number);
        break;
    case MessageKind::Program:
        w.name = entryName(programEntry(a.number));
        w.message = numbered(N_("Program {number}"), a.number);
        break;
    case MessageKind::Parameter:
        w.name = entryName(functionEntry(key.number));
        w.message = isRpnFunction(key.number) ? "RPN" : "NRPN";
        break;
    case MessageKind::PitchBend: w.name = "Pitch Bend"; w.message = tx("Bend"); break;
    case MessageKind::ChannelPressure:
        w.name = a.number == AFTER_TOUCH_FUNCTION ? "After Touch" : "Channel Pressure";
        w.message = tx("Pressure");
        break;
    case MessageKind::PolyPressure: w.message = tx("Poly pressure"); break;
    case MessageKind::SystemExclusive:
        w.name = entryName(functionEntry(key.number));
        w.message = "SysEx";
        break;
    case MessageKind::RealTime:
        w.name = entryName(functionEntry(a.number));
        w.message = tx("Real-time");
        break;
    }
    if (!travelsWithChannel(key.kind)) return w;
    if (a.channel >= 1 && a.channel <= 16)
        // TRANSLATORS: short for "channel" ("ch 1"): keep it as short, the sheet's slider cells are narrow.
        w.channel = numbered(N_("ch {number}"), a.channel);
    else if (a.channel == CHANNEL_NONE)
        // TRANSLATORS: short for "the keyboard's channel": keep it as short, the sheet's cells are narrow.
        w.channel = tx("kbd ch");
    else
        // TRANSLATORS: a channel byte that is no MIDI channel (from a damaged file).
        w.channel = numbered(N_("ch {number}?"), a.channel);
    return w;
}

std::string sentPhrase(const Assignment& a) {
    const SentWords w = sentWords(a);
    const MessageKey key = sentBy(a);
    std::string phrase;
    switch (key.kind) {
    case MessageKind::ControlChange:
    case MessageKind::Program:
        // TRANSLATORS: "CC 74 (Brightness)", "Program 1 (GrandPno)".
        phrase = fill(tx("{message} ({name})"), {{"message", w.message}, {"name", w.name}});
        break;
    case MessageKind::Note:
        // TRANSLATORS: a note by name and number, inside a sentence: "note C3 (60)".
        phrase = fill(tx("note {name} ({number})"), {{"name", w.name}, {"number", std::to_string(key.number)}});
        break;
    case MessageKind::Parameter: phrase = w.message + " " + w.name; break;
    case MessageKind::SystemExclusive: phrase = fill(tx("{name} (SysEx)"), {{"name", w.name}}); break;
    case MessageKind::RealTime: phrase = fill(tx("{name} (real-time)"), {{"name", w.name}}); break;
    case MessageKind::None: phrase = tx("nothing"); break;
    default: phrase = w.name; break;
    }
    if (!travelsWithChannel(key.kind)) return phrase;
    if (a.channel == CHANNEL_NONE)
        // TRANSLATORS: {message} is what a control sends, as "CC 74 (Brightness)".
        return fill(tx("{message} on the keyboard's channel"), {{"message", phrase}});
    // TRANSLATORS: {message} is what a control sends, as "CC 74 (Brightness)"; {channel} "ch 1".
    return fill(tx("{message} on {channel}"), {{"message", phrase}, {"channel", w.channel}});
}

}  // namespace tonarix
