#include "app/set_device_ui.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include <algorithm>

#include "midi/interface_test.h"
#include "midi/output_pace.h"
#include "midi/remembered_ports.h"
#include "widgets/fit_text_ui.h"
#include "widgets/gtk_runtime_ui.h"

using tonarix::DEVICE_NONE;
using tonarix::DeviceCounts;
using tonarix::DeviceSelections;

namespace {
// The lists' width as created, the least they take.
constexpr int LIST_WIDTH = 170;
}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(SetDevice, wxDialog);

wxBEGIN_EVENT_TABLE(SetDevice, wxDialog)
    EVT_COMBOBOX(SetDevice::ID_MIDI_IN_COMBO, SetDevice::OnMidiInComboSelected)
    EVT_COMBOBOX(SetDevice::ID_MIDI_OUT_COMBO, SetDevice::OnMidiOutComboSelected)
    EVT_BUTTON(SetDevice::ID_REFRESH_BUTTON, SetDevice::OnRefreshButtonClick)
    EVT_BUTTON(wxID_OK, SetDevice::OnOkClick)
    EVT_BUTTON(SetDevice::ID_TEST_BUTTON, SetDevice::OnTestClick)
wxEND_EVENT_TABLE()

SetDevice::SetDevice() : ports_(&tonarix::midiPorts()) {}

SetDevice::SetDevice(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                     const wxSize& size, long style)
    : ports_(&tonarix::midiPorts()) {
    Create(parent, id, caption, pos, size, style);
}

SetDevice::SetDevice(wxWindow* parent, tonarix::MidiPorts& ports, wxWindowID id, const wxString& caption,
                     const wxPoint& pos, const wxSize& size, long style)
    : ports_(&ports) {
    Create(parent, id, caption, pos, size, style);
}

bool SetDevice::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                       const wxSize& size, long style) {
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    if (!wxDialog::Create(parent, id, caption, pos, size, style, wxT("dialog"))) return false;
    CreateControls();
    // The sizes given above are the least: at a large font the buttons and labels grow
    // to their texts.
    tonarix::growLabelledControls(this, tonarix::UnsizedButtons::KeepToolkitWidth);
    if (GetSizer()) GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);

    // The dialog shows the current choice on lists built afresh.
    const DeviceSelections current = ports_->getSelections();
    chosenInput = current.input;
    chosenOutput = current.output;
    // The ports meant, also one remembered or chosen that is not connected now.
    const auto meant = [&](tonarix::PortSide side, const std::string& chosen) {
        return chosen.empty() ? ports_->missingPortName(side) : chosen;
    };
    wantedInput_ = meant(tonarix::PortSide::Input, ports_->chosenInputName());
    wantedOutput_ = meant(tonarix::PortSide::Output, ports_->chosenOutputName());
    ports_->resetDeviceTables(DEVICE_NONE);
    // Ports announced since the library last listed them are listed afresh.
    if (ports_->portsMayHaveChanged()) ports_->restartPortMidi();
    const DeviceCounts counts = fillLists();
    // A stored position past the lists shows no selection; the copy keeps it for OK.
    if (chosenOutput >= 0 && chosenOutput < counts.outputs) midiOutCombo->SetSelection(chosenOutput);
    if (chosenInput >= 0 && chosenInput < counts.inputs) midiInCombo->SetSelection(chosenInput);
    // Nothing chosen yet: the ports shown are the ones meant.
    if (wantedInput_.empty() && midiInCombo->GetSelection() != wxNOT_FOUND)
        wantedInput_ = midiInCombo->GetStringSelection().utf8_string();
    if (wantedOutput_.empty() && midiOutCombo->GetSelection() != wxNOT_FOUND)
        wantedOutput_ = midiOutCombo->GetStringSelection().utf8_string();
    showWanted();
    showPaceOf(wantedOutput_);

    watch_.SetOwner(this);
    Bind(wxEVT_TIMER, &SetDevice::onWatchTimer, this, watch_.GetId());
    watch_.Start(static_cast<int>(PORT_WATCH_INTERVAL.count()));
    return true;
}

void SetDevice::onWatchTimer(wxTimerEvent&) { followPorts(); }

void SetDevice::followPorts() {
    if (testing_ || !ports_->portsMayHaveChanged()) return;
    // What the user has picked since is what the lists must keep.
    if (midiInCombo->GetSelection() != wxNOT_FOUND) wantedInput_ = midiInCombo->GetStringSelection().utf8_string();
    if (midiOutCombo->GetSelection() != wxNOT_FOUND) wantedOutput_ = midiOutCombo->GetStringSelection().utf8_string();
    if (!ports_->rescan()) return;
    fillLists();
    showWanted();
}

void SetDevice::showWanted() {
    wxString note;
    const auto follow = [&](wxComboBox* combo, const std::vector<std::string>& names, const std::string& wanted,
                            int32_t& chosen, const wxString& gone) {
        if (wanted.empty()) return;
        const auto it = std::find(names.begin(), names.end(), wanted);
        if (it != names.end()) {
            // Where the port is now (a port that came or went before it moved it).
            const bool same = chosen >= 0 && static_cast<size_t>(chosen) < names.size() &&
                              names[static_cast<size_t>(chosen)] == wanted;
            if (!same) chosen = static_cast<int32_t>(it - names.begin());
            combo->SetSelection(chosen);
            return;
        }
        combo->SetSelection(wxNOT_FOUND);
        if (!note.empty()) note += wxT("\n");
        note += wxString::Format(gone, wxString::FromUTF8(wanted.c_str()));
    };
    follow(midiInCombo, ports_->inputNames(), wantedInput_, chosenInput,
           _("The Midi In \"%s\" is not connected (it went away). Plug it in again: the list follows it."));
    follow(midiOutCombo, ports_->outputNames(), wantedOutput_, chosenOutput,
           _("The Midi Out \"%s\" is not connected (it went away). Plug it in again: the list follows it."));
    if (note == portsNote->GetLabel() && portsNote->IsShown() == !note.empty()) return;
    showNote(portsNote, note);
}

void SetDevice::showNote(wxStaticText* note, const wxString& text) {
    note->SetLabel(text);
    note->Show(!text.empty());
    // Broken into lines as wide as the lists above it (the first row of the dialog),
    // measured before the note counts: its unbroken line would widen the dialog.
    if (!text.empty()) note->Wrap(GetSizer()->GetItem(static_cast<std::size_t>(0))->CalcMin().x - 20);
    // As high as its lines now (the size it had when empty is no floor).
    note->SetMinSize(wxDefaultSize);
    note->InvalidateBestSize();
    GetSizer()->SetSizeHints(this);
    Layout();
}

void SetDevice::showPaceOf(const std::string& outputName) {
    const tonarix::OutputPace pace = ports_->paceFor(outputName);
    pieceSpin->SetValue(static_cast<int>(pace.pieceBytes));
    pauseSpin->SetValue(static_cast<int>(pace.pause.count()));
}

tonarix::OutputPace SetDevice::shownPace() const {
    tonarix::OutputPace pace;
    pace.pieceBytes = static_cast<size_t>(std::max(0, pieceSpin->GetValue()));
    pace.pause = std::chrono::milliseconds(pace.pieceBytes == 0 ? 0 : std::max(0, pauseSpin->GetValue()));
    return pace;
}

void SetDevice::CreateControls() {
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    top->Add(row, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    auto* box = new wxStaticBox(this, wxID_ANY, _("Device settings"));
    auto* boxSizer = new wxStaticBoxSizer(box, wxHORIZONTAL);
    row->Add(boxSizer, 0, wxLEFT | wxRIGHT, 7);

    auto* inColumn = new wxBoxSizer(wxVERTICAL);
    boxSizer->Add(inColumn, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 5);
    auto* inLabel = new wxStaticText(box, wxID_STATIC,
                                     _("Midi In                          "));
    inColumn->Add(inLabel, 0, wxALIGN_LEFT | wxLEFT | wxBOTTOM, 5);
    midiInCombo = new wxComboBox(box, ID_MIDI_IN_COMBO, wxEmptyString, wxDefaultPosition, wxSize(LIST_WIDTH, -1), 0,
                                 nullptr, wxCB_DROPDOWN);
    inColumn->Add(midiInCombo, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxBOTTOM, 5);

    auto* line = new wxStaticLine(box, wxID_STATIC, wxDefaultPosition, wxSize(1, 62), wxLI_VERTICAL);
    boxSizer->Add(line, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);

    auto* outColumn = new wxBoxSizer(wxVERTICAL);
    boxSizer->Add(outColumn, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 5);
    auto* outLabel = new wxStaticText(box, wxID_STATIC,
                                      _("Midi Out                       "));
    outColumn->Add(outLabel, 0, wxALIGN_LEFT | wxLEFT | wxBOTTOM, 5);
    midiOutCombo = new wxComboBox(box, ID_MIDI_OUT_COMBO, wxEmptyString, wxDefaultPosition, wxSize(LIST_WIDTH, -1),
                                  0, nullptr, wxCB_DROPDOWN);
    outColumn->Add(midiOutCombo, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxBOTTOM, 5);

    // Advanced: the output's pace, for an interface that drops SysEx sent faster than it
    // forwards it.
    auto* advanced = new wxStaticBox(this, wxID_ANY, _("Advanced: pace of Midi Out"));
    auto* advancedSizer = new wxStaticBoxSizer(advanced, wxVERTICAL);
    top->Add(advancedSizer, 0, wxGROW | wxLEFT | wxRIGHT | wxTOP, 12);
    auto* paceGrid = new wxFlexGridSizer(2, 2, 4, 8);
    advancedSizer->Add(paceGrid, 0, wxALL, 4);
    const wxString pieceText = _("Largest piece (bytes, 0: whole)");
    const wxString pauseText = _("Pause between pieces (ms)");
    paceGrid->Add(new wxStaticText(advanced, wxID_STATIC, pieceText), 0, wxALIGN_CENTER_VERTICAL);
    pieceSpin = new wxSpinCtrl(advanced, ID_PIECE_SPIN, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                               wxSP_ARROW_KEYS, 0, static_cast<int>(tonarix::MAX_PIECE_BYTES), 0);
    paceGrid->Add(pieceSpin, 0);
    paceGrid->Add(new wxStaticText(advanced, wxID_STATIC, pauseText), 0, wxALIGN_CENTER_VERTICAL);
    pauseSpin = new wxSpinCtrl(advanced, ID_PAUSE_SPIN, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                               wxSP_ARROW_KEYS, 0, static_cast<int>(tonarix::MAX_PIECE_PAUSE_MS), 0);
    paceGrid->Add(pauseSpin, 0);
    testButton = new wxButton(advanced, ID_TEST_BUTTON, _("Test interface"));
    testButton->SetToolTip(wxGetTranslation(
        wxT("With the Midi Out looped back to the Midi In (a cable, or a loopback port), sends a test message in "
            "this pace and tells what came back")));
    advancedSizer->Add(testButton, 0, wxALL, 4);

    portsNote = new wxStaticText(this, wxID_STATIC, wxEmptyString);
    portsNote->Hide();
    top->Add(portsNote, 0, wxGROW | wxLEFT | wxRIGHT | wxTOP, 10);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    top->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxTOP, 4);
    auto* refresh = new wxButton(this, ID_REFRESH_BUTTON, _("Refresh"), wxDefaultPosition,
                                 wxSize(70, -1), 0);
    refresh->SetDefault();
    buttons->Add(refresh, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 2);
    buttons->Add(5, 5, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 10);
    auto* ok = new wxButton(this, wxID_OK, _("&OK"), wxDefaultPosition, wxSize(70, -1), 0);
    buttons->Add(ok, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 2);
    buttons->Add(5, 5, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 10);
    auto* cancel = new wxButton(this, wxID_CANCEL, _("&Cancel"), wxDefaultPosition,
                                wxSize(70, -1), 0);
    cancel->SetDefault();
    buttons->Add(cancel, 0, wxALIGN_CENTER_VERTICAL, 2);
    refresh->SetToolTip(_("Look for connected MIDI ports again"));
    midiInCombo->SetToolTip(wxGetTranslation("The port Tonarix hears the instrument on"));
    midiOutCombo->SetToolTip(wxGetTranslation("The port Tonarix sends to the instrument through"));
    pieceSpin->SetToolTip(
        wxGetTranslation("0 sends each message whole; a smaller piece helps an interface that drops long messages"));
    pauseSpin->SetToolTip(wxGetTranslation("How long Tonarix waits after each piece"));
    ok->SetToolTip(_("Use the chosen ports; they are chosen again at the next start"));
    cancel->SetToolTip(_("Keep the ports as they were"));

    noPortsNote = new wxStaticText(this, wxID_STATIC, wxEmptyString);
    noPortsNote->Hide();
    top->Add(noPortsNote, 0, wxGROW | wxLEFT | wxRIGHT | wxTOP, 10);

    // A screen reader takes a control's name from nothing beside it: the lists and the
    // fields are named after their labels (without the blanks that keep the columns wide).
    wxString inName = inLabel->GetLabel(), outName = outLabel->GetLabel();
    tonarix::gtkSetAccessibleText(midiInCombo, inName.Trim(), wxString());
    tonarix::gtkSetAccessibleText(midiOutCombo, outName.Trim(), wxString());
    tonarix::gtkSetAccessibleText(pieceSpin, pieceText, wxString());
    tonarix::gtkSetAccessibleText(pauseSpin, pauseText, wxString());
    tonarix::gtkNameWithoutPadding(this);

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
    // Two empty lists alone leave the user guessing.
    const bool none = counts.inputs == 0 && counts.outputs == 0;
    showNote(noPortsNote, none ? wxString::FromUTF8(tonarix::noMidiPortsText(ports_->driver().unavailableReason()).c_str())
                               : wxString());
    return counts;
}

void SetDevice::OnMidiInComboSelected(wxCommandEvent& event) {
    event.Skip();
    chosenInput = midiInCombo->GetSelection();
    if (chosenInput != wxNOT_FOUND) wantedInput_ = midiInCombo->GetString(chosenInput).utf8_string();
    showWanted();
}

void SetDevice::OnMidiOutComboSelected(wxCommandEvent& event) {
    event.Skip();
    chosenOutput = midiOutCombo->GetSelection();
    if (chosenOutput != wxNOT_FOUND) wantedOutput_ = midiOutCombo->GetString(chosenOutput).utf8_string();
    showPaceOf(wantedOutput_);
    showWanted();
}

void SetDevice::OnRefreshButtonClick(wxCommandEvent& event) {
    event.Skip();
    chosenInput = 0;
    chosenOutput = 0;
    ports_->restartPortMidi();
    // The tables are not reset: positions past the new lists keep their previous ids.
    const DeviceCounts counts = fillLists();
    if (counts.outputs > 0) midiOutCombo->SetSelection(0);
    if (counts.inputs > 0) midiInCombo->SetSelection(0);
    // Refresh starts the choice afresh: the first ports are the ones meant now.
    wantedInput_ = counts.inputs > 0 ? midiInCombo->GetString(0).utf8_string() : std::string();
    wantedOutput_ = counts.outputs > 0 ? midiOutCombo->GetString(0).utf8_string() : std::string();
    showWanted();
    showPaceOf(wantedOutput_);
}

void SetDevice::OnOkClick(wxCommandEvent& event) {
    watch_.Stop();
    const auto listed = [](const std::vector<std::string>& names, const std::string& name) {
        return name.empty() || std::find(names.begin(), names.end(), name) != names.end();
    };
    ports_->setSelections(chosenInput, chosenOutput);
    // A port that went away while the dialog was open stays the choice by name: the next
    // transfer looks for it again.
    if (!listed(ports_->inputNames(), wantedInput_) || !listed(ports_->outputNames(), wantedOutput_))
        ports_->chooseRemembered(wantedInput_, wantedOutput_);
    // The pace is kept with the output port by name.
    const tonarix::OutputPace pace = shownPace();
    if (!wantedOutput_.empty() && pace != ports_->paceFor(wantedOutput_)) {
        auto paces = ports_->rememberedPaces();
        if (pace.whole()) paces.erase(wantedOutput_);
        else paces[wantedOutput_] = pace;
        ports_->setRememberedPaces(paces);
        const std::string path = tonarix::rememberedPortsPath();
        if (!path.empty()) {
            const tonarix::FileResult kept = tonarix::writeRememberedPace(path, wantedOutput_, pace);
            if (!kept)
                wxLogWarning(wxGetTranslation("The pace of the port cannot be remembered: %s"),
                             wxString::FromUTF8(kept.error.c_str()));
        }
    }
    // The dialog's standard handling then ends it with wxID_OK.
    event.Skip();
}

void SetDevice::OnTestClick(wxCommandEvent&) {
    if (testing_) {
        stopTest_ = true;
        return;
    }
    // The ports and the pace shown, for the test only: Cancel still keeps the old choice.
    const tonarix::DeviceSelections before = ports_->getSelections();
    const auto paces = ports_->rememberedPaces();
    auto trial = paces;
    trial[wantedOutput_] = shownPace();
    ports_->setRememberedPaces(trial);
    ports_->setSelections(chosenInput, chosenOutput);
    testing_ = true;
    stopTest_ = false;
    const wxString testTip = testButton->GetToolTipText();
    testButton->SetLabel(_("Stop test"));
    testButton->SetToolTip(wxGetTranslation("End the test now"));
    tonarix::WaitControl wait;
    wait.stopRequested = &stopTest_;
    wait.betweenPolls = [this] { wxTheApp->SafeYieldFor(this, wxEVT_CATEGORY_UI | wxEVT_CATEGORY_USER_INPUT); };
    const tonarix::InterfaceTestResult result = tonarix::testInterface(*ports_, wait);
    ports_->setRememberedPaces(paces);
    ports_->setSelections(before.input, before.output);
    testing_ = false;
    testButton->SetLabel(_("Test interface"));
    testButton->SetToolTip(testTip);
    lastTestReport = result.message;
    showNote(portsNote, wxString::FromUTF8(result.message.c_str()));
}
