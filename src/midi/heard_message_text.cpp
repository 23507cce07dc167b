/*
 * Turns a heard message, and the controls that match it, into text in two styles: untranslated
 * tab-separated fields for the command line, and translated wording for the editor. Both styles
 * ask hasValue whether there is a value to show, so a column filled in one is not blank in the
 * other. The translated side keeps its message ids in the source through N_ and looks them up late
 * with tx or fill. No state is kept between calls, so the functions can be called in any order.
 */
#include "midi/heard_message_text.h"

#include <cstdio>

#include "model/controls.h"
#include "model/message_text.h"
#include "model/name_tables.h"
#include "model/note_names.h"
#include "model/translatable.h"

namespace tonarix {

namespace {

// SystemCommon is left out on purpose of this answer: its number is a status byte, which
// monitorLine lets through with a test of its own.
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
    // Pitch bend reaches down to -8192, so anything lower is taken as no value. For system common
    // messages the limit is 0 instead: -1 counts as a value for a pitch bend but not for one of
    // those.
    return m.value >= -8192 && !(m.kind == HeardKind::SysEx || isRealTimeKind(m.kind) || m.kind == HeardKind::Program) &&
           !(m.kind == HeardKind::SystemCommon && m.value < 0);
}

// The controls grouped by control, layers in order: {K4: 1, 2}, {S1: 3}.
template <typename Each>
void eachControl(const std::vector<ControlLayer>& where, Each each) {
    // Only neighbouring entries are merged, so the caller's order matters: a control that turns up
    // again after another one gets a second call. Layer 0 means no layer and is not collected, so
    // a control without layers arrives with an empty list.
    std::size_t i = 0;
    while (i < where.size()) {
        std::vector<int> layers;
        const int control = where[i].control;
        // The inner loop moves the same index as the outer one. It takes at least the entry that
        // control was read from, so the outer loop always advances.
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
    // Reached only by a value outside the listed kinds. Without a default label, a compiler that
    // warns about switches can point out a kind that has no word yet.
    return "";
}

const char* monitorKindName(HeardKind k) {
    switch (k) {
    case HeardKind::NoteOn: return N_("Note on");
    case HeardKind::NoteOff: return N_("Note off");
    case HeardKind::ControlChange: return N_("CC");
    case HeardKind::Program: return N_("Program");
    case HeardKind::PitchBend: return N_("Pitch bend");
    case HeardKind::ChannelPressure: return N_("Channel pressure");
    case HeardKind::PolyPressure: return N_("Poly pressure");
    case HeardKind::SysEx: return N_("SysEx");
    case HeardKind::SystemCommon: return N_("System common");
    case HeardKind::Clock: return N_("Clock");
    case HeardKind::Start: return N_("Start");
    case HeardKind::Continue: return N_("Continue");
    case HeardKind::Stop: return N_("Stop");
    case HeardKind::ActiveSensing: return N_("Active sensing");
    case HeardKind::Reset: return N_("Reset");
    case HeardKind::OtherRealTime: return N_("Real time");
    }
    return "";
}

// Entries are written one by one, not grouped as in controlsText: K4 on layers 1 and 3 gives
// "K4/1,K4/3" here and "K4 (layers 1, 3)" there.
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
    // Channels count from 1 here. Any number outside 1 to 16 is written as "--", which keeps the
    // column filled for messages that belong to no channel.
    if (m.channel >= 1 && m.channel <= 16) {
        std::snprintf(head, sizeof head, "%02d", m.channel);
        line += head;
    } else {
        line += "--";
    }
    line += '\t';
    line += monitorKindWord(m.kind);
    line += '\t';
    // The number is written raw and in decimal: a program change with number 4 gives "4", while
    // messageShortText shows it as 5, and a system common status F2 gives "242".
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
        // The message counts programs from 0 and the table is asked from 1, so number 0 looks up
        // entry 1.
        const std::string& entry = programEntry(m.number + 1);
        return entry.empty() ? std::to_string(m.number) : entry;
    }
    case HeardKind::SysEx: {
        // TRANSLATORS: the bytes follow in hex.
        std::string out = fill(txn("{count} byte:", "{count} bytes:", static_cast<unsigned long>(m.number)),
                               {{"count", std::to_string(m.number)}});
        // Head is read only up to the smaller of the byte count and SYSEX_HEAD_BYTES, while the
        // text before it still gives the full count. A longer message ends in an ellipsis, and
        // "(cut off)" can follow that when it was also incomplete.
        const int shown = m.number < int(SYSEX_HEAD_BYTES) ? m.number : int(SYSEX_HEAD_BYTES);
        for (int i = 0; i < shown; ++i) {
            // Exactly enough for a space, two hex digits and the closing null.
            char hex[4];
            std::snprintf(hex, sizeof hex, " %02X", m.head[static_cast<std::size_t>(i)]);
            out += hex;
        }
        if (m.number > shown) out += " \u2026";
        if (!m.complete) out += " " + tx("(cut off)");
        return out;
    }
    case HeardKind::SystemCommon: {
        char hex[4];
        // The mask keeps the result to two digits, which the buffer is sized for.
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
    // Each call adds one control with its layers. Entries K4/1, K4/3, S1/2 arrive as two calls and
    // give "K4 (layers 1, 3), S1 (layer 2)"; the number of layers picks singular or plural.
    eachControl(where, [&](int control, const std::vector<int>& layers) {
        if (!out.empty()) out += ", ";
        if (layers.empty()) {
            out += controlInfo(control).label;
            return;
        }
        std::string numbers;
        for (std::size_t i = 0; i < layers.size(); ++i) numbers += (i ? ", " : "") + std::to_string(layers[i]);
        // TRANSLATORS: a control and its layers: "K4 (layer 2)", "K4 (layers 1, 3)".
        out += fill(txn("{control} (layer {layers})", "{control} (layers {layers})",
                        static_cast<unsigned long>(layers.size())),
                    {{"control", controlInfo(control).label}, {"layers", numbers}});
    });
    return out;
}

namespace {

// Takes an untranslated pattern, which callers mark with N_, and translates it here. The note name
// is worked out for every pattern, even for one without {note}, so noteName has to accept the
// number of a controller or a pitch bend too.
std::string heard(const char* pattern, const HeardMessage& m) {
    return fill(tx(pattern),
                {{"number", std::to_string(m.number)}, {"note", noteName(m.number)}, {"value", std::to_string(m.value)}});
}

}  // namespace

std::string messageShortText(const HeardMessage& m) {
    switch (m.kind) {
    // TRANSLATORS: what arrived, in the row under the picture: {number} and {note} name it, {value} is its value.
    case HeardKind::ControlChange: return heard(N_("CC {number} = {value}"), m);
    case HeardKind::NoteOn: return heard(N_("Note {note} = {value}"), m);
    case HeardKind::NoteOff: return heard(N_("Note {note} off"), m);
    case HeardKind::PolyPressure: return heard(N_("Poly pressure {note} = {value}"), m);
    // Does not go through heard, which would fill in the number counted from 0.
    case HeardKind::Program: return fill(tx("Program {number}"), {{"number", std::to_string(m.number + 1)}});
    case HeardKind::PitchBend: return heard(N_("Pitch bend = {value}"), m);
    case HeardKind::ChannelPressure: return heard(N_("Channel pressure = {value}"), m);
    case HeardKind::SysEx:
        return fill(txn("SysEx of {number} byte", "SysEx of {number} bytes", static_cast<unsigned long>(m.number)),
                    {{"number", std::to_string(m.number)}});
    // The remaining kinds, clock and system common among them, are shown by name alone.
    default: return tx(monitorKindName(m.kind));
    }
}

}  // namespace tonarix
