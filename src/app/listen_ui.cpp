#include "app/listen_ui.h"

#include <algorithm>
#include <exception>

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>

#include "app/ids.h"
#include "app/set_device_ui.h"
#include "midi/heard_message_text.h"
#include "midi/midi_ports.h"
#include "widgets/gtk_runtime_ui.h"

using namespace tonarix;

ListenUi::ListenUi(wxWindow& window, ListenView& view, wxSizer& strip) : window_(window), view_(view) {
    listenButton_ = new wxToggleButton(&window, ID_LISTEN, wxGetTranslation("&Listen"));
    listenButton_->SetToolTip(wxGetTranslation(
        "Listen to the instrument (Ctrl+L): the controls you touch light up in the picture and are checked "
        "against the setting on show"));
    learnButton_ = new wxToggleButton(&window, ID_LEARN, wxGetTranslation("L&earn"));
    learnButton_->SetToolTip(
        wxGetTranslation("Touch a control on the instrument to select its value field; Enter then assigns the "
                         "entry chosen in the data list"));
    monitorButton_ = new wxButton(&window, ID_MONITOR, wxGetTranslation("&Monitor"));
    monitorButton_->SetToolTip(wxGetTranslation("Open the MIDI monitor: every message that arrives, line by line"));
    note_ = new wxStaticText(&window, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                             wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
    summary_ = new wxStaticText(&window, wxID_ANY, wxString());
    strip.Add(listenButton_, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 4);
    strip.Add(learnButton_, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 4);
    strip.Add(monitorButton_, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 8);
    // The note of the last message over the summary, so that neither cuts the other short.
    auto* texts = new wxBoxSizer(wxVERTICAL);
    texts->Add(note_, 0, wxEXPAND);
    texts->Add(summary_, 0, wxEXPAND);
    strip.Add(texts, 1, wxALIGN_CENTER_VERTICAL);

    listenButton_->Bind(wxEVT_TOGGLEBUTTON, [this](wxCommandEvent&) { setListening(listenButton_->GetValue()); });
    learnButton_->Bind(wxEVT_TOGGLEBUTTON, [this](wxCommandEvent&) { setLearning(learnButton_->GetValue()); });
    monitorButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { showMonitor(); });
    window.Bind(wxEVT_MENU, [this](wxCommandEvent&) { setListening(!listening()); }, ID_LISTEN);
    timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { tick(); });
    Register();
}

int ListenUi::Enter(wxDialog* dialog) {
    if (dynamic_cast<SetDevice*>(dialog)) pauseForDevices();
    return wxID_NONE;
}

void ListenUi::Exit(wxDialog* dialog) {
    // After the dialog's answer is taken (the choice is made on OK), at the next turn.
    if (dynamic_cast<SetDevice*>(dialog)) window_.CallAfter([this] { resumeAfterDevices(); });
}

ListenUi::~ListenUi() {
    Unregister();
    listener_.reset();
    stopWatch();
    stopTimer();
    if (monitor_) monitor_->Destroy();
}

bool ListenUi::listening() const { return listener_ && listener_->on(); }

bool ListenUi::setListening(bool on) {
    if (on == listening()) {
        listenButton_->SetValue(on);
        return true;
    }
    if (!on) {
        // The listener first: closing its input may start the ticks that reopen it.
        listener_.reset();
        stopWatch();
        stopTimer();
        for (int c = 0; c < CONTROL_COUNT; ++c) {
            const auto i = static_cast<std::size_t>(c);
            litUntil_[i] = {};
            if (lit_[i]) view_.showControlState(c, lit_[i] = false, marked_[i]);
        }
        litCount_ = 0;
        listenButton_->SetValue(false);
        note_->SetLabel(wxString());
        return true;
    }
    listener_ = std::make_unique<MidiListener>(midiPorts(), showRealTime_ ? LISTEN_FILTER_NONE : LISTEN_FILTER);
    // The input is closing (Device, a transfer taking it, the port gone): nobody waits on
    // its descriptor any more, and ticks notice when it can be opened again.
    listener_->whenDescriptorCloses([this](int) {
        stopWatch();
        startTimer();
    });
    std::string why;
    if (!listener_->start(why)) {
        listener_.reset();
        listenButton_->SetValue(false);
        showCannotListen(why);
        return false;
    }
    listenButton_->SetValue(true);
    settingDirty_ = true;
    start_ = std::chrono::steady_clock::now();
    note_->SetLabel(wxString::Format(wxGetTranslation("Listening on \"%s\""), wxString::FromUTF8(listener_->portName())));
    showSummary(wxString::FromUTF8(check_.summary()));
    wake_.woken(std::chrono::steady_clock::now());
    startTimer();
    return true;
}

void ListenUi::startTimer() {
    if (ticking()) return;
    // Every firing of a wxTimer makes the toolkit send idle and update events to all the
    // window's controls: at 100 a second that alone cost 1.5 % of a core.
    quietTimer_ = gtkStartQuietTimer(static_cast<int>(LISTEN_TICK.count()), &ListenUi::onQuietTimer, this);
    if (!quietTimer_) timer_.Start(static_cast<int>(LISTEN_TICK.count()));
}

void ListenUi::stopTimer() {
    gtkStopQuietTimer(quietTimer_);
    quietTimer_ = 0;
    timer_.Stop();
}

int ListenUi::onQuietTimer(void* self) {
    // Called from the toolkit's main loop, outside wxWidgets' own handling of errors: a
    // failure ends listening with a word instead of unwinding through the toolkit.
    auto* ui = static_cast<ListenUi*>(self);
    const unsigned id = ui->quietTimer_;
    try {
        ui->tick();
        // Going back to waiting stopped this timer.
        return id != 0 && ui->quietTimer_ == id ? 1 : 0;
    } catch (const std::exception& e) {
        ui->quietTimer_ = 0;  // ended by returning 0
        ui->setListening(false);
        ui->showCannotListen(std::string("Listening stopped: ") + e.what());
        return 0;
    }
}

int ListenUi::onArrival(int, unsigned, void* self) {
    auto* ui = static_cast<ListenUi*>(self);
    // One wake-up a watch: the ticks take over until the instrument is quiet again, and
    // a descriptor that fails can wake it only once.
    ui->watch_ = 0;
    try {
        if (!ui->listener_) return 0;
        ui->wake_.woken(std::chrono::steady_clock::now());
        ui->listener_->clearArrival();
        ui->pace(ui->readInput());
    } catch (const std::exception& e) {
        ui->setListening(false);
        ui->showCannotListen(std::string("Listening stopped: ") + e.what());
    }
    return 0;
}

bool ListenUi::waitOnDescriptor() {
    if (watch_) return true;
    const int fd = listener_ ? listener_->arrivalDescriptor() : -1;
    if (fd < 0 || watchUnavailable_) return false;
    watch_ = gtkWatchReadable(fd, &ListenUi::onArrival, this);
    if (!watch_) {
        watchUnavailable_ = true;
        return false;
    }
    stopTimer();
    return true;
}

void ListenUi::stopWatch() {
    gtkStopWatch(watch_);
    watch_ = 0;
}

void ListenUi::pace(bool heard) {
    if (!listener_) return;
    for (;;) {
        const bool canWait = listener_->arrivalDescriptor() >= 0 && !watchUnavailable_;
        switch (wake_.afterRead(std::chrono::steady_clock::now(), heard, canWait, litCount_ > 0 || monitorPending())) {
            case ListenWake::Next::ClearAndRead:
                listener_->clearArrival();
                heard = readInput();
                continue;
            case ListenWake::Next::Wait:
                if (waitOnDescriptor()) return;
                break;
            case ListenWake::Next::Tick: stopWatch(); break;
        }
        startTimer();
        return;
    }
}

void ListenUi::setLearning(bool on) {
    learning_ = on;
    learnButton_->SetValue(on);
    // Learning without listening would wait for nothing.
    if (on && !listening() && !setListening(true)) {
        learning_ = false;
        learnButton_->SetValue(false);
    }
}

MonitorWindow* ListenUi::showMonitor() {
    if (!monitor_) {
        monitor_ = new MonitorWindow(&window_, [this](bool show) {
            showRealTime_ = show;
            if (listener_) listener_->setFilter(show ? LISTEN_FILTER_NONE : LISTEN_FILTER);
        });
    }
    monitor_->Show();
    monitor_->Raise();
    if (!listening()) setListening(true);
    return monitor_;
}

void ListenUi::settingReplaced() {
    check_.reset();
    settingDirty_ = true;
    updateMarks();
    showSummary(listening() ? wxString::FromUTF8(check_.summary()) : wxString());
}

void ListenUi::pauseForDevices() {
    if (listener_) listener_->pause();
}

void ListenUi::resumeAfterDevices() {
    if (!listener_) return;
    std::string why;
    if (listener_->resume(why)) {
        note_->SetLabel(wxString::Format(wxGetTranslation("Listening on \"%s\""),
                                         wxString::FromUTF8(listener_->portName())));
        return;
    }
    setListening(false);
    showCannotListen(why);
}

void ListenUi::settingShown() {
    settingDirty_ = true;
    // Ticks compare the setting ten times a second; while none runs, it is done now.
    if (!waitingForArrival() || !listener_ || listener_->state() != MidiListener::State::Listening) return;
    check_.showSetting(view_.listenedSetting());
    settingDirty_ = false;
    updateMarks();
    showSummary(wxString::FromUTF8(check_.summary()));
}

void ListenUi::showSummary(const wxString& text) {
    if (summary_->GetLabel() == text) return;
    summary_->SetLabel(text);
    // The row makes room for the new text (the note beside it gives way).
    window_.Layout();
}

void ListenUi::showCannotListen(const std::string& why) {
    wxMessageBox(wxString::FromUTF8(why), "Tonarix", wxOK | wxICON_WARNING, &window_);
}

void ListenUi::showNotice(const std::string& text) {
    note_->SetLabel(wxString::FromUTF8(text));
    note_->SetToolTip(wxString::FromUTF8(text));
    if (monitor_) monitor_->note(wxString::FromUTF8(text));
}

double ListenUi::secondsSinceStart() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void ListenUi::tick() {
    if (!listener_) return;
    // Before every read, so that the descriptor never fills up while the ticks read.
    listener_->clearArrival();
    pace(readInput());
}

bool ListenUi::readInput() {
    if (!listener_) return false;
    heard_.clear();
    notices_.clear();
    listener_->poll(heard_, notices_);
    for (const std::string& n : notices_) showNotice(n);
    // The setting on show is compared ten times a second: an edit takes the marks of
    // the controls it changed.
    if (++quietTicks_ >= 10) {
        quietTicks_ = 0;
        settingDirty_ = true;
    }
    const bool came = !heard_.empty() || !notices_.empty();
    // A silent instrument: nothing to light, nothing to put out (the common case, 100
    // times a second while it ticks, so it stops here).
    if (heard_.empty() && litCount_ == 0 && !settingDirty_ && !monitorPending()) return came;
    const auto now = std::chrono::steady_clock::now();
    if (!heard_.empty()) {
        if (settingDirty_) {
            check_.showSetting(view_.listenedSetting());
            settingDirty_ = false;
        }
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
        const double seconds = secondsSinceStart();
        const Touch* shown = nullptr;
        std::vector<Touch> touches;
        touches.reserve(heard_.size());
        for (const HeardMessage& m : heard_) {
            touches.push_back(check_.hear(m, ms));
            const Touch& t = touches.back();
            if (monitor_) monitor_->add(seconds, t);
            if (t.verdict == TouchVerdict::Other && isRealTimeKind(m.kind)) continue;
            shown = &t;
            const std::string value = monitorValueText(m);
            for (const ControlLayer& w : t.controls) {
                litUntil_[static_cast<std::size_t>(w.control)] = now + LIT_FOR;
                liveValue_[static_cast<std::size_t>(w.control)] = value;
            }
            if (learning_ && t.firstOfTouch)
                if (const auto target = check_.learnTarget(t)) view_.learnSelect(target->control, target->layer);
        }
        if (shown) {
            note_->SetLabel(wxString::FromUTF8(touchNote(*shown)));
            showSummary(wxString::FromUTF8(check_.summary()));
        }
    } else if (settingDirty_ && listener_->state() == MidiListener::State::Listening) {
        // An edit while the instrument is quiet: the marks follow it now.
        check_.showSetting(view_.listenedSetting());
        settingDirty_ = false;
        showSummary(wxString::FromUTF8(check_.summary()));
    }
    for (int c = 0; c < CONTROL_COUNT; ++c) {
        const auto i = static_cast<std::size_t>(c);
        const bool lit = litUntil_[i] > now;
        if (lit != lit_[i]) view_.showControlState(c, lit_[i] = lit, marked_[i]);
        if (lit && liveValue_[i] != shownValue_[i]) view_.showLiveValue(c, shownValue_[i] = liveValue_[i]);
        if (!lit) shownValue_[i].clear();
    }
    litCount_ = static_cast<int>(std::count(lit_.begin(), lit_.end(), true));
    updateMarks();
    if (monitor_) monitor_->refreshList();
    return came;
}

void ListenUi::updateMarks() {
    for (int c = 0; c < CONTROL_COUNT; ++c) {
        const auto i = static_cast<std::size_t>(c);
        if (check_.checked(c) != marked_[i]) view_.showControlState(c, lit_[i], marked_[i] = check_.checked(c));
    }
}

wxString ListenUi::noteText() const { return note_->GetLabel(); }
wxString ListenUi::summaryText() const { return summary_->GetLabel(); }
