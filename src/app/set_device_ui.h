// SetDevice: the "Set device" dialog in which the user picks the MIDI input and output
// that every transfer uses. It edits the device choice of MidiPorts and opens no stream.
//
// Creating it rebuilds the device tables from a fresh enumeration; Refresh re-scans the
// devices; OK makes the shown positions the choice; Cancel keeps the old positions (now
// applied to the re-built tables).
//
// While it is open its lists follow the ports that appear and go away (the port layer's
// announcements are looked at every PORT_WATCH_INTERVAL; a re-scan happens only when one
// came): the port shown stays chosen while it exists, and a note says when it went away.
// Its advanced setting is the output's pace (the largest piece written at once and the
// pause between pieces), kept with the port by name; "Test interface" runs the loop
// test (midi/interface_test.h) on the ports and pace shown.
#pragma once

#include <wx/dialog.h>
#include <wx/timer.h>

#include <atomic>
#include <chrono>

#include "midi/midi_ports.h"

class wxButton;
class wxComboBox;
class wxSpinCtrl;
class wxStaticText;

// How often the open dialog looks whether ports appeared or went away.
constexpr std::chrono::milliseconds PORT_WATCH_INTERVAL{500};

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
    static constexpr wxWindowID ID_PIECE_SPIN = 10080;
    static constexpr wxWindowID ID_PAUSE_SPIN = 10081;
    static constexpr wxWindowID ID_TEST_BUTTON = 10082;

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
    void OnTestClick(wxCommandEvent& event);
    // Looks for ports that appeared or went away and follows them (the timer calls it).
    void followPorts();

    // The positions shown and edited; they become the choice only on OK.
    int32_t chosenInput = 0;
    int32_t chosenOutput = 0;
    wxComboBox* midiInCombo = nullptr;
    wxComboBox* midiOutCombo = nullptr;
    // Shown only when the system offers no MIDI port at all: what to check.
    wxStaticText* noPortsNote = nullptr;
    // Says that a chosen port went away (or is not connected); hidden otherwise.
    wxStaticText* portsNote = nullptr;
    // The output's pace: the largest piece in bytes (0: whole messages) and the pause.
    wxSpinCtrl* pieceSpin = nullptr;
    wxSpinCtrl* pauseSpin = nullptr;
    wxButton* testButton = nullptr;
    // The last report of "Test interface".
    std::string lastTestReport;

private:
    // Clears both lists and fills them from a fresh enumeration.
    tonarix::DeviceCounts fillLists();
    // Shows the wanted ports in the lists, or says that they went away.
    void showWanted();
    // Shows a note under the lists (hidden when text is empty), broken to their width.
    void showNote(wxStaticText* note, const wxString& text);
    void showPaceOf(const std::string& outputName);
    tonarix::OutputPace shownPace() const;
    void onWatchTimer(wxTimerEvent& event);

    tonarix::MidiPorts* ports_ = nullptr;
    // The ports the user means on each side, by name, while the lists change under them.
    std::string wantedInput_;
    std::string wantedOutput_;
    wxTimer watch_;
    std::atomic<bool> stopTest_{false};
    bool testing_ = false;
};
