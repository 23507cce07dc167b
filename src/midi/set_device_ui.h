// SetDevice: the "Set device" dialog in which the user picks the MIDI input and output
// that every transfer uses. It edits the device choice of MidiPorts and opens no stream.
//
// Creating it rebuilds the device tables from a fresh enumeration; Refresh re-scans the
// devices; OK makes the shown positions the choice; Cancel keeps the old positions (now
// applied to the re-built tables).
#pragma once

#include <wx/dialog.h>

#include "midi/midi_ports.h"

class wxComboBox;
class wxStaticText;

// The dialog's own id, as its opener passes it.
constexpr wxWindowID ID_SET_DEVICE_DIALOG = 10070;

class SetDevice : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(SetDevice);
    wxDECLARE_EVENT_TABLE();

public:
    static constexpr long STYLE = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER;
    static constexpr wxWindowID ID_MIDI_IN_COMBO = 10000;
    static constexpr wxWindowID ID_MIDI_OUT_COMBO = 10078;
    static constexpr wxWindowID ID_REFRESH_BUTTON = 10079;

    SetDevice();
    // Edits the program's device choice (midiPorts()).
    explicit SetDevice(wxWindow* parent, wxWindowID id = ID_SET_DEVICE_DIALOG,
                       const wxString& caption = _("Set device"),
                       const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(400, 300),
                       long style = STYLE);
    // Edits the given device choice.
    SetDevice(wxWindow* parent, tonarix::MidiPorts& ports, wxWindowID id = ID_SET_DEVICE_DIALOG,
              const wxString& caption = _("Set device"),
              const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(400, 300),
              long style = STYLE);

    bool Create(wxWindow* parent, wxWindowID id = ID_SET_DEVICE_DIALOG,
                const wxString& caption = _("Set device"),
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(400, 300),
                long style = STYLE);

    void CreateControls();

    void OnMidiInComboSelected(wxCommandEvent& event);
    void OnMidiOutComboSelected(wxCommandEvent& event);
    void OnRefreshButtonClick(wxCommandEvent& event);
    void OnOkClick(wxCommandEvent& event);

    // The positions shown and edited; they become the choice only on OK.
    int32_t chosenInput = 0;
    int32_t chosenOutput = 0;
    wxComboBox* midiInCombo = nullptr;
    wxComboBox* midiOutCombo = nullptr;
    // Shown only when the system offers no MIDI port at all: what to check.
    wxStaticText* noPortsNote = nullptr;

private:
    // Clears both lists and fills them from a fresh enumeration.
    tonarix::DeviceCounts fillLists();

    tonarix::MidiPorts* ports_ = nullptr;
};
