// Listening in the main window: the Listen and Learn toggles, the MIDI monitor button and
// the quiet note under the picture. While Listen is on, the chosen input stays open
// (midi/midi_listener.h) and is read every LISTEN_TICK; each message is matched against
// the setting on show (app/touch_check.h), the controls that send it light up, checked
// controls keep a mark, and with Learn on a touch selects the control's value field.
// When the input has an arrival descriptor, a silent instrument costs no timer at all:
// the toolkit's main loop watches the descriptor, and ticks run only while messages come
// and a short while after (midi/listen_wake.h).
#pragma once

#include <wx/modalhook.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <array>
#include <chrono>
#include <memory>
#include <vector>

#include "app/touch_check.h"
#include "midi/listen_wake.h"
#include "midi/midi_listener.h"
#include "model/controls.h"
#include "app/listen_view.h"
#include "app/monitor_window_ui.h"

class wxButton;
class wxSizer;
class wxStaticText;
class wxToggleButton;
class wxWindow;

// Read from a timer this often: at most 63 events of a full-speed line wait in between.
constexpr std::chrono::milliseconds LISTEN_TICK{10};
// A control stays lit this long after its last message.
constexpr std::chrono::milliseconds LIT_FOR{300};
// The ticks after the last message go on until its light is out.
static_assert(tonarix::LISTEN_LINGER > LIT_FOR, "a lit control goes out on a tick");

class AssignmentPanel;
class PicturePanel;
namespace tonarix {
class SettingEditor;
}

// The main window's view for listening (listen_view_ui.cpp): its picture and value fields.
std::unique_ptr<ListenView> makeMainWindowListenView(tonarix::SettingEditor& editor, PicturePanel& picture,
                                                     AssignmentPanel& assignment);

class ListenUi : private wxModalDialogHook {
public:
    // The controls go into strip, a row of the window.
    ListenUi(wxWindow& window, ListenView& view, wxSizer& strip);
    ~ListenUi();

    // Listen on or off, as the toggle and its shortcut do; false when it could not start
    // (the window said why).
    bool setListening(bool on);
    bool listening() const;
    void setLearning(bool on);
    // The monitor window, opened (or raised) as its button does.
    MonitorWindow* showMonitor();

    // Load: every mark and count starts afresh. (An edit, an undo or a Default takes the
    // marks of the controls it changed: the setting on show is compared as it is heard.)
    void settingReplaced();
    // The Device dialog: listening pauses and then resumes on the input chosen there.
    // Done by itself when the dialog runs (a hook on modal dialogs).
    void pauseForDevices();
    void resumeAfterDevices();

    // Every change, load, undo and layer switch once the window shows it: the marks
    // follow an edit at once, also while no tick runs.
    void settingShown();

    // One read of the input, as the timer does it (tests call it to wait no tick).
    void tick();
    // Whether it waits on the input's arrival descriptor now (no timer runs), and whether
    // the reading timer runs.
    bool waitingForArrival() const { return watch_ != 0; }
    bool ticking() const { return quietTimer_ != 0 || timer_.IsRunning(); }
    const tonarix::TouchCheck& check() const { return check_; }
    wxString noteText() const;
    wxString summaryText() const;

private:
    // wxModalDialogHook: the Device dialog comes and goes.
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;
    void showCannotListen(const std::string& why);
    void showSummary(const wxString& text);
    void showNotice(const std::string& text);
    void updateMarks();
    double secondsSinceStart() const;

    wxWindow& window_;
    ListenView& view_;
    wxToggleButton* listenButton_ = nullptr;
    wxToggleButton* learnButton_ = nullptr;
    wxButton* monitorButton_ = nullptr;
    wxStaticText* note_ = nullptr;
    wxStaticText* summary_ = nullptr;
    // The reading timer: a quiet one of the toolkit where there is one, else timer_.
    void startTimer();
    void stopTimer();
    static int onQuietTimer(void* self);
    // Reads once; whether anything came (messages or a notice).
    bool readInput();
    // After a read: ticks on, or waits on the descriptor (wake_ decides).
    void pace(bool heard);
    bool waitOnDescriptor();
    bool monitorPending() const { return monitor_ && monitor_->listPending(); }
    void stopWatch();
    static int onArrival(int fd, unsigned condition, void* self);
    unsigned quietTimer_ = 0;
    wxTimer timer_;
    tonarix::ListenWake wake_;
    unsigned watch_ = 0;
    bool watchUnavailable_ = false;  // the toolkit offers no watch: ticks only
    std::unique_ptr<tonarix::MidiListener> listener_;
    tonarix::TouchCheck check_;
    bool settingDirty_ = true;
    int quietTicks_ = 0;
    bool learning_ = false;
    bool showRealTime_ = false;
    std::array<std::chrono::steady_clock::time_point, tonarix::CONTROL_COUNT> litUntil_{};
    std::array<bool, tonarix::CONTROL_COUNT> lit_{};
    int litCount_ = 0;
    // The last value heard for each control, and the one its picture shows.
    std::array<std::string, tonarix::CONTROL_COUNT> liveValue_{};
    std::array<std::string, tonarix::CONTROL_COUNT> shownValue_{};
    std::array<bool, tonarix::CONTROL_COUNT> marked_{};
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::vector<tonarix::HeardMessage> heard_;
    std::vector<std::string> notices_;
    wxWeakRef<MonitorWindow> monitor_;
};
