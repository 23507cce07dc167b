#include "midi/set_device_ui.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include <algorithm>

using tonarix::DEVICE_NONE;
using tonarix::DeviceCounts;
using tonarix::DeviceSelections;

namespace {
// The lists' width as created, the least they take.
constexpr int LIST_WIDTH = 170;
}  // namespace

// Run-time creation by class name uses the default constructor, which sets only ports_; such an
// object still needs a call to Create before it has a window.
wxIMPLEMENT_DYNAMIC_CLASS(SetDevice, wxDialog);

// wxID_CANCEL has no entry, so wxDialog's own handling closes the dialog and the two copies are
// dropped with it.
wxBEGIN_EVENT_TABLE(SetDevice, wxDialog)
    EVT_COMBOBOX(SetDevice::ID_MIDI_IN_COMBO, SetDevice::OnMidiInComboSelected)
    EVT_COMBOBOX(SetDevice::ID_MIDI_OUT_COMBO, SetDevice::OnMidiOutComboSelected)
    EVT_BUTTON(SetDevice::ID_REFRESH_BUTTON, SetDevice::OnRefreshButtonClick)
    EVT_BUTTON(wxID_OK, SetDevice::OnOkClick)
wxEND_EVENT_TABLE()

SetDevice::SetDevice() : ports_(&tonarix::midiPorts()) {}

SetDevice::SetDevice(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                     const wxSize& size, long style)
    : ports_(&tonarix::midiPorts()) {
    // Create reads the selections through ports_, so the initialiser list must have set it by now.
    Create(parent, id, caption, pos, size, style);
}

// Only the address of ports is kept, so it must outlive the dialog.
SetDevice::SetDevice(wxWindow* parent, tonarix::MidiPorts& ports, wxWindowID id, const wxString& caption,
                     const wxPoint& pos, const wxSize& size, long style)
    : ports_(&ports) {
    Create(parent, id, caption, pos, size, style);
}

bool SetDevice::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                       const wxSize& size, long style) {
    // Command events that the handlers skip stop at the dialog instead of climbing on to its
    // parent window.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    if (!wxDialog::Create(parent, id, caption, pos, size, style, wxT("dialog"))) return false;
    CreateControls();
    // Fits the dialog to its controls and makes that its smallest size, so the size passed in does
    // not last. Centring follows because it needs the fitted size.
    if (GetSizer()) GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);

    // The dialog shows the current choice on lists built afresh.
    const DeviceSelections current = ports_->getSelections();
    chosenInput = current.input;
    chosenOutput = current.output;
    // Resetting before the refill leaves no earlier device id at a position past the new lists,
    // unlike Refresh.
    ports_->resetDeviceTables(DEVICE_NONE);
    const DeviceCounts counts = fillLists();
    // A stored position past the lists shows no selection; the copy keeps it for OK.
    if (chosenOutput >= 0 && chosenOutput < counts.outputs) midiOutCombo->SetSelection(chosenOutput);
    // With a stored input of 3 and two inputs listed, 3 < 2 fails: the list shows nothing
    // selected, chosenInput stays 3, and OK without a new pick hands 3 back.
    if (chosenInput >= 0 && chosenInput < counts.inputs) midiInCombo->SetSelection(chosenInput);
    return true;
}

void SetDevice::CreateControls() {
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    top->Add(row, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    auto* box = new wxStaticBox(this, wxID_ANY, wxGetTranslation(wxT("Device settings")));
    auto* boxSizer = new wxStaticBoxSizer(box, wxHORIZONTAL);
    row->Add(boxSizer, 0, wxLEFT | wxRIGHT, 7);

    auto* inColumn = new wxBoxSizer(wxVERTICAL);
    boxSizer->Add(inColumn, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 5);
    auto* inLabel = new wxStaticText(box, wxID_STATIC,
                                     wxGetTranslation(wxT("Midi In                          ")));
    inColumn->Add(inLabel, 0, wxALIGN_LEFT | wxLEFT | wxBOTTOM, 5);
    midiInCombo = new wxComboBox(box, ID_MIDI_IN_COMBO, wxEmptyString, wxDefaultPosition, wxSize(LIST_WIDTH, -1), 0,
                                 nullptr, wxCB_DROPDOWN);
    inColumn->Add(midiInCombo, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxBOTTOM, 5);

    auto* line = new wxStaticLine(box, wxID_STATIC, wxDefaultPosition, wxSize(1, 62), wxLI_VERTICAL);
    boxSizer->Add(line, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);

    auto* outColumn = new wxBoxSizer(wxVERTICAL);
    boxSizer->Add(outColumn, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 5);
    auto* outLabel = new wxStaticText(box, wxID_STATIC,
                                      wxGetTranslation(wxT("Midi Out                       ")));
    outColumn->Add(outLabel, 0, wxALIGN_LEFT | wxLEFT | wxBOTTOM, 5);
    midiOutCombo = new wxComboBox(box, ID_MIDI_OUT_COMBO, wxEmptyString, wxDefaultPosition, wxSize(LIST_WIDTH, -1),
                                  0, nullptr, wxCB_DROPDOWN);
    outColumn->Add(midiOutCombo, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxBOTTOM, 5);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    top->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxTOP, 4);
    auto* refresh = new wxButton(this, ID_REFRESH_BUTTON, wxGetTranslation(wxT("Refresh")), wxDefaultPosition,
                                 wxSize(70, -1), 0);
    refresh->SetDefault();
    buttons->Add(refresh, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 2);
    buttons->Add(5, 5, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 10);
    auto* ok = new wxButton(this, wxID_OK, wxGetTranslation(wxT("&OK")), wxDefaultPosition, wxSize(70, -1), 0);
    buttons->Add(ok, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 2);
    buttons->Add(5, 5, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 10);
    auto* cancel = new wxButton(this, wxID_CANCEL, wxGetTranslation(wxT("&Cancel")), wxDefaultPosition,
                                wxSize(70, -1), 0);
    cancel->SetDefault();
    buttons->Add(cancel, 0, wxALIGN_CENTER_VERTICAL, 2);
    refresh->SetToolTip(wxGetTranslation(wxT("Look for connected MIDI ports again")));
    ok->SetToolTip(wxGetTranslation(wxT("Use the chosen ports; they are chosen again at the next start")));
    cancel->SetToolTip(wxGetTranslation(wxT("Keep the ports as they were")));

    noPortsNote = new wxStaticText(this, wxID_STATIC, wxEmptyString);
    noPortsNote->Hide();
    top->Add(noPortsNote, 0, wxGROW | wxLEFT | wxRIGHT | wxTOP, 10);

    top->Add(5, 5, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxTOP, 5);
}

tonarix::DeviceCounts SetDevice::fillLists() {
    midiInCombo->Clear();
    midiOutCombo->Clear();
    std::vector<std::string> inputs, outputs;
    const DeviceCounts counts = ports_->enumerateDevices(inputs, outputs);
    // Both lists as wide as the longest name either holds needs ("Midi Through Port-0"
    // and longer), never narrower than created, and together within the screen.
    int widest = 0;
    for (const auto* names : {&inputs, &outputs})
        for (const auto& name : *names) widest = std::max(widest, midiInCombo->GetTextExtent(wxString::FromUTF8(name)).x);
    const int screenShare = wxGetDisplaySize().x / 3;
    // Two characters to spare: before the dialog is first shown the toolkit measures
    // the list's frame a little narrower than it draws it.
    const int needed = midiInCombo->GetSizeFromTextSize(widest + 2 * midiInCombo->GetCharWidth()).x;
    const int width = std::max(LIST_WIDTH, std::min(needed, screenShare));
    for (wxComboBox* list : {midiInCombo, midiOutCombo}) list->SetMinSize(wxSize(width, -1));
    for (const auto& name : inputs) midiInCombo->Append(wxString::FromUTF8(name.c_str()));
    for (const auto& name : outputs) midiOutCombo->Append(wxString::FromUTF8(name.c_str()));
    // Two empty lists alone leave the user guessing. The note breaks into lines as wide
    // as the lists above it (the first row of the dialog), measured before the note
    // counts: its unbroken line would make the dialog as wide as the screen.
    const bool none = counts.inputs == 0 && counts.outputs == 0;
    noPortsNote->SetLabel(
        none ? wxString::FromUTF8(tonarix::noMidiPortsText(ports_->driver().unavailableReason()).c_str()) : wxString());
    noPortsNote->Show(none);
    if (none) noPortsNote->Wrap(GetSizer()->GetItem(static_cast<std::size_t>(0))->CalcMin().x - 20);
    GetSizer()->SetSizeHints(this);
    Layout();
    return counts;
}

void SetDevice::OnMidiInComboSelected(wxCommandEvent& event) {
    event.Skip();
    // Only a pick by the user arrives here. SetSelection called from code sends no event, which is
    // why Create and Refresh set the copies themselves.
    chosenInput = midiInCombo->GetSelection();
}

void SetDevice::OnMidiOutComboSelected(wxCommandEvent& event) {
    event.Skip();
    chosenOutput = midiOutCombo->GetSelection();
}

void SetDevice::OnRefreshButtonClick(wxCommandEvent& event) {
    event.Skip();
    // The earlier choice is given up for the first entry of each list. A list that comes back
    // empty shows no selection, but its copy is still 0.
    chosenInput = 0;
    chosenOutput = 0;
    // PortMidi collects its device list when it is initialised, so the restart must precede
    // fillLists for newly plugged devices to appear.
    ports_->restartPortMidi();
    // The tables are not reset: positions past the new lists keep their previous ids.
    const DeviceCounts counts = fillLists();
    if (counts.outputs > 0) midiOutCombo->SetSelection(0);
    if (counts.inputs > 0) midiInCombo->SetSelection(0);
}

void SetDevice::OnOkClick(wxCommandEvent& event) {
    // Must happen before the skipped event ends the dialog, so that the opener finds the new
    // choice in place when it sees wxID_OK.
    ports_->setSelections(chosenInput, chosenOutput);
    // The dialog's standard handling then ends it with wxID_OK.
    event.Skip();
}
