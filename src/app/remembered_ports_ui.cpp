// The MIDI ports remembered from one run to the next (remembered_ports_ui.h), through
// the same reader and writer tonarix-cli uses (midi/remembered_ports.h): what the file
// holds can never reach the user as a toolkit assertion.
#include "app/remembered_ports_ui.h"

#include <wx/msgdlg.h>

#include <cstdio>

#include "midi/midi_ports.h"
#include "midi/output_pace.h"
#include "midi/remembered_ports.h"

using namespace tonarix;

void chooseRememberedPorts() {
    const RememberedPortsFile remembered = loadRememberedPorts();
    // Damage costs the user the remembered choice only: one line, and a normal start.
    if (!remembered.problem.empty()) std::fprintf(stderr, "tonarix: %s\n", remembered.problem.c_str());
    midiPorts().chooseRemembered(remembered.ports.input, remembered.ports.output);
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
