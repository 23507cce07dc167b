// The MIDI ports remembered from one run to the next (remembered_ports_ui.h), through
// the same reader and writer tonarix-cli uses.
#include "app/remembered_ports_ui.h"

#include <wx/msgdlg.h>

#include "midi/midi_ports.h"
#include "midi/output_pace.h"
#include "midi/remembered_ports.h"

using namespace tonarix;

void chooseRememberedPorts() {
    const RememberedPorts kept = readRememberedPorts(rememberedPortsPath());
    midiPorts().chooseRemembered(kept.input, kept.output);
    // The pace of each output port set in the Device dialog comes back with the ports.
    midiPorts().setRememberedPaces(readRememberedPaces(rememberedPortsPath()));
}

void rememberChosenPorts(wxWindow* parent) {
    const FileResult kept =
        rememberPortChoice(rememberedPortsPath(), {midiPorts().chosenInputName(), midiPorts().chosenOutputName()});
    if (kept) return;
    // A box of its own: its text wraps, and the whole reason is there to read.
    wxMessageDialog box(parent, wxString::FromUTF8(portsNotRememberedText(kept.error)), "Tonarix",
                        wxOK | wxICON_WARNING);
    box.ShowModal();
}
