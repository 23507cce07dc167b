#include "midi/heard_message_text.h"

#include <cstdio>

#include "model/controls.h"
#include "model/name_tables.h"
#include "model/note_names.h"

namespace tonarix {

namespace {

bool hasNumber(HeardKind k) {
    switch (k) {
    case HeardKind::NoteOn:
    case HeardKind::NoteOff:
    case HeardKind::ControlChange:
    case HeardKind::Program:
    case HeardKind::PolyPressure:
    case HeardKind::SysEx: return true;
    default: return false;
    }
}

bool hasValue(const HeardMessage& m) {
    return m.value >= -8192 && !(m.kind == HeardKind::SysEx || isRealTimeKind(m.kind) || m.kind == HeardKind::Program) &&
           !(m.kind == HeardKind::SystemCommon && m.value < 0);
}

// The controls grouped by control, layers in order: {K4: 1, 2}, {S1: 3}.
template <typename Each>
void eachControl(const std::vector<ControlLayer>& where, Each each) {
    std::size_t i = 0;
    while (i < where.size()) {
        std::vector<int> layers;
        const int control = where[i].control;
        for (; i < where.size() && where[i].control == control; ++i)
            if (where[i].layer) layers.push_back(where[i].layer);
        each(control, layers);
    }
}

}  // namespace

const char* monitorKindWord(HeardKind k) {
    switch (k) {
    case HeardKind::NoteOn: return "note-on";
    case HeardKind::NoteOff: return "note-off";
    case HeardKind::ControlChange: return "cc";
    case HeardKind::Program: return "program";
    case HeardKind::PitchBend: return "pitch-bend";
    case HeardKind::ChannelPressure: return "channel-pressure";
    case HeardKind::PolyPressure: return "poly-pressure";
    case HeardKind::SysEx: return "sysex";
    case HeardKind::SystemCommon: return "system-common";
    case HeardKind::Clock: return "clock";
    case HeardKind::Start: return "start";
    case HeardKind::Continue: return "continue";
    case HeardKind::Stop: return "stop";
    case HeardKind::ActiveSensing: return "active-sensing";
    case HeardKind::Reset: return "reset";
    case HeardKind::OtherRealTime: return "real-time";
    }
    return "";
}

const char* monitorKindName(HeardKind k) {
    switch (k) {
    case HeardKind::NoteOn: return "Note on";
    case HeardKind::NoteOff: return "Note off";
    case HeardKind::ControlChange: return "CC";
    case HeardKind::Program: return "Program";
    case HeardKind::PitchBend: return "Pitch bend";
    case HeardKind::ChannelPressure: return "Channel pressure";
    case HeardKind::PolyPressure: return "Poly pressure";
    case HeardKind::SysEx: return "SysEx";
    case HeardKind::SystemCommon: return "System common";
    case HeardKind::Clock: return "Clock";
    case HeardKind::Start: return "Start";
    case HeardKind::Continue: return "Continue";
    case HeardKind::Stop: return "Stop";
    case HeardKind::ActiveSensing: return "Active sensing";
    case HeardKind::Reset: return "Reset";
    case HeardKind::OtherRealTime: return "Real time";
    }
    return "";
}

std::string controlLayersWords(const std::vector<ControlLayer>& where) {
    if (where.empty()) return "-";
    std::string out;
    for (const ControlLayer& w : where) {
        if (!out.empty()) out += ',';
        out += controlInfo(w.control).label;
        out += '/';
        out += w.layer ? std::to_string(w.layer) : std::string("-");
    }
    return out;
}

std::string monitorLine(double seconds, const HeardMessage& m, bool withControls,
                        const std::vector<ControlLayer>& controls) {
    char head[48];
    std::snprintf(head, sizeof head, "%.3f\t", seconds);
    std::string line = head;
    if (m.channel >= 1 && m.channel <= 16) {
        std::snprintf(head, sizeof head, "%02d", m.channel);
        line += head;
    } else {
        line += "--";
    }
    line += '\t';
    line += monitorKindWord(m.kind);
    line += '\t';
    line += hasNumber(m.kind) || m.kind == HeardKind::SystemCommon ? std::to_string(m.number) : std::string("-");
    line += '\t';
    line += hasValue(m) ? std::to_string(m.value) : std::string("-");
    if (withControls) {
        line += '\t';
        line += controlLayersWords(controls);
    }
    return line;
}

std::string monitorNumberText(const HeardMessage& m) {
    switch (m.kind) {
    case HeardKind::ControlChange: return functionEntry(m.number);
    case HeardKind::NoteOn:
    case HeardKind::NoteOff:
    case HeardKind::PolyPressure: return noteName(m.number);
    case HeardKind::Program: {
        const std::string& entry = programEntry(m.number + 1);
        return entry.empty() ? std::to_string(m.number) : entry;
    }
    case HeardKind::SysEx: {
        std::string out = std::to_string(m.number) + (m.number == 1 ? " byte:" : " bytes:");
        const int shown = m.number < int(SYSEX_HEAD_BYTES) ? m.number : int(SYSEX_HEAD_BYTES);
        for (int i = 0; i < shown; ++i) {
            char hex[4];
            std::snprintf(hex, sizeof hex, " %02X", m.head[static_cast<std::size_t>(i)]);
            out += hex;
        }
        if (m.number > shown) out += " \u2026";
        if (!m.complete) out += " (cut off)";
        return out;
    }
    case HeardKind::SystemCommon: {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", m.number & 0xFF);
        return hex;
    }
    default: return "";
    }
}

std::string monitorValueText(const HeardMessage& m) {
    return hasValue(m) ? std::to_string(m.value) : std::string();
}

std::string controlsText(const std::vector<ControlLayer>& where) {
    std::string out;
    eachControl(where, [&](int control, const std::vector<int>& layers) {
        if (!out.empty()) out += ", ";
        out += controlInfo(control).label;
        if (layers.empty()) return;
        out += layers.size() == 1 ? " (layer " : " (layers ";
        for (std::size_t i = 0; i < layers.size(); ++i) out += (i ? ", " : "") + std::to_string(layers[i]);
        out += ')';
    });
    return out;
}

std::string messageShortText(const HeardMessage& m) {
    switch (m.kind) {
    case HeardKind::ControlChange: return "CC " + std::to_string(m.number) + " = " + std::to_string(m.value);
    case HeardKind::NoteOn: return "Note " + noteName(m.number) + " = " + std::to_string(m.value);
    case HeardKind::NoteOff: return "Note " + noteName(m.number) + " off";
    case HeardKind::PolyPressure: return "Poly pressure " + noteName(m.number) + " = " + std::to_string(m.value);
    case HeardKind::Program: return "Program " + std::to_string(m.number + 1);
    case HeardKind::PitchBend: return "Pitch bend = " + std::to_string(m.value);
    case HeardKind::ChannelPressure: return "Channel pressure = " + std::to_string(m.value);
    case HeardKind::SysEx: return "SysEx of " + std::to_string(m.number) + " bytes";
    default: return monitorKindName(m.kind);
    }
}

}  // namespace tonarix
