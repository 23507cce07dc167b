// tonarix-cli commands of the MIDI layer.
#include <ostream>

#include "cli/cli.h"
#include "midi/midi_ports.h"
#include "midi/remembered_ports.h"

namespace tonarix {

namespace {

// The port remembered from the editor's Device dialog is marked; one that is not there
// is named below the list.
void printList(std::ostream& out, const char* title, const std::vector<std::string>& names,
               const DeviceTable& ids, const std::string& remembered) {
    out << title << "\n";
    if (names.empty()) out << "  none found\n";
    bool found = false;
    for (size_t i = 0; i < names.size(); ++i) {
        out << "  " << i << "  \"" << names[i] << "\"  (device id " << ids[i] << ")";
        if (!remembered.empty() && names[i] == remembered && !found) {
            out << "  [remembered]";
            found = true;
        }
        out << "\n";
    }
    if (!remembered.empty() && !found) out << "  [remembered] \"" << remembered << "\" is not connected\n";
}

}  // namespace

// Lists the devices exactly as the device dialog builds its lists, so that a user whose
// interface does not appear there can see what the MIDI library reports.
int cliDevices(const std::vector<std::string>& args, CliContext& ctx) {
    if (!args.empty()) {
        ctx.err << "tonarix-cli devices: takes no arguments\n";
        return CLI_USAGE;
    }
    std::unique_ptr<MidiDriver> driver = ctx.makeDriver();
    StreamMidiNotifier notifier(ctx.err);
    MidiPorts ports(*driver, notifier);
    ports.resetDeviceTables(DEVICE_NONE);
    std::vector<std::string> inputs, outputs;
    ports.enumerateDevices(inputs, outputs);

    ctx.out << "List position, name and device id, as the \"Set device\" dialog lists them.\n";
    const RememberedPorts remembered = readRememberedPorts(rememberedPortsPath());
    printList(ctx.out, "MIDI inputs (Midi In):", inputs, ports.inputDeviceIds(), remembered.input);
    printList(ctx.out, "MIDI outputs (Midi Out):", outputs, ports.outputDeviceIds(), remembered.output);
    if (!remembered.input.empty() || !remembered.output.empty())
        ctx.out << "[remembered]: the port chosen last with Device in the editor; commands use it when --in or "
                   "--out is left out.\n";
    if (inputs.empty() && outputs.empty()) {
        ctx.out << "No MIDI device was found. Connect the instrument's MIDI interface and try again.\n";
        // Said once, in place of the lines ALSA would print itself.
        const std::string why = driver->unavailableReason();
        if (!why.empty())
            ctx.err << "tonarix-cli devices: " << why
                    << ": the system offers no MIDI ports (is the ALSA sequencer available? the snd-seq module, "
                       "/dev/snd/seq)\n";
    }
    return CLI_OK;
}

}  // namespace tonarix
