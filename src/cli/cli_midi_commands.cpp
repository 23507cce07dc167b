// tonarix-cli commands of the MIDI layer.
#include <ostream>

#include "cli/cli.h"
#include "midi/midi_ports.h"

namespace tonarix {

namespace {

void printList(std::ostream& out, const char* title, const std::vector<std::string>& names,
               const DeviceTable& ids) {
    out << title << "\n";
    if (names.empty()) out << "  none found\n";
    for (size_t i = 0; i < names.size(); ++i)
        out << "  " << i << "  \"" << names[i] << "\"  (device id " << ids[i] << ")\n";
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
    printList(ctx.out, "MIDI inputs (Midi In):", inputs, ports.inputDeviceIds());
    printList(ctx.out, "MIDI outputs (Midi Out):", outputs, ports.outputDeviceIds());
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
