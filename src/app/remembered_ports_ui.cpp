// The MIDI ports remembered from one run to the next (remembered_ports_ui.h). The file is
// read and written by the core (midi/remembered_ports.h), as tonarix-cli reads it: what it
// holds can never reach the user as a toolkit assertion.
#include "app/remembered_ports_ui.h"

#include <wx/intl.h>
#include <wx/log.h>

#include <cstdio>

#include "midi/midi_ports.h"
#include "midi/remembered_ports.h"

using namespace tonarix;

void chooseRememberedPorts() {
    const RememberedPortsFile remembered = loadRememberedPorts();
    // Damage costs the user the remembered choice only: one line, and a normal start.
    if (!remembered.problem.empty()) std::fprintf(stderr, "tonarix: %s\n", remembered.problem.c_str());
    midiPorts().chooseRemembered(remembered.ports.input, remembered.ports.output);
}

void rememberChosenPorts() {
    const FileResult saved = saveRememberedPorts(midiPorts().chosenInputName(), midiPorts().chosenOutputName());
    if (!saved)
        wxLogWarning(wxGetTranslation("The chosen MIDI ports cannot be remembered in %s."),
                     wxString::FromUTF8((rememberedPortsPath() + ": " + saved.error).c_str()));
}
