// The Receive data dialog on a real display against the simulated instrument: a dump
// arrives, is saved or handed to the editor; what is not a dump is said so; Exit ends a
// waiting reception while the window keeps handling events.
#include "transfer/transfer_gui_util.h"

#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "model/library_files.h"
#include "midi/midi_notifier_ui.h"
#include "model/setting_format.h"
#include "support/simulated_instrument.h"
#include "support/simulated_rig.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"
#include "transfer/receive_data_ui.h"

using namespace tonarix;
using namespace transfertest;
namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using testsupport::readBytes;

namespace {

// Builds a setting image and packs it as it travels in a dump. The bytes step by 17 and wrap at
// 256, so different seeds give different dumps.
Bytes packedSetting(uint8_t seed) {
    SettingImage image{};
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(seed + i * 17);
    return packSevenInEight(image.data(), image.size());
}

// Tests set up the simulated instrument first and create the dialog with open() afterwards. This
// way a test can queue a dump, change the notifier or choose other devices before the dialog
// exists.
class ReceiveDialog : public ::testing::Test {
protected:
    ReceiveDialog() {
        parent = new wxFrame(nullptr, wxID_ANY, "parent");
    }
    // wxWidgets deletes top-level windows later, from the event loop. The short pump lets that
    // happen while the rig is still alive, since members are destroyed only after this body. A
    // test that never called open() leaves dlg null.
    ~ReceiveDialog() override {
        if (dlg) dlg->Destroy();
        parent->Destroy();
        guitest::pump(20);
    }

    ReceiveData* open() {
        dlg = new ReceiveData(parent);
        dlg->Show();
        // The tests click with simulated mouse input, so the dialog must really be on screen
        // before the first click.
        EXPECT_TRUE(guitest::waitFor([&] { return dlg->IsShownOnScreen(); }));
        return dlg;
    }

    // Receive clicked and the reception over.
    void receive(wxUIActionSimulator& ui) {
        // At the moment of the click receiving() is still false, so waiting for that alone would
        // end too early. Counting the streams opened before the click makes the wait cover this
        // reception, also when a test receives twice. A failed ASSERT leaves only this helper, not
        // the calling test.
        const size_t opened = sim.opens().size();
        click(ui, dlg->receiveButton());
        ASSERT_TRUE(guitest::waitFor([&] { return sim.opens().size() > opened && !dlg->receiving(); }));
    }

    wxString note() const { return dlg->noteText()->GetLabelText(); }
    // A report is wrapped to the dialog's width.
    wxString report() const {
        wxString text = note();
        text.Replace("\n", " ");
        return text;
    }

    // The references below are bound to parts of rig, so rig must stay declared before them.
    testsupport::SimulatedRig rig;
    testsupport::TempDir& dir = rig.dir;
    SimulatedInstrument& sim = rig.sim;
    RecordingNotifier& notifier = rig.notifier;
    MidiPorts& ports = rig.ports;
    wxFrame* parent = nullptr;
    ReceiveData* dlg = nullptr;
};

}  // namespace

TEST_F(ReceiveDialog, LayoutAndInitialState) {
    open();
    EXPECT_EQ(dlg->GetId(), ID_RECEIVE_DATA_DIALOG);
    EXPECT_EQ(dlg->GetTitle(), "Receive data");
    EXPECT_EQ(dlg->GetName(), "dialog");
    EXPECT_FALSE(dlg->outcome().loadDump);
    EXPECT_EQ(dlg->noteText()->GetId(), wxID_STATIC);
    EXPECT_EQ(note(),
              "    Click \" Exit \" to exit! Input the file name and click \"Save\" to save data; Click \" Load \" "
              "to load received data!");
    EXPECT_EQ(dlg->nameField()->GetId(), ID_RD_NAME);
    EXPECT_EQ(dlg->nameField()->GetValue(), "");
    // The two fields are told apart by colour. Only the difference is fixed here, not the colours
    // themselves.
    EXPECT_NE(dlg->nameField()->GetForegroundColour(), dlg->countField()->GetForegroundColour());
    EXPECT_EQ(dlg->countField()->GetId(), ID_RD_COUNT);
    EXPECT_EQ(dlg->countField()->GetValue(), "0");
    EXPECT_EQ(dlg->gauge()->GetId(), ID_RD_GAUGE);
    // Before a reception the range is 100; after a good dump it is 1 with the value 1, which is
    // again a full bar.
    EXPECT_EQ(dlg->gauge()->GetRange(), 100);
    EXPECT_EQ(dlg->gauge()->GetValue(), 0);
    const struct {
        int id;
        const char* label;
        bool enabled;
    } buttons[] = {{ID_RD_RECEIVE, "Receive", true},
                   {ID_RD_LOAD, "Load", false},
                   {ID_RD_SAVE, "Save", false},
                   {wxID_CANCEL, "Exit", true}};
    for (const auto& b : buttons) {
        // Buttons are found by id, as the dialog's handlers and the other tests reach them. The
        // ASSERT keeps a missing one from being dereferenced.
        auto* button = wxDynamicCast(dlg->FindWindow(b.id), wxButton);
        ASSERT_NE(button, nullptr) << b.label;
        EXPECT_EQ(button->GetLabel(), b.label);
        EXPECT_EQ(button->IsEnabled(), b.enabled) << b.label;
    }
    // Joining the labels in child order checks the number of boxes and their order along with the
    // text.
    wxString boxes;
    for (wxWindow* child : dlg->GetChildren())
        if (auto* box = dynamic_cast<wxStaticBox*>(child)) boxes += box->GetLabel() + "|";
    EXPECT_EQ(boxes, "Note|FileName|");
}

// As on a real line: the dump comes while the dialog waits and repaints. The gauge must
// be drawn full, not only hold its value.
TEST_F(ReceiveDialog, TheGaugeIsDrawnFullAfterADumpThatTookItsTime) {
    sim.setRealTime(true);
    sim.setStoredPayload(3, packedSetting(4));
    sim.sendSettingDumpWhenListening(3, std::chrono::milliseconds(300));
    open();
    guitest::pump(100);
    // This picture of the empty bar is what later ones are compared with, so it has to be taken
    // before anything is received.
    const wxImage empty = screenShotOf(dlg->gauge());
    wxUIActionSimulator ui;
    receive(ui);
    ASSERT_EQ(note(), RECEIVE_SUCCESS_TEXT);
    guitest::pump(100);
    EXPECT_GT(filledShare(empty, screenShotOf(dlg->gauge())), 0.9);

    // A second reception starts from an empty bar on the screen too.
    double shownWhileWaiting = -1;
    std::chrono::steady_clock::time_point waiting;
    // Declared after the variables its lambdas capture by reference, so it is destroyed before
    // them.
    Script script;
    script.when([&] { return dlg->receiving(); }, [&] { waiting = std::chrono::steady_clock::now(); })
        .when([&] { return std::chrono::steady_clock::now() - waiting > std::chrono::milliseconds(500); },
              [&] {
                  // The picture comes before the click on Exit, because the dialog hides
                  // afterwards and there would be no gauge to capture.
                  shownWhileWaiting = filledShare(empty, screenShotOf(dlg->gauge()));
                  clickNow(ui, dlg->FindWindow(wxID_CANCEL));
              });
    script.start();
    click(ui, dlg->receiveButton());
    ASSERT_TRUE(guitest::waitFor([&] { return !dlg->IsShown() && !dlg->receiving(); }, 10000));
    EXPECT_GE(shownWhileWaiting, 0.0) << "the wait was seen";
    EXPECT_LT(shownWhileWaiting, 0.1);
}

TEST_F(ReceiveDialog, DumpAfterANoteThenSave) {
    sim.setStoredPayload(3, packedSetting(4));
    // The note arrives in the same stream ahead of the dump. The count of 385 below shows that its
    // bytes are neither counted nor taken as the start of the dump.
    sim.whenInputOpens([&] {
        sim.sendNoteOn(1, 60, 100);
        sim.sendSettingDump(3);
    });
    open();
    wxUIActionSimulator ui;
    receive(ui);
    // The suggested name counts banks from one, so bank index 3 becomes "bank4".
    EXPECT_EQ(dlg->nameField()->GetValue(), "bank4");
    EXPECT_EQ(dlg->countField()->GetValue(), "385");
    EXPECT_EQ(dlg->gauge()->GetRange(), 1);
    EXPECT_EQ(dlg->gauge()->GetValue(), 1);
    EXPECT_TRUE(dlg->loadButton()->IsEnabled());
    EXPECT_TRUE(dlg->saveButton()->IsEnabled());
    EXPECT_EQ(note(), RECEIVE_SUCCESS_TEXT);
    const Bytes dump = settingDumpMessage(3, packedSetting(4));
    // A good reception already leaves the dump in the file pelra in the current folder. Save and
    // Load work on top of that, and the next lines compare the library copy with the same bytes.
    EXPECT_EQ(readBytes("pelra"), dump);

    click(ui, dlg->saveButton());
    ASSERT_TRUE(guitest::waitFor([&] { return !dlg->IsShown(); }));
    EXPECT_EQ(readBytes("Korvo/syx/bank4.syx"), dump);
    EXPECT_TRUE(dlg->outcome().copySaved);
    EXPECT_FALSE(dlg->outcome().loadDump);
}

TEST_F(ReceiveDialog, LoadHandsTheDumpToTheEditor) {
    sim.sendSettingDumpWhenListening(0);
    open();
    wxUIActionSimulator ui;
    receive(ui);
    EXPECT_EQ(dlg->nameField()->GetValue(), "bank1");
    click(ui, dlg->loadButton());
    ASSERT_TRUE(guitest::waitFor([&] { return !dlg->IsShown(); }));
    EXPECT_TRUE(dlg->outcome().loadDump);
    // No payload was stored for this bank, so the handed-over file is compared with the received
    // one and not with bytes built here.
    EXPECT_EQ(readBytes("Korvo/syx/pelra.dat"), readBytes("pelra"));
}

TEST_F(ReceiveDialog, WhatIsNotADumpIsSaidAndCannotBeKept) {
    Bytes curve = settingDumpMessage(2, packedSetting(1));
    // Byte 7 is the message type. The frame stays complete and only the type differs, so the
    // refusal cannot come from a wrong length.
    curve[7] = 0x02;
    sim.whenInputOpens([&] { sim.sendSysExBytes(curve); });
    open();
    wxUIActionSimulator ui;
    receive(ui);
    // Only the beginning is fixed; the reason follows it. report() is used because wrapping may
    // put a line break anywhere in the text.
    EXPECT_TRUE(report().StartsWith("The message received is not a setting dump: ")) << note();
    EXPECT_FALSE(note().Contains("Sucess"));
    EXPECT_FALSE(dlg->loadButton()->IsEnabled());
    EXPECT_FALSE(dlg->saveButton()->IsEnabled());
    EXPECT_EQ(dlg->countField()->GetValue(), "0");
    EXPECT_EQ(dlg->gauge()->GetValue(), 0);
    EXPECT_FALSE(fs::exists("pelra"));

    // A message too long for the buffer, on a second try.
    sim.whenInputOpens([&] { sim.sendOverlongSysEx(700); });
    receive(ui);
    EXPECT_TRUE(report().Contains("longer than the 500 bytes")) << note();
    EXPECT_FALSE(dlg->saveButton()->IsEnabled());
}

TEST_F(ReceiveDialog, ExitEndsAWaitingReception) {
    sim.setRealTime(true);
    open();
    wxUIActionSimulator ui;
    int timerTicksWhileWaiting = 0;
    Script script;
    // The counter goes up only while a reception runs, because && skips the increment otherwise.
    // The sixth check during the wait fires the click on Exit.
    script.when([&] { return dlg->receiving() && ++timerTicksWhileWaiting > 5; },
                [&] { clickNow(ui, dlg->FindWindow(wxID_CANCEL)); });
    script.start();
    click(ui, dlg->receiveButton());
    ASSERT_TRUE(guitest::waitFor([&] { return !dlg->IsShown() && !dlg->receiving(); }, 10000));
    EXPECT_GT(timerTicksWhileWaiting, 5) << "the window handled its timer while it waited";
    EXPECT_EQ(sim.openStreamCount(), 0);
    EXPECT_FALSE(dlg->outcome().loadDump);
    EXPECT_FALSE(fs::exists("pelra"));
}

TEST_F(ReceiveDialog, NoInputChosenLeavesReceiveDisabledAndSaysTheWayOut) {
    // The rig's notifier only records messages. This one shows real boxes, which the dialog test
    // needs.
    WxMidiNotifier boxes;
    ports.setNotifier(boxes);
    ports.resetDeviceTables(DEVICE_NOT_CHOSEN);
    open();
    wxUIActionSimulator ui;
    wxTEST_DIALOG(
        {
            click(ui, dlg->receiveButton());
            EXPECT_TRUE(guitest::waitFor([&] { return !dlg->receiveButton()->IsEnabled(); }));
            guitest::pump(100);
        },
        ExpectBox("The Midi Input device is not opened!", "Tonarix", wxID_OK, wxOK | wxICON_ERROR));
    // Not "Input the file name and click Save" under three greyed buttons.
    wxString expected = wxString::FromUTF8(noInputChosenText());
    expected.Replace("\n", " ");
    EXPECT_EQ(report(), expected);
    EXPECT_FALSE(dlg->saveButton()->IsEnabled());
    EXPECT_TRUE(sim.opens().empty());
    // boxes ends with this test body while ports belongs to the fixture, so the fixture's notifier
    // is put back.
    ports.setNotifier(notifier);
}

// An input chosen where there is none: Receive can be tried again, and the note says
// what to check and where another input is chosen.
TEST_F(ReceiveDialog, InputThatCannotBeOpenedIsToldWithTheWayOut) {
    // No simulated input sits at list position 7, so the choice is valid as a number but opening
    // it fails.
    chooseDevices(ports, 7, 0);
    open();
    wxUIActionSimulator ui;
    click(ui, dlg->receiveButton());
    ASSERT_TRUE(guitest::waitFor([&] { return report().Contains("could not be opened"); })) << note();
    EXPECT_TRUE(report().Contains("\"Device\" in the main window")) << note();
    EXPECT_TRUE(dlg->receiveButton()->IsEnabled());
    // All of it is on show: the note grew with its text.
    EXPECT_GE(dlg->noteText()->GetSize().y, dlg->noteText()->GetBestSize().y);
}

TEST_F(ReceiveDialog, SaveRefusesABadNameAndStaysOpen) {
    sim.sendSettingDumpWhenListening(5);
    open();
    wxUIActionSimulator ui;
    receive(ui);
    // ChangeValue sets the text without sending a text event.
    dlg->nameField()->ChangeValue("../escape");
    wxTEST_DIALOG(
        {
            click(ui, dlg->saveButton());
            guitest::pump(200);
        },
        ExpectBox(checkLibraryName("../escape", LibraryKind::Setting), "Tonarix", wxID_OK));
    EXPECT_TRUE(dlg->IsShown());
    EXPECT_FALSE(dlg->outcome().copySaved);
    // This is where the name would lead from Korvo/syx if ".." were followed.
    EXPECT_FALSE(fs::exists("Korvo/escape.syx"));

    // A copy that fails is reported, and the dialog stays so that another name can be tried.
    fs::create_directories("Korvo/syx/busy.syx/inside");
    dlg->nameField()->ChangeValue("busy");
    LogRecorder log;
    click(ui, dlg->saveButton());
    ASSERT_TRUE(guitest::waitFor([&] { return !log.errors.empty(); }));
    // rfind with position 0 matches only at the start, so this tests the prefix and leaves the
    // system's reason open.
    EXPECT_EQ(log.errors[0].rfind("The received setting was not saved: ", 0), 0u) << log.errors[0];
    EXPECT_TRUE(dlg->IsShown());
    EXPECT_FALSE(dlg->outcome().copySaved);
}
