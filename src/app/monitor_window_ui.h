// The MIDI monitor: a window beside the main window that lists what arrives while
// listening, newest at the bottom, with Pause, Clear and Save as text. The lines live in
// a MonitorLog; the list is virtual and is brought up to date at most every
// MONITOR_REFRESH, so a full-speed stream costs no widget per line.
#pragma once

#include <wx/frame.h>
#include <wx/listctrl.h>

#include <chrono>
#include <functional>

#include "app/monitor_log.h"

class wxButton;
class wxCheckBox;
class wxStaticText;
class wxToggleButton;

constexpr std::chrono::milliseconds MONITOR_REFRESH{100};

class MonitorWindow : public wxFrame {
public:
    // onShowRealTime: told when the user asks for real-time messages (the listener then
    // lets them through).
    MonitorWindow(wxWindow* parent, std::function<void(bool)> onShowRealTime);

    // A message heard; shown at the next refresh.
    void add(double seconds, const tonarix::Touch& touch);
    // A sentence of the listener (the port went away, came back).
    void note(const wxString& text);
    // Brings the list up to date when something was added since the last time.
    void refreshList();
    // Lines added that the list does not show yet (refreshList shows them once it may).
    bool listPending() const { return dirty_; }

    const tonarix::MonitorLog& log() const { return log_; }
    wxToggleButton* pauseButton() const { return pause_; }
    wxButton* clearButton() const { return clear_; }
    // Writes the lines to path (Save as text without the file dialog); false with a message shown.
    bool saveTo(const wxString& path);

private:
    class Lines;
    void onSave(wxCommandEvent& event);

    tonarix::MonitorLog log_;
    Lines* list_ = nullptr;
    wxToggleButton* pause_ = nullptr;
    wxButton* clear_ = nullptr;
    wxCheckBox* realTime_ = nullptr;
    wxStaticText* status_ = nullptr;
    bool dirty_ = false;
    std::chrono::steady_clock::time_point lastRefresh_{};
    std::function<void(bool)> onShowRealTime_;
};
