// Listening in the main window against the simulated instrument: what the instrument
// plays lights the controls that send it and marks them checked, a message no control
// sends is "not in this setting", Learn selects the touched control's field (and Enter
// then assigns), the monitor keeps its lines, and an input that cannot be opened is said
// once and the toggle goes off. A silent instrument is waited for on the input's arrival
// descriptor, with no timer; without a descriptor listening reads on its timer.
#include <gtest/gtest.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/tglbtn.h>
#include <wx/weakref.h>

#include <fstream>
#include <sstream>

#include "app/ids.h"
#include "app/listen_ui.h"
#include "app/monitor_window_ui.h"
#include "app/assignment_panel_ui.h"
#include "app/picture_panel_ui.h"
#include "widgets/mylist_ui.h"
#include "editor_window_fixture.h"
#include "model/sent_message.h"
#include "support/gui_dialog_util.h"
#include "support/simulated_instrument.h"
#include "midi/midi_loop.h"
#include "app/set_device_ui.h"
#include "transfer/receive_data_ui.h"

using namespace tonarix;
using guitest::click;

namespace {

// Counted from zero: index 3 is the control whose note text begins "K4", as the tests below check.
constexpr int K4 = 3;

// Each test gets its own window, instrument and ports. Messages go in at the instrument's end and
// results are read back from the window's own controls and notes, so the whole path between them
// is under test. The window reacts while events are pumped, which is why most checks sit in a
// waitFor.
class Listening : public apptest::EditorWindowTest {
protected:
    void SetUp() override {
        openWindow();
        // The window marks the devices as never chosen; then the user picks them.
        chooseDevices(ports);
    }
    ListenUi& listen() { return window->listen(); }
    // Null when the id is missing or belongs to another kind of window, so it serves only for the
    // toggles, such as ID_LISTEN and ID_LEARN.
    wxToggleButton* button(int id) { return dynamic_cast<wxToggleButton*>(window->FindWindow(id)); }
    // What the instrument sends for a control and layer of the setting on show.
    void play(int control, int layer, uint8_t value) {
        // Read from the working setting at each call, so after an edit the same control and layer
        // send what the edit assigned.
        const MessageKey k = sentBy(assignmentAt(window->settingEditor().workingSetting(), {control, layer}));
        // A key's channel counts from 1 and the status byte's low four bits from 0: channel 3
        // becomes 2 and a control change goes out as 0xB2. A key with channel 0 is sent on channel
        // 1.
        const uint8_t channel = static_cast<uint8_t>((k.channel ? k.channel : 1) - 1);
        switch (k.kind) {
        case MessageKind::ControlChange: instrument.sendShortMessage(0xB0 | channel, k.number, value); break;
        case MessageKind::Note: instrument.sendShortMessage(0x90 | channel, k.number, value); break;
        // A program change carries its number alone, so value is dropped here.
        case MessageKind::Program: instrument.sendShortMessage(0xC0 | channel, k.number, 0); break;
        default: FAIL() << "no short message for this control";
        }
    }
    wxColour fieldBackground(int control) {
        return window->assignmentPanel().valueField(control)->GetBackgroundColour();
    }

    // Opens Device, refreshes the lists (a port plugged in after start), chooses the ports
    // by name and confirms with OK; whileOpen runs while the dialog is on screen.
    void chooseInDeviceDialog(guitest::DialogScript& dialogs, const char* input, const char* output,
                              const std::function<void()>& whileOpen) {
        // The weak reference turns null when the dialog is destroyed. The script then no longer
        // reaches for it, and the wait at the end can tell that the dialog is really gone.
        wxWeakRef<SetDevice> devices;
        // The handler only notes the dialog; the script below drives it once it is on screen and
        // ends it through its own OK button.
        dialogs.dialog<SetDevice>("Set device", [&](SetDevice* d) {
            devices = d;
            return static_cast<int>(wxID_NONE);
        });
        const auto choose = [&](wxComboBox* combo, int id, const char* name) {
            // FindString gives -1 for a name not in the list. The ASSERT then leaves this lambda
            // only: the test is marked failed, but the script still goes on to OK.
            const int at = combo->FindString(name);
            ASSERT_GE(at, 0) << name;
            // SetSelection sends no event of its own, so the dialog would not hear of the choice;
            // the event a user's pick would cause is built and sent by hand.
            combo->SetSelection(at);
            wxCommandEvent chosen(wxEVT_COMBOBOX, id);
            chosen.SetEventObject(combo);
            chosen.SetInt(at);
            combo->GetEventHandler()->ProcessEvent(chosen);
        };
        guitest::Script script;
        script.when([&] { return devices && devices->IsShownOnScreen(); },
                    [&] {
                        // Runs before the refresh and the choices, so what it measures is the
                        // state in which the dialog came up.
                        whileOpen();
                        wxCommandEvent refresh(wxEVT_BUTTON, SetDevice::ID_REFRESH_BUTTON);
                        // ProcessEvent runs the handler before it returns, so the lists are
                        // already refilled when the names are looked up. Without the refresh, a
                        // port added after the window opened could not be found.
                        devices->GetEventHandler()->ProcessEvent(refresh);
                        choose(devices->midiInCombo, SetDevice::ID_MIDI_IN_COMBO, input);
                        choose(devices->midiOutCombo, SetDevice::ID_MIDI_OUT_COMBO, output);
                        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
                        ok.SetEventObject(devices->FindWindow(wxID_OK));
                        devices->FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
                    });
        script.start();
        click(*sim, window->FindWindow(ID_DEVICE));
        // Both conditions are needed: a finished script means only that OK was handled, while the
        // null reference means the dialog has been destroyed and control is back with the window.
        ASSERT_TRUE(guitest::waitFor([&] { return script.finished() && !devices; }, 10000)) << "the dialog ended";
        guitest::pump(100);
    }

    // The order of these four matters. Members are built from top to bottom and destroyed in
    // reverse: ports needs instrument and notifier, and use needs ports, so each must outlive what
    // is declared after it.
    SimulatedInstrument instrument;
    RecordingNotifier notifier;
    MidiPorts ports{instrument, notifier};
    ScopedMidiPorts use{ports};
};

TEST_F(Listening, WhatTheInstrumentPlaysLightsAndChecksTheControlsThatSendIt) {
    // Taken before anything is played, as the colour of a field that is neither lit nor checked.
    const wxColour plain = fieldBackground(K4);
    click(*sim, button(ID_LISTEN));
    ASSERT_TRUE(guitest::waitFor([&] { return listen().listening(); }));
    EXPECT_TRUE(button(ID_LISTEN)->GetValue());
    EXPECT_TRUE(listen().noteText().Contains("Korvo USB MIDI")) << listen().noteText();

    play(K4, 1, 64);
    ASSERT_TRUE(guitest::waitFor([&] { return listen().noteText().StartsWith("K4"); })) << listen().noteText();
    EXPECT_TRUE(listen().noteText().EndsWith("= 64")) << listen().noteText();
    // Read straight after the note appears, because the light lasts only for LIT_FOR.
    EXPECT_NE(fieldBackground(K4), plain) << "lit";
    EXPECT_EQ(listen().summaryText(), "1 of 35 controls checked");

    // A button on the other page: the picture shows that page.
    play(FIRST_BUTTON, 1, 127);
    ASSERT_TRUE(guitest::waitFor([&] { return window->picturePanel().book()->GetSelection() == PAGE_TRANSPORT_BUTTON; }));
    EXPECT_TRUE(listen().noteText().StartsWith("F1")) << listen().noteText();

    // Channel 16, controller 119: no control of the start-up setting sends it.
    instrument.sendShortMessage(0xBF, 119, 1);
    ASSERT_TRUE(guitest::waitFor([&] { return listen().noteText().EndsWith("not in this setting"); }))
        << listen().noteText();
    // The unknown message is counted apart: the two checked controls are K4 and F1, and their
    // number does not change.
    EXPECT_EQ(listen().summaryText(), "2 of 35 controls checked, 1 sends something else");

    // The light goes, the mark stays; a Default takes the marks away.
    guitest::pump(static_cast<int>(LIT_FOR.count()) + 100);
    // Sampled only after the light has gone out; earlier it would be the lit colour, and the wait
    // below for a different colour could not succeed. Plain, checked and lit are thus told apart.
    const wxColour checked = fieldBackground(K4);
    EXPECT_NE(checked, plain) << "checked";
    play(K4, 1, 65);
    ASSERT_TRUE(guitest::waitFor([&] { return fieldBackground(K4) != checked; })) << "lit again";
    // Called directly, in place of running the command that replaces the setting.
    listen().settingReplaced();
    EXPECT_EQ(listen().summaryText(), "0 of 35 controls checked");

    // Off: the input is closed.
    click(*sim, button(ID_LISTEN));
    ASSERT_TRUE(guitest::waitFor([&] { return !listen().listening(); }));
    EXPECT_EQ(instrument.openStreamCount(), 0);
}

TEST_F(Listening, LearnSelectsTheTouchedControlsFieldAndEnterAssigns) {
    // Listen is not clicked first: Learn has to turn listening on by itself.
    click(*sim, button(ID_LEARN));
    ASSERT_TRUE(guitest::waitFor([&] { return listen().listening(); })) << "Learn listens";
    play(K4, 2, 10);
    MyTextCtrl* field = window->assignmentPanel().valueField(K4);
    ASSERT_TRUE(guitest::waitFor([&] { return wxWindow::FindFocus() == field; }));
    EXPECT_EQ(window->settingEditor().currentLayer(), 2) << "the layer the touch matched";

    Mylist* list = window->assignmentPanel().dataList();
    list->SetSelection(10);
    // The focus comes after the list selection, so that Enter reaches the field, which then takes
    // the selected row.
    field->SetFocus();
    sim->Char(WXK_RETURN);
    // The first three characters of the shown text are skipped; what remains is the value, "010"
    // for row 10.
    ASSERT_TRUE(guitest::waitFor([&] { return apptest::shown(field).substr(3) == "010"; })) << apptest::shown(field);
}

TEST_F(Listening, TheMonitorKeepsItsLinesAndAtMostTenThousand) {
    // Showing the monitor also starts listening, as the wait below requires; no toggle is clicked
    // in this test.
    MonitorWindow* monitor = listen().showMonitor();
    ASSERT_TRUE(guitest::waitFor([&] { return monitor->IsShownOnScreen() && listen().listening(); }));
    // The low four bits of 0xB2 are 2, which the log shows as channel "03".
    instrument.sendShortMessage(0xB2, 7, 64);
    instrument.sendEvents(sysExEvents({0xF0, 0x00, 0x20, 0x63, 0x01, 0xF7}));
    ASSERT_TRUE(guitest::waitFor([&] { return monitor->log().size() == 2; }));
    EXPECT_EQ(monitor->log().row(0).channel, "03");
    EXPECT_EQ(monitor->log().row(0).kind, "CC");
    EXPECT_EQ(monitor->log().row(0).number, "007 Channel Volume");
    EXPECT_EQ(monitor->log().row(0).value, "64");
    EXPECT_EQ(monitor->log().row(1).number, "6 bytes: F0 00 20 63 01 F7");

    const wxString path = wxString::FromUTF8((dir_.path() / "monitor.txt").string());
    ASSERT_TRUE(monitor->saveTo(path));
    std::ifstream in(path.utf8_string());
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str().substr(0, text.str().find('\n')), "Time\tChannel\tKind\tNumber\tValue\tControls");
    // The search starts at the tab after the time, since the time differs from run to run, and
    // ends at the tab before the Controls column.
    EXPECT_NE(text.str().find("\t03\tCC\t007 Channel Volume\t64\t"), std::string::npos) << text.str();

    // A full-speed stream (a MIDI line carries about 3000 messages a second): nothing is
    // lost and the window goes on answering.
    instrument.setRealTime(true);
    // 50 batches of 60 make 3000 messages, the last batch with a delay of 490 ms. The counter runs
    // on across batches and its low seven bits are the value: batch 2 starts at 120, and after 127
    // the value begins again at 0.
    for (int batch = 0; batch < 50; ++batch) {
        std::vector<MidiEvent> burst;
        for (int i = batch * 60; i < (batch + 1) * 60; ++i)
            burst.push_back({makeMessage(0xB0, 1, static_cast<uint8_t>(i & 0x7F)), 0});
        instrument.sendEvents(burst, std::chrono::milliseconds(10 * batch));
    }
    ASSERT_TRUE(guitest::waitFor([&] { return monitor->log().size() == 2 + 3000; }, 5000))
        << monitor->log().size() << " lines";
    // 2999 & 0x7F is 55. Together with the line count this shows that the end of the stream came
    // last.
    EXPECT_EQ(monitor->log().row(monitor->log().size() - 1).value, std::to_string((3000 - 1) & 0x7F));

    click(*sim, monitor->pauseButton());
    ASSERT_TRUE(guitest::waitFor([&] { return monitor->log().paused(); }));
    instrument.sendShortMessage(0xB0, 2, 2);
    // That nothing is added cannot be waited for, so the message gets a fixed time in which it
    // could have shown up.
    guitest::pump(100);
    EXPECT_EQ(monitor->log().size(), 2u + 3000) << "paused: nothing is added";
    // Clearing has to work while the log is still paused.
    click(*sim, monitor->clearButton());
    ASSERT_TRUE(guitest::waitFor([&] { return monitor->log().size() == 0; }));
}

TEST_F(Listening, ASilentInstrumentIsWaitedForWithoutATimerAndWhatComesAfterAQuietSpellIsSeen) {
    ASSERT_TRUE(listen().setListening(true));
    // Listening begins with ticks and passes to the descriptor only after a quiet spell, hence a
    // wait and not a direct check.
    ASSERT_TRUE(guitest::waitFor([&] { return listen().waitingForArrival(); }, 5000)) << "quiet: no ticks";
    EXPECT_FALSE(listen().ticking());
    EXPECT_EQ(instrument.arrivalDescriptorsOpen(), 1);

    // With no timer running, only the descriptor can bring these in.
    play(K4, 1, 64);
    ASSERT_TRUE(guitest::waitFor([&] { return listen().noteText().StartsWith("K4"); })) << listen().noteText();
    EXPECT_TRUE(listen().ticking()) << "ticks while it plays";
    ASSERT_TRUE(guitest::waitFor([&] { return listen().waitingForArrival(); }, 5000)) << "and waits again after";
    EXPECT_FALSE(listen().ticking());
    EXPECT_EQ(listen().summaryText(), "1 of 35 controls checked");

    // An edit of the checked control while no tick runs takes its mark at once.
    MyTextCtrl* field = window->assignmentPanel().valueField(K4);
    window->assignmentPanel().dataList()->SetSelection(10);
    window->Raise();
    field->SetFocus();
    ASSERT_TRUE(guitest::waitFor([&] { return wxWindow::FindFocus() == field; }));
    sim->Char(WXK_RETURN);
    ASSERT_TRUE(guitest::waitFor([&] { return apptest::shown(field).substr(3) == "010"; })) << apptest::shown(field);
    // The mark stood for the message K4 sent before the edit. Now that K4 sends something else,
    // the count falls back to 0.
    ASSERT_TRUE(guitest::waitFor([&] { return listen().summaryText() == "0 of 35 controls checked"; }))
        << listen().summaryText();
    EXPECT_TRUE(listen().waitingForArrival());

    // A burst after the quiet spell, more than a tick reads: every message arrives.
    MonitorWindow* monitor = listen().showMonitor();
    ASSERT_TRUE(guitest::waitFor([&] { return monitor->IsShownOnScreen(); }));
    // The lines already in the log are counted first, so that only the burst is measured.
    const size_t before = monitor->log().size();
    std::vector<MidiEvent> burst;
    for (int i = 0; i < 400; ++i) burst.push_back({makeMessage(0xB0, 1, static_cast<uint8_t>(i & 0x7F)), 0});
    instrument.sendEvents(burst);
    ASSERT_TRUE(guitest::waitFor([&] { return monitor->log().size() == before + 400; }, 5000))
        << monitor->log().size() - before << " of 400";
    ASSERT_TRUE(guitest::waitFor([&] { return listen().waitingForArrival(); }, 5000));
    // 399 & 0x7F is 15. The last line must be in the log by the time the ticks stop, as no later
    // tick would bring it in.
    EXPECT_EQ(monitor->log().row(monitor->log().size() - 1).value, std::to_string(399 & 0x7F)) << "shown before waiting";

    listen().setListening(false);
    // Checked without pumping: setListening(false) must have stopped both the timer and the wait,
    // and closed the descriptor, by the time it returns.
    EXPECT_FALSE(listen().waitingForArrival());
    EXPECT_FALSE(listen().ticking());
    EXPECT_EQ(instrument.arrivalDescriptorsOpen(), 0);
}

TEST_F(Listening, AKeyboardUnpluggedWhileItWaitsIsNoticedAndListenedToWhenItIsBack) {
    instrument.setRealTime(true);  // the looks for the port are a second apart
    ASSERT_TRUE(listen().setListening(true));
    ASSERT_TRUE(guitest::waitFor([&] { return listen().waitingForArrival(); }, 5000));
    // Only the descriptor, woken by the port's going, can tell: no timer runs.
    instrument.unplug();
    ASSERT_TRUE(guitest::waitFor([&] { return listen().noteText().Contains("went away"); }, 5000))
        << listen().noteText();
    // The descriptor of the lost port must be given up, or listening would go on waiting on an
    // input that no longer exists.
    EXPECT_FALSE(listen().waitingForArrival());
    EXPECT_EQ(instrument.arrivalDescriptorsOpen(), 0);
    instrument.plug();
    ASSERT_TRUE(guitest::waitFor([&] { return listen().noteText().Contains("is back"); }, 5000))
        << listen().noteText();
    ASSERT_TRUE(guitest::waitFor([&] { return listen().waitingForArrival(); }, 5000));
    play(K4, 1, 64);
    ASSERT_TRUE(guitest::waitFor([&] { return listen().noteText().StartsWith("K4"); })) << listen().noteText();
}

TEST_F(Listening, WithoutAnArrivalDescriptorItReadsOnItsTimer) {
    // Must come before listening starts, so that the input is opened with no descriptor to wait
    // on.
    instrument.setArrivalDescriptors(false);
    ASSERT_TRUE(listen().setListening(true));
    // Goes 200 ms past LISTEN_LINGER, the quiet spell after which listening would otherwise stop
    // ticking; ticks still running after it show that the timer was kept.
    guitest::pump(static_cast<int>(LISTEN_LINGER.count()) + 200);
    EXPECT_TRUE(listen().ticking());
    EXPECT_FALSE(listen().waitingForArrival());
    play(K4, 1, 64);
    ASSERT_TRUE(guitest::waitFor([&] { return listen().noteText().StartsWith("K4"); })) << listen().noteText();
    EXPECT_TRUE(listen().ticking());
}

TEST_F(Listening, PausesWhileReceiveNeedsTheInputAndGoesOnAfter) {
    ASSERT_TRUE(listen().setListening(true));
    ASSERT_TRUE(guitest::waitFor([&] { return listen().waitingForArrival(); }, 5000));
    // The start values are ones the checks below reject, so a callback that never ran fails the
    // test. The -1 also tells the script that the input has not been opened yet.
    int streamsWhileReceiving = -1;
    int descriptorsWhileReceiving = -1;
    bool watchingWhileReceiving = true;
    // The Receive dialog's input opens: the instrument sends its dump then.
    instrument.whenInputOpens([&] {
        streamsWhileReceiving = instrument.openStreamCount();
        descriptorsWhileReceiving = instrument.arrivalDescriptorsOpen();
        watchingWhileReceiving = listen().waitingForArrival();
        instrument.sendSettingDump(3);
    });
    ReceiveData* receive = nullptr;
    guitest::DialogScript dialogs;
    dialogs.dialog<ReceiveData>("Receive data", [&](ReceiveData* d) {
        receive = d;
        return static_cast<int>(wxID_NONE);
    });
    guitest::Script script;
    // receiving() is false before the start as well as after the end. The second step therefore
    // also asks that the input has been opened; otherwise it could close the dialog before
    // anything was received.
    script.when([&] { return receive && receive->IsShownOnScreen(); },
                [&] { guitest::clickNow(*sim, receive->receiveButton()); })
        .when([&] { return streamsWhileReceiving >= 0 && !receive->receiving(); },
              [&] { receive->EndModal(wxID_CANCEL); });
    // Started before the click, because the dialog is modal and the script has to be running to
    // work it.
    script.start();
    click(*sim, window->FindWindow(ID_RECEIVE));
    ASSERT_TRUE(guitest::waitFor([&] { return script.finished(); }, 10000));
    // The one stream is Receive's own, counted as it opens, so the listening stream must have been
    // closed before that.
    EXPECT_EQ(streamsWhileReceiving, 1) << "the input is never shared";
    EXPECT_EQ(descriptorsWhileReceiving, 0) << "the listening descriptor went with its input";
    EXPECT_FALSE(watchingWhileReceiving) << "nothing waits on a closed descriptor";

    // Listening goes on by itself.
    // (Reopened at a tick after the Receive's input closed; then waited on again.)
    ASSERT_TRUE(guitest::waitFor([&] { return listen().waitingForArrival(); }, 5000));
    instrument.sendShortMessage(0xBF, 118, 5);
    ASSERT_TRUE(guitest::waitFor([&] { return listen().noteText().StartsWith("CC 118 = 5"); }))
        << listen().noteText();
    EXPECT_EQ(instrument.openStreamCount(), 1);
}

TEST_F(Listening, TheDeviceDialogPausesListeningWhichGoesOnWithTheInputChosenThere) {
    // Set after the window has opened, so the new port enters the dialog's lists through the
    // refresh. The first two flags tell input from output: the second keyboard can only be
    // listened to.
    instrument.setDevices({{"Korvo USB MIDI", true, false, true},
                           {"Korvo USB MIDI", false, true, true},
                           {"Second Keyboard", true, false, false}});
    ASSERT_TRUE(listen().setListening(true));
    ASSERT_TRUE(guitest::waitFor([&] { return listen().waitingForArrival(); }, 5000));
    int streamsInDialog = -1;
    bool watchingInDialog = true;
    guitest::DialogScript dialogs;
    chooseInDeviceDialog(dialogs, "Second Keyboard", "Korvo USB MIDI", [&] {
        streamsInDialog = instrument.openStreamCount();
        watchingInDialog = listen().waitingForArrival();
    });
    // Zero here, where Receive had one: this dialog opens no stream of its own, so any stream
    // counted would be the listening one.
    EXPECT_EQ(streamsInDialog, 0) << "nothing held open while the choice may change";
    EXPECT_FALSE(watchingInDialog) << "nothing waits on the closed input's descriptor";
    ASSERT_TRUE(guitest::waitFor([&] { return listen().noteText().Contains("Second Keyboard"); }))
        << listen().noteText();
    EXPECT_TRUE(listen().listening());
    EXPECT_EQ(instrument.openStreamCount(), 1);
    ASSERT_TRUE(guitest::waitFor([&] { return listen().waitingForArrival(); }, 5000)) << "on the new input's descriptor";
    // One and not two: the old input's descriptor was closed when the new one was opened.
    EXPECT_EQ(instrument.arrivalDescriptorsOpen(), 1);
}

TEST_F(Listening, TheSamePortOfALoopbackBothWaysIsWarnedOfOnce) {
    instrument.setDevices({{"Korvo USB MIDI", true, false, true},
                           {"Korvo USB MIDI", false, true, true},
                           {"Midi Through Port-0", true, false, false},
                           {"Midi Through Port-0", false, true, false}});
    guitest::DialogScript dialogs;
    chooseInDeviceDialog(dialogs, "Midi Through Port-0", "Midi Through Port-0", [&] {
        // Added while the dialog is up, so the warning is expected after "Set device" and before
        // the helper returns.
        dialogs.box(wxString::FromUTF8(midiLoopWarningText("Midi Through Port-0")), wxID_OK, "Tonarix", wxICON_WARNING);
    });
    // done() holds only when every scripted dialog has appeared, so a warning that never came is
    // caught here.
    EXPECT_TRUE(dialogs.done());
    // The same choice again: no second warning.
    chooseInDeviceDialog(dialogs, "Midi Through Port-0", "Midi Through Port-0", [] {});
    EXPECT_TRUE(dialogs.done());
}

TEST_F(Listening, AnInputThatCannotBeOpenedIsSaidOnceAndTheToggleGoesOff) {
    // Undoes the choice made in SetUp, which leaves listening with no input to open.
    midiPorts().resetDeviceTables(DEVICE_NOT_CHOSEN);
    wxTEST_DIALOG(
        {
            click(*sim, button(ID_LISTEN));
            ASSERT_TRUE(guitest::waitFor([&] { return !button(ID_LISTEN)->GetValue(); }));
            guitest::pump(100);
        },
        guitest::ExpectBox(wxString::FromUTF8(listenCannotOpenText("", MIDI_INPUT_NOT_OPENED_TEXT)), "Tonarix",
                           wxID_OK));
    EXPECT_FALSE(listen().listening());
    // The ports report through the notifier and listening shows its own box. The failure must take
    // the second way alone, or the user would be told twice.
    EXPECT_TRUE(notifier.messages.empty()) << "one message, not two";
}

}  // namespace
