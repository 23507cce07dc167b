// The "Receive data" dialog: waits for one setting dump from the instrument (the window
// stays responsive and "Exit" ends the wait), keeps it as "pelra", and either saves it in
// the setting library under a name or hands it to the editor.
//
// Use: create it with your window as parent, ShowModal(), read outcome(), destroy it; then
// load "pelra.dat" and/or refresh the library list as the outcome asks.
#pragma once

#include <wx/dialog.h>

#include <atomic>
#include <functional>

#include "transfer/receive_data.h"

class wxButton;
class wxGauge;
class wxStaticText;
class wxTextCtrl;

constexpr int ID_RECEIVE_DATA_DIALOG = 10070;
constexpr int ID_RD_NAME = 10002;
constexpr int ID_RD_COUNT = 10008;
constexpr int ID_RD_GAUGE = 10085;
constexpr int ID_RD_RECEIVE = 10010;
constexpr int ID_RD_LOAD = 10011;
constexpr int ID_RD_SAVE = 10082;

class ReceiveData : public wxDialog {
public:
    static constexpr long STYLE = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER;

    ReceiveData();
    ReceiveData(wxWindow* parent, wxWindowID id = ID_RECEIVE_DATA_DIALOG,
                const wxString& caption = wxGetTranslation("Receive data"), const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxSize(400, 300), long style = STYLE);

    bool Create(wxWindow* parent, wxWindowID id = ID_RECEIVE_DATA_DIALOG,
                const wxString& caption = wxGetTranslation("Receive data"), const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxSize(400, 300), long style = STYLE);
    void CreateControls();

    // "Receive": waits for one message; a setting dump enables "Load" and "Save", anything
    // else is reported in the note and leaves them disabled.
    void onReceive(wxCommandEvent& event);
    // "Save": copies the dump into the library under the name field's name (the rules of
    // the Filename dialog) and closes; a refused name or failed copy keeps it open.
    void onSaveDump(wxCommandEvent& event);
    // "Load": asks the guard first (when one is given); then hands the dump to the
    // editor ("pelra.dat") and closes. A guard that says no leaves the dialog open with
    // the dump, so that it can still be saved or loaded.
    void onLoadDump(wxCommandEvent& event);
    // Asked before "Load" gives up the dialog for the dump: true when the editor may take
    // it (the editor asks about its unsaved changes here).
    void askBeforeLoading(std::function<bool()> guard) { loadGuard_ = std::move(guard); }
    // "Exit" (also Escape and the close box): ends a waiting reception and closes.
    void onExit(wxCommandEvent& event);

    // What the user asked for when the dialog closed: load the dump ("pelra.dat" was
    // handed over), and whether a copy now lies in the setting library.
    struct Outcome {
        bool loadDump = false;
        bool copySaved = false;
    };
    const Outcome& outcome() const { return outcome_; }

    bool receiving() const { return receiving_; }
    wxStaticText* noteText() const { return note_; }
    wxTextCtrl* nameField() const { return name_; }
    wxTextCtrl* countField() const { return count_; }
    wxGauge* gauge() const { return gauge_; }
    wxButton* receiveButton() const { return receive_; }
    wxButton* loadButton() const { return load_; }
    wxButton* saveButton() const { return save_; }

private:
    void setNote(const wxString& text, bool wrap = false);
    // Breaks the note's text into lines at its width and makes it as high as they are.
    void fitNote();

    std::atomic<bool> stopRequested{false};
    bool receiving_ = false;
    Outcome outcome_;
    std::function<bool()> loadGuard_;

    wxStaticText* note_ = nullptr;
    wxTextCtrl* name_ = nullptr;
    wxTextCtrl* count_ = nullptr;
    wxGauge* gauge_ = nullptr;
    wxButton* receive_ = nullptr;
    wxButton* load_ = nullptr;
    wxButton* save_ = nullptr;

    wxDECLARE_DYNAMIC_CLASS(ReceiveData);
    wxDECLARE_EVENT_TABLE();
};
