// The "Set device" dialog under Xvfb, over the simulated instrument.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include <wx/spinctrl.h>

#include "app/set_device_ui.h"
#include "midi/output_pace.h"
#include "midi/remembered_ports.h"
#include "support/gui_test_util.h"
#include "support/simulated_instrument.h"

namespace {

using namespace tonarix;

// Copies the entries in list order, so one comparison with an expected vector checks names, order
// and count together. An empty list gives an empty vector.
std::vector<std::string> items(wxComboBox* combo) {
    std::vector<std::string> out;
    for (unsigned i = 0; i < combo->GetCount(); ++i) out.push_back(combo->GetString(i).ToStdString());
    return out;
}

// Each test runs on its own fixture object with its own simulator, ports and dialog. Tests either
// call open() and drive a modeless dialog, or hand their steps to runModal(), which needs them to
// finish by pressing a button. The pointer `dialog` refers to the latest dialog created, and the
// helpers below act on that one.
class SetDeviceTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (dialog) dialog->Destroy();
        // wxWidgets defers the deletion of a top-level window until its event loop gets round to
        // it. Pumping here lets that happen while `ports` and `sim`, which the dialog was built
        // on, still exist, and before the open streams are counted.
        guitest::pump(20);
        EXPECT_EQ(sim.openStreamCount(), 0) << "the dialog opens no stream";
    }

    SetDevice* open() {
        dialog = new SetDevice(nullptr, ports);
        dialog->Show();
        // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
        // The pointer comes back even if the dialog did not appear in time.
        EXPECT_TRUE(guitest::waitFor([&] { return dialog->IsShownOnScreen(); }));
        guitest::pump(50);
        return dialog;
    }

    // Creates the dialog and runs it modally, as the main window does; the steps run
    // inside its modal loop and end it with a button. Returns the ShowModal result.
    int runModal(const std::function<void()>& steps) {
        dialog = new SetDevice(nullptr, ports);
        // CallAfter only queues the lambda, and ShowModal's own event loop then runs it. It has to
        // be queued first, since ShowModal does not return until the dialog ends. The steps are
        // captured by copy.
        dialog->CallAfter([this, steps] {
            EXPECT_TRUE(guitest::waitFor([&] { return dialog->IsShownOnScreen(); }));
            guitest::pump(50);
            steps();
            // A failed step must not leave the test hanging in the modal loop.
            if (dialog->IsModal()) {
                // An ASSERT that fails inside the steps returns from the steps lambda alone, so
                // control still arrives here. The result -1 equals neither wxID_OK nor
                // wxID_CANCEL, so the caller's check of the return code fails as well.
                ADD_FAILURE() << "the steps did not end the dialog";
                dialog->EndModal(-1);
            }
        });
        return dialog->ShowModal();
    }

    void click(wxWindow* window) {
        wxUIActionSimulator ui;
        // The simulator moves the real pointer, so it needs screen coordinates and a window that
        // is visible and uncovered. It aims at the middle: a button at x 100 that is 70 wide is
        // clicked at x 135.
        const wxRect r = window->GetScreenRect();
        ui.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
        // Lets the window handle the pointer's arrival before the press comes.
        guitest::pump(30);
        ui.MouseClick();
    }
    // The id must belong to a window inside the current dialog, because click() uses the result at
    // once.
    void clickButton(wxWindowID id) { click(dialog->FindWindow(id)); }

    // Picks an entry with the keyboard, as a user does: focus the list, then arrow keys.
    void choose(wxComboBox* combo, int position) {
        // Read before anything is simulated, so that the wait below can tell a real change from
        // picking the position already chosen.
        const int before = combo == dialog->midiOutCombo ? dialog->chosenOutput : dialog->chosenInput;
        // Select() acts on the control that has the focus, so the focus has to arrive first.
        combo->SetFocus();
        ASSERT_TRUE(guitest::waitFor([&] { return combo->HasFocus() || wxWindow::FindFocus() != nullptr; }));
        wxUIActionSimulator ui;
        // The entry is found by its text, not by its position, so the list should not hold the
        // same name twice when this helper is used.
        ASSERT_TRUE(ui.Select(combo->GetString(position)));
        ASSERT_TRUE(guitest::waitFor([&] {
            const int now = combo == dialog->midiOutCombo ? dialog->chosenOutput : dialog->chosenInput;
            // Going from 0 to 1, `now` becoming 1 proves that the dialog handled the event.
            // Picking 0 when 0 is already chosen proves nothing that way, so the list's own
            // selection must be 0 too.
            return now == position && (position != before || combo->GetSelection() == position);
        }));
    }

    // Ends the modal dialog with a button and waits until it has gone.
    void end(wxWindowID button) {
        clickButton(button);
        // Without this wait the steps could return while the click is still queued, and runModal()
        // would report that they had not ended the dialog.
        ASSERT_TRUE(guitest::waitFor([&] { return !dialog->IsShown(); }));
    }

    SimulatedInstrument sim;
    RecordingNotifier notifier;
    // Holds on to the simulator and the notifier, so it must stay declared after them: members are
    // built in this order and destroyed in reverse.
    MidiPorts ports{sim, notifier};
    // Owned by wxWidgets and released with Destroy(), not with delete. A test that destroys it
    // early must set it back to null, or TearDown() would do so again.
    SetDevice* dialog = nullptr;
};

TEST_F(SetDeviceTest, LayoutTextsAndDefaultButton) {
    open();
    EXPECT_EQ(dialog->GetTitle(), "Set device");
    EXPECT_EQ(dialog->GetId(), ID_SET_DEVICE_DIALOG);
    EXPECT_EQ(dialog->GetName(), "dialog");
    // This style stops command events in the dialog from travelling on to its parent window.
    EXPECT_TRUE(dialog->HasExtraStyle(wxWS_EX_BLOCK_EVENTS));
    EXPECT_EQ(dialog->midiInCombo->GetId(), 10000);
    EXPECT_EQ(dialog->midiOutCombo->GetId(), 10078);
    // At least as wide as created; wider where a port's name needs it (below).
    EXPECT_GE(dialog->midiInCombo->GetSize().x, 170);
    EXPECT_EQ(dialog->midiOutCombo->GetSize().x, dialog->midiInCombo->GetSize().x);

    std::vector<std::string> labels;
    // Children come in the order they were created, so the expected vector fixes that order as
    // well. The trailing spaces are part of the labels: 7 + 26 characters for the first, 8 + 23
    // for the second.
    for (wxWindow* child : dialog->midiInCombo->GetParent()->GetChildren())
        if (auto* text = dynamic_cast<wxStaticText*>(child)) labels.push_back(text->GetLabel().ToStdString());
    EXPECT_EQ(labels, (std::vector<std::string>{"Midi In" + std::string(26, ' '), "Midi Out" + std::string(23, ' ')}));

    struct Button {
        wxWindowID id;
        const char* label;
    } buttons[] = {{SetDevice::ID_REFRESH_BUTTON, "Refresh"}, {wxID_OK, "&OK"}, {wxID_CANCEL, "&Cancel"}};
    for (const auto& b : buttons) {
        auto* button = dynamic_cast<wxButton*>(dialog->FindWindow(b.id));
        ASSERT_NE(button, nullptr) << b.label;
        // GetLabel() keeps the ampersand that marks the keyboard shortcut, hence "&OK" and not
        // "OK".
        EXPECT_EQ(button->GetLabel(), b.label);
        EXPECT_EQ(button->GetSize().x, 70);
    }
    // With Cancel as the default item, Enter leaves the stored choice alone.
    EXPECT_EQ(dialog->GetDefaultItem(), dialog->FindWindow(wxID_CANCEL));
    // Refresh, OK and Cancel sit in one row below the lists.
    EXPECT_GT(dialog->FindWindow(wxID_OK)->GetScreenPosition().y, dialog->midiOutCombo->GetScreenPosition().y);
    EXPECT_LT(dialog->midiInCombo->GetScreenPosition().x, dialog->midiOutCombo->GetScreenPosition().x);
}

TEST_F(SetDeviceTest, FirstOpeningListsDevicesAndOkMakesTheFirstOnesCurrent) {
    const int code = runModal([&] {
        EXPECT_EQ(items(dialog->midiInCombo), (std::vector<std::string>{"Korvo USB MIDI"}));
        // The through port is both input and output: it is listed only as an output.
        EXPECT_EQ(items(dialog->midiOutCombo), (std::vector<std::string>{"Korvo USB MIDI", "Midi Through Port-0"}));
        EXPECT_EQ(dialog->midiInCombo->GetSelection(), 0);
        EXPECT_EQ(dialog->midiOutCombo->GetSelection(), 0);
        // Creation rebuilt the tables: positions no device fills hold DEVICE_NONE.
        EXPECT_EQ(ports.outputDeviceIds()[2], DEVICE_NONE);
        EXPECT_EQ(ports.inputDeviceIds()[1], DEVICE_NONE);
        end(wxID_OK);
    });
    EXPECT_EQ(code, wxID_OK);
    EXPECT_EQ(ports.resolveOutputDevice(), SimulatedInstrument::INSTRUMENT_OUT);
    EXPECT_EQ(ports.resolveInputDevice(), SimulatedInstrument::INSTRUMENT_IN);
    EXPECT_TRUE(notifier.messages.empty());
}

TEST_F(SetDeviceTest, ChoiceIsKeptOnOkAndDroppedOnCancel) {
    // The order matters: Cancel must leave 0 behind, and OK then stores the 1 that the reopened
    // dialog is expected to show after the loop.
    struct Case {
        wxWindowID button;
        int32_t expectedOutput;
    } cases[] = {{wxID_CANCEL, 0}, {wxID_OK, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Both cases start from the same stored positions, so neither result depends on the case
        // before.
        ports.setSelections(0, 0);
        const int code = runModal([&] {
            choose(dialog->midiOutCombo, 1);
            EXPECT_EQ(dialog->chosenOutput, 1);
            EXPECT_EQ(ports.outputSelection(), 0) << "the choice changes only on OK";
            end(c.button);
        });
        EXPECT_EQ(code, c.button);
        EXPECT_EQ(ports.outputSelection(), c.expectedOutput);
        EXPECT_EQ(ports.inputSelection(), 0);
        dialog->Destroy();
        dialog = nullptr;
    }
    // Reopening shows the stored choice.
    open();
    EXPECT_EQ(dialog->midiOutCombo->GetSelection(), 1);
    EXPECT_EQ(dialog->chosenOutput, 1);
}

TEST_F(SetDeviceTest, CancelStillMakesTheRebuiltListsUsable) {
    EXPECT_EQ(ports.resolveOutputDevice(), std::nullopt);  // before the dialog: "not opened"
    // Drops whatever the lookup above reported, so the final check covers just what happens from
    // the dialog onwards.
    notifier.messages.clear();
    EXPECT_EQ(runModal([&] { end(wxID_CANCEL); }), wxID_CANCEL);
    EXPECT_EQ(ports.resolveOutputDevice(), SimulatedInstrument::INSTRUMENT_OUT);
    EXPECT_TRUE(notifier.messages.empty());
}

TEST_F(SetDeviceTest, RefreshRescansAndJumpsBackToTheFirstDevices) {
    const int code = runModal([&] {
        choose(dialog->midiOutCombo, 1);
        // One start of the library so far. The single terminate call counted after Refresh then
        // belongs to Refresh.
        ASSERT_EQ(sim.initializeCalls(), 1);

        // A device is plugged in; only a restart of the library finds it.
        auto devices = SimulatedInstrument::defaultDevices();
        // An output but not an input, so the output list grows from 2 entries to 3 while the input
        // list stays as it was. The wait below relies on that count.
        devices.push_back({"USB Keys", false, true, false});
        sim.setDevices(devices);
        clickButton(SetDevice::ID_REFRESH_BUTTON);
        ASSERT_TRUE(guitest::waitFor([&] { return dialog->midiOutCombo->GetCount() == 3; }));
        EXPECT_EQ(sim.terminateCalls(), 1);
        // Position 1 was picked above, so 0 here shows that Refresh gave up the pick.
        EXPECT_EQ(dialog->chosenOutput, 0);
        EXPECT_EQ(dialog->chosenInput, 0);
        EXPECT_EQ(dialog->midiOutCombo->GetSelection(), 0);
        EXPECT_EQ(dialog->midiInCombo->GetSelection(), 0);
        EXPECT_EQ(items(dialog->midiOutCombo).back(), "USB Keys");
        end(wxID_OK);
    });
    EXPECT_EQ(code, wxID_OK);
    EXPECT_EQ(ports.getSelections().input, 0);
    EXPECT_EQ(ports.getSelections().output, 0);
}

TEST_F(SetDeviceTest, RefreshWithFewerDevicesKeepsTheOldIdsBeyondTheLists) {
    ports.setSelections(0, 1);
    const int code = runModal([&] {
        ASSERT_EQ(ports.outputDeviceIds()[1], SimulatedInstrument::THROUGH);
        // The output is now the second device, with id 1, and the only one listed. Refresh
        // therefore writes 1 into position 0 of the output table and does not touch position 1,
        // which keeps the through port's id.
        sim.setDevices({{"Korvo USB MIDI", true, false, true}, {"Korvo USB MIDI", false, true, true}});
        clickButton(SetDevice::ID_REFRESH_BUTTON);
        ASSERT_TRUE(guitest::waitFor([&] { return dialog->midiOutCombo->GetCount() == 1; }));
        end(wxID_CANCEL);
    });
    EXPECT_EQ(code, wxID_CANCEL);
    EXPECT_EQ(ports.outputDeviceIds()[0], 1);
    EXPECT_EQ(ports.outputDeviceIds()[1], SimulatedInstrument::THROUGH) << "the table is not reset by Refresh";
    // Refresh and Cancel keep the stored positions, applied to the re-scanned tables.
    EXPECT_EQ(ports.outputSelection(), 1);
    EXPECT_EQ(ports.resolveOutputDevice(), SimulatedInstrument::THROUGH);
}

TEST_F(SetDeviceTest, PositionsBeyondTheListsShowNoSelectionAndAreKeptOnOk) {
    // The lists hold one input and two outputs, so positions 3 and 5 both lie past their ends.
    ports.setSelections(3, 5);
    const int code = runModal([&] {
        EXPECT_EQ(dialog->midiInCombo->GetSelection(), wxNOT_FOUND);
        EXPECT_EQ(dialog->midiOutCombo->GetSelection(), wxNOT_FOUND);
        end(wxID_OK);
    });
    EXPECT_EQ(code, wxID_OK);
    EXPECT_EQ(ports.getSelections().input, 3);
    EXPECT_EQ(ports.getSelections().output, 5);
    // The optional holds a value here, DEVICE_NONE: the tables have been built, but nothing fills
    // position 5. Before any dialog has built them, the result is std::nullopt instead.
    EXPECT_EQ(ports.resolveOutputDevice(), DEVICE_NONE);
}

TEST_F(SetDeviceTest, WithoutDevicesBothListsStayEmpty) {
    sim.setDevices({});
    const int code = runModal([&] {
        EXPECT_EQ(dialog->midiInCombo->GetCount(), 0u);
        EXPECT_EQ(dialog->midiOutCombo->GetCount(), 0u);
        clickButton(SetDevice::ID_REFRESH_BUTTON);
        // The lists are empty before and after Refresh, so their counts cannot show that it has
        // run. The restart of the library can.
        ASSERT_TRUE(guitest::waitFor([&] { return sim.terminateCalls() == 1; }));
        EXPECT_EQ(dialog->midiOutCombo->GetSelection(), wxNOT_FOUND);
        end(wxID_OK);
    });
    EXPECT_EQ(code, wxID_OK);
    EXPECT_EQ(ports.resolveOutputDevice(), DEVICE_NONE);
    EXPECT_EQ(ports.resolveInputDevice(), DEVICE_NONE);
    // F0 F7 is the shortest SysEx frame, a start and an end with no data between. With no output
    // to open, the result is OpenFailed.
    EXPECT_EQ(ports.sendSysExOnce(std::vector<uint8_t>{0xF0, 0xF7}, CURVE_MESSAGE_PROFILE),
              SendOutcome::OpenFailed);
}

// Two empty lists alone leave the user guessing: the dialog says what to check, why when
// the system cannot offer ports at all, and nothing once ports are there.
TEST_F(SetDeviceTest, WithoutAnyPortTheDialogSaysWhatToCheck) {
    sim.setDevices({});
    sim.setUnavailableReason("the ALSA sequencer cannot be opened (No such file or directory)");
    open();
    ASSERT_TRUE(dialog->noPortsNote->IsShown());
    wxString shown = dialog->noPortsNote->GetLabel();
    // The note is broken into lines to fit the dialog, at places that depend on the font. Turning
    // the breaks back into spaces lets the whole sentence be compared.
    shown.Replace("\n", " ");
    EXPECT_EQ(shown,
              "No MIDI ports: the ALSA sequencer cannot be opened (No such file or directory). Check that the ALSA "
              "sequencer is available (the snd-seq module loaded, /dev/snd/seq present), then click Refresh.");
    EXPECT_GT(dialog->noPortsNote->GetSize().y, 0);
    EXPECT_LE(dialog->noPortsNote->GetRect().GetRight(), dialog->GetClientSize().x) << "the text fits the dialog";
    // The note breaks into lines as wide as the lists above it, rather than widening the
    // dialog to its length.
    const wxWindow* lists = dialog->midiInCombo->GetParent();
    EXPECT_GT(dialog->noPortsNote->GetLabel().Freq('\n'), 0);
    EXPECT_LE(dialog->noPortsNote->GetSize().x, lists->GetSize().x + 20);
    EXPECT_LE(dialog->GetSize().x, lists->GetSize().x + 40);

    sim.setUnavailableReason("");
    clickButton(SetDevice::ID_REFRESH_BUTTON);
    ASSERT_TRUE(guitest::waitFor([&] { return sim.terminateCalls() == 1; }));
    shown = dialog->noPortsNote->GetLabel();
    shown.Replace("\n", " ");
    EXPECT_EQ(shown, "No MIDI ports were found. Check that the instrument is connected and switched on, then click "
                     "Refresh.");

    sim.setDevices(SimulatedInstrument::defaultDevices());
    clickButton(SetDevice::ID_REFRESH_BUTTON);
    // The count runs on through the test, so the second Refresh is awaited as 2.
    ASSERT_TRUE(guitest::waitFor([&] { return sim.terminateCalls() == 2; }));
    EXPECT_FALSE(dialog->noPortsNote->IsShown());
    EXPECT_EQ(dialog->midiOutCombo->GetCount(), 2u);
}

// Each list is wide enough to show the longest port name it holds (within the screen),
// also after Refresh brings longer names.
TEST_F(SetDeviceTest, ListsShowTheirPortNamesWhole) {
    const auto fitsWhole = [&](wxComboBox* list) {
        for (unsigned i = 0; i < list->GetCount(); ++i) {
            const int text = list->GetTextExtent(list->GetString(i)).x;
            // GetSizeFromTextSize() adds the borders and the drop-down arrow to the width of the
            // text. Comparing with the bare text width would let a partly hidden name pass.
            EXPECT_GE(list->GetSize().x, list->GetSizeFromTextSize(text).x) << list->GetString(i);
        }
    };
    open();
    // The loop in fitsWhole passes on an empty list, so this first makes sure that a long name is
    // there to measure.
    ASSERT_NE(dialog->midiOutCombo->FindString("Midi Through Port-0"), wxNOT_FOUND);
    fitsWhole(dialog->midiInCombo);
    fitsWhole(dialog->midiOutCombo);

    sim.setDevices({{"Korvo USB MIDI:Korvo USB MIDI MIDI 1 24:0", true, false, true},
                    {"Korvo USB MIDI:Korvo USB MIDI MIDI 1 24:0", false, true, true}});
    clickButton(SetDevice::ID_REFRESH_BUTTON);
    // The default devices gave two outputs, so a count of 1 means that the new names are in.
    ASSERT_TRUE(guitest::waitFor([&] { return dialog->midiOutCombo->GetCount() == 1; }));
    fitsWhole(dialog->midiInCombo);
    fitsWhole(dialog->midiOutCombo);
    EXPECT_LE(dialog->GetRect().GetRight(), wxGetDisplaySize().x);
    // The buttons must still lie inside the dialog after the lists have grown.
    EXPECT_TRUE(dialog->GetClientRect().Contains(dialog->FindWindow(wxID_CANCEL)->GetRect()));
}

TEST_F(SetDeviceTest, TypingIntoTheListTextChangesNothing) {
    ports.setSelections(0, 1);
    const int code = runModal([&] {
        dialog->midiOutCombo->SetFocus();
        ASSERT_TRUE(guitest::waitFor([&] { return dialog->midiOutCombo->HasFocus(); }));
        wxUIActionSimulator ui;
        ui.Text("Korvo");
        // Waits until the typed text is in the field; otherwise the next check could pass before
        // the keys were handled at all.
        ASSERT_TRUE(guitest::waitFor([&] { return dialog->midiOutCombo->GetValue().Contains("Korvo"); }));
        EXPECT_EQ(dialog->chosenOutput, 1);
        end(wxID_OK);
    });
    EXPECT_EQ(code, wxID_OK);
    EXPECT_EQ(ports.getSelections().output, 1);
}

// A keyboard plugged in while the dialog is open shows up within a second, without Refresh;
// the port the user picked stays picked though it moves down the list; a picked port
// unplugged is said to be gone, and picked again when it is back.
TEST_F(SetDeviceTest, TheListsFollowPortsThatAppearAndGoAway) {
    sim.setDevices({{"Midi Through Port-0", true, true, false}});
    open();
    EXPECT_EQ(items(dialog->midiOutCombo), std::vector<std::string>{"Midi Through Port-0"});
    EXPECT_TRUE(items(dialog->midiInCombo).empty());
    // Picks the through port at position 0. Once the instrument's output is listed ahead of it,
    // the same port stands at position 1, which the checks below expect as the selection.
    choose(dialog->midiOutCombo, 0);

    sim.setDevices(SimulatedInstrument::defaultDevices());
    // No Refresh is clicked: the dialog has to notice by itself. The limit is the promised second
    // plus half a second of slack.
    ASSERT_TRUE(guitest::waitFor([&] { return dialog->midiOutCombo->GetCount() == 2; }, 1000 + 500))
        << "listed within a second";
    EXPECT_EQ(items(dialog->midiOutCombo), (std::vector<std::string>{"Korvo USB MIDI", "Midi Through Port-0"}));
    EXPECT_EQ(items(dialog->midiInCombo), std::vector<std::string>{"Korvo USB MIDI"});
    EXPECT_EQ(dialog->midiOutCombo->GetSelection(), 1) << "the port picked stays picked";
    EXPECT_EQ(dialog->chosenOutput, 1);
    EXPECT_FALSE(dialog->portsNote->IsShown());

    choose(dialog->midiInCombo, 0);
    sim.unplug();
    // Unplugging takes away the instrument's input and output together, so the input list empties
    // and the through port moves up from 1 to 0.
    ASSERT_TRUE(guitest::waitFor([&] { return dialog->midiInCombo->GetCount() == 0; }, 1500));
    ASSERT_TRUE(guitest::waitFor([&] { return dialog->portsNote->IsShown(); }));
    EXPECT_NE(dialog->portsNote->GetLabel().Find("The Midi In \"Korvo USB MIDI\" is not connected"), wxNOT_FOUND)
        << dialog->portsNote->GetLabel();
    EXPECT_EQ(dialog->midiOutCombo->GetSelection(), 0) << "the through port, now first";

    sim.plug();
    ASSERT_TRUE(guitest::waitFor([&] { return dialog->midiInCombo->GetCount() == 1; }, 1500));
    EXPECT_EQ(dialog->midiInCombo->GetSelection(), 0);
    EXPECT_FALSE(dialog->portsNote->IsShown());
    EXPECT_EQ(sim.openStreamCount(), 0);
}

TEST_F(SetDeviceTest, APortThatWentAwayStaysTheChoiceByNameOnOk) {
    const int code = runModal([&] {
        sim.unplug();
        ASSERT_TRUE(guitest::waitFor([&] { return dialog->portsNote->IsShown(); }, 1500));
        end(wxID_OK);
    });
    EXPECT_EQ(code, wxID_OK);
    // The through port now stands at position 0, yet the result is empty: the stored choice
    // follows the name and does not pass to whichever port has taken the place.
    EXPECT_FALSE(ports.resolveOutputDevice());
    sim.plug();
    EXPECT_EQ(ports.resolveOutputDevice(), SimulatedInstrument::INSTRUMENT_OUT) << "found again once it is back";
}

TEST_F(SetDeviceTest, ThePaceIsRememberedWithTheOutputByName) {
    int code = runModal([&] {
        EXPECT_EQ(dialog->pieceSpin->GetValue(), 0) << "whole messages by default";
        EXPECT_EQ(dialog->pauseSpin->GetValue(), 0);
        dialog->pieceSpin->SetValue(256);
        dialog->pauseSpin->SetValue(20);
        end(wxID_OK);
    });
    EXPECT_EQ(code, wxID_OK);
    const OutputPace expected{256, std::chrono::milliseconds(20)};
    EXPECT_EQ(ports.paceFor("Korvo USB MIDI"), expected);
    EXPECT_EQ(ports.paceFor("Midi Through Port-0"), OutputPace{});
    // Reads the file back, so this checks what was written to disk and not just what `ports` holds
    // in memory.
    const RememberedPaces kept = readRememberedPaces(rememberedPortsPath());
    ASSERT_EQ(kept.count("Korvo USB MIDI"), 1u);
    EXPECT_EQ(kept.at("Korvo USB MIDI"), expected);

    code = runModal([&] {
        EXPECT_EQ(dialog->pieceSpin->GetValue(), 256);
        EXPECT_EQ(dialog->pauseSpin->GetValue(), 20);
        choose(dialog->midiOutCombo, 1);
        // No extra wait is needed, as choose() returns once the dialog has taken the new position.
        EXPECT_EQ(dialog->pieceSpin->GetValue(), 0) << "another port, its own pace";
        end(wxID_CANCEL);
    });
    EXPECT_EQ(code, wxID_CANCEL);
}

TEST_F(SetDeviceTest, TestInterfaceReportsWhatCameBack) {
    open();
    sim.setLoopback(true);
    // While the test runs, the button and its tooltip say that it stops the test.
    wxString labelDuring, tipDuring;
    // Called when the test opens its input, which is a moment while it is running. The texts are
    // copied there and checked afterwards, when the button has changed back.
    sim.whenInputOpens([&] {
        labelDuring = dialog->testButton->GetLabel();
        tipDuring = dialog->testButton->GetToolTipText();
    });
    const wxString tipBefore = dialog->testButton->GetToolTipText();
    clickButton(SetDevice::ID_TEST_BUTTON);
    ASSERT_TRUE(guitest::waitFor([&] { return !dialog->lastTestReport.empty(); }));
    EXPECT_EQ(labelDuring, "Stop test");
    EXPECT_EQ(tipDuring, "End the test now");
    EXPECT_EQ(dialog->testButton->GetToolTipText(), tipBefore);
    EXPECT_NE(dialog->lastTestReport.find("131 of 131 bytes came back"), std::string::npos) << dialog->lastTestReport;
    EXPECT_TRUE(dialog->portsNote->IsShown());
    // Cleared so that the wait after the second click cannot end at once on the first report.
    dialog->lastTestReport.clear();
    sim.setLoopback(false);
    clickButton(SetDevice::ID_TEST_BUTTON);
    ASSERT_TRUE(guitest::waitFor([&] { return !dialog->lastTestReport.empty(); }));
    EXPECT_NE(dialog->lastTestReport.find("Nothing came back"), std::string::npos) << dialog->lastTestReport;
    EXPECT_EQ(sim.openStreamCount(), 0);
}

}  // namespace
