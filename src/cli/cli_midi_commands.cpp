// tonarix-cli commands of the MIDI layer.
#include <ostream>

#include "cli/cli.h"
#include "cli/cli_ports.h"
#include "midi/midi_ports.h"
#include "midi/remembered_ports.h"
#include "model/message_text.h"
#include "model/quoted_text.h"

namespace tonarix {

namespace {

struct PortLine {
    const char* direction;  // "in", "out"
    long position;          // -1: the remembered port, not connected
    std::string name;
    bool remembered;
};

// The ports in list order, the remembered one marked (only its first instance, which is
// the one the commands take); a remembered port that is not there comes last.
std::vector<PortLine> portLines(const char* direction, const std::vector<std::string>& names,
                                const std::string& remembered) {
    std::vector<PortLine> lines;
    bool found = false;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const bool mark = !found && !remembered.empty() && names[i] == remembered;
        found = found || mark;
        lines.push_back({direction, static_cast<long>(i), names[i], mark});
    }
    if (!remembered.empty() && !found) lines.push_back({direction, -1, remembered, true});
    return lines;
}

// The human listing, in the user's language (the tsv and json lines are for scripts and
// stay as they are in every language).
void printHuman(std::ostream& out, const std::string& title, const std::vector<PortLine>& lines) {
    // TRANSLATORS: the mark of the port chosen last with Device in the editor, in "tonarix-cli devices".
    const std::string mark = tx("[remembered]");
    out << title << "\n";
    if (lines.empty() || (lines.size() == 1 && lines[0].position < 0))
        out << "  " << tx("none found") << "\n";
    for (const PortLine& l : lines) {
        if (l.position < 0) {
            out << "  "
                << fill(tx("{mark} {name} is not connected"), {{"mark", mark}, {"name", quotedText(l.name)}})
                << "\n";
            continue;
        }
        out << "  " << l.position << "  " << quotedText(l.name)
            << (l.remembered ? "  " + mark : std::string()) << "\n";
    }
}

// Tab-separated, one port a line; a tab, line end or backslash in a name is escaped
// (\t, \n, \\), so that every line has its four fields.
std::string tsvField(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\\': out += "\\\\"; break;
            default: out += c;
        }
    }
    return out;
}

std::string jsonString(const std::string& text) {
    static const char hex[] = "0123456789abcdef";
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 15];
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

}  // namespace

// Lists the devices exactly as the device dialog builds its lists, so that a user whose
// interface does not appear there can see what the MIDI library reports.
int cliDevices(const CliCall& call, CliContext& ctx) {
    const std::string* format = call.args.value("--format");
    const std::string chosen = format ? *format : "human";
    if (chosen != "human" && chosen != "tsv" && chosen != "json")
        return call.usageError(
            ctx, fill(tx("--format takes human, tsv or json, not {value}"), {{"value", quotedText(chosen)}}));

    std::unique_ptr<MidiDriver> driver = ctx.makeDriver();
    StreamMidiNotifier notifier(ctx.err);
    MidiPorts ports(*driver, notifier);
    ports.resetDeviceTables(DEVICE_NONE);
    std::vector<std::string> inputs, outputs;
    ports.enumerateDevices(inputs, outputs);

    const RememberedPorts remembered = rememberedPortsFor(call, ctx);
    std::vector<PortLine> in = portLines("in", inputs, remembered.input);
    const std::vector<PortLine> out = portLines("out", outputs, remembered.output);

    if (chosen == "human") {
        // TRANSLATORS: "Midi In" and "Midi Out" are the device dialog's labels.
        printHuman(ctx.out, tx("MIDI inputs (Midi In), by list position:"), in);
        printHuman(ctx.out, tx("MIDI outputs (Midi Out), by list position:"), out);
        if (!remembered.input.empty() || !remembered.output.empty())
            ctx.out << fill(
                tx("The positions and names are what --in and --out take; {mark}: the port chosen last with "
                   "Device in the editor, which they take when left out."),
                {{"mark", tx("[remembered]")}});
        else
            ctx.out << tx("The positions and names are what --in and --out take.");
        ctx.out << "\n";
        if (inputs.empty() && outputs.empty())
            ctx.out << tx("No MIDI device was found. Connect the instrument's MIDI interface and try again.")
                    << "\n";
    } else {
        in.insert(in.end(), out.begin(), out.end());
        if (chosen == "json") ctx.out << "[";
        for (std::size_t i = 0; i < in.size(); ++i) {
            const PortLine& l = in[i];
            if (chosen == "tsv") {
                ctx.out << l.direction << "\t" << (l.position < 0 ? std::string("-") : std::to_string(l.position)) << "\t"
                        << tsvField(l.name) << "\t" << (l.remembered ? "remembered" : "") << "\n";
            } else {
                ctx.out << (i ? ",\n " : "\n ") << "{\"direction\": \"" << l.direction << "\", \"position\": "
                        << (l.position < 0 ? std::string("null") : std::to_string(l.position))
                        << ", \"name\": " << jsonString(l.name) << ", \"remembered\": " << (l.remembered ? "true" : "false")
                        << "}";
            }
        }
        if (chosen == "json") ctx.out << (in.empty() ? "]\n" : "\n]\n");
    }
    if (inputs.empty() && outputs.empty()) {
        // Said once, in place of the lines ALSA would print itself.
        const std::string why = driver->unavailableReason();
        if (!why.empty())
            ctx.err << call.prefix()
                    << fill(tx("{reason}: the system offers no MIDI ports (is the ALSA sequencer available? "
                               "the snd-seq "
                               "module, /dev/snd/seq)"),
                            {{"reason", why}})
                    << "\n";
    }
    return CLI_OK;
}

}  // namespace tonarix
