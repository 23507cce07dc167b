// The main window guards the musician's work, on a real display: the title, the question
// before unsaved changes are lost (closing every way, Load), Escape and Ctrl+Q, and the
// MIDI ports remembered from one window's life to the next.
#include "app_gui_test_util.h"

#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "app/ids.h"
#include "app/assignment_panel_ui.h"
#include "app/change_guard_ui.h"
#include "app/command_row_ui.h"
#include "app/library_panel_ui.h"
#include "app/picture_panel_ui.h"
#include "app/tonarix_ui.h"
#include "model/change_tracker.h"
#include "app/unsaved_changes.h"
#include "widgets/filename_ui.h"
#include "midi/remembered_ports.h"
#include "app/set_device_ui.h"
#include "model/change_tracker.h"
#include "model/setting_editor.h"
#include "model/setting_format.h"
#include "support/simulated_instrument.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"
#include "widgets/my_text_ctrl_ui.h"

using namespace tonarix;
using guitest::DialogScript;
namespace fs = std::filesystem;

namespace {

// Counted from zero, so K3 is two past the first knob; the same 2 picks it in
// DeviceSetting::knobs.
constexpr int K3 = FIRST_KNOB + 2;
constexpr long CLOSE_QUESTION_STYLE = wxYES_NO | wxCANCEL | wxICON_WARNING;

// The Filename dialog answered with a name ("&Yes" pressed).
std::function<int(Filename*)> nameAs(const std::string& name) {
    // The name is captured by copy because the dialog opens only later, when the argument has long
    // been destroyed.
    return [name](Filename* f) {
        // ChangeValue sets the text without sending a text event, unlike SetValue.
        f->nameEntry()->ChangeValue(wxString::FromUTF8(name.c_str()));
        wxCommandEvent click(wxEVT_BUTTON, wxID_YES);
        click.SetEventObject(f->FindWindow(wxID_YES));
        // The handler runs before this call returns, so the dialog's return code can be read on
        // the next line.
        f->FindWindow(wxID_YES)->ProcessWindowEvent(click);
        return f->GetReturnCode() == wxID_OK ? static_cast<int>(wxID_OK) : static_cast<int>(wxID_CANCEL);
    };
}

class UnsavedChanges : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come first: the library path "Korvo/syx" is relative, so everything after it lands
        // in the temporary folder.
        cwd_ = std::make_unique<testsupport::ScopedCwd>(dir_.path());
        fs::create_directories("Korvo/syx");
        DeviceSetting other = startupDefaultSetting();
        other.knobs[2][0].number = 99;  // K3, layer 1
        ASSERT_TRUE(writeSettingSyx("bank5", settingImageOf(other)));
        show();
        sim = std::make_unique<wxUIActionSimulator>();
    }
    void TearDown() override {
        // Destroy only queues a top-level window for deletion, so the events are pumped while the
        // temporary folder is still current; the old working folder comes back last.
        sim.reset();
        if (window) window->Destroy();
        guitest::pump(50);
        cwd_.reset();
    }

    // Overwrites the window pointer without destroying the old window, so a test that calls this
    // again destroys the old one first.
    void show() {
        window = new Tonarix(nullptr, ID_TONARIX, "Tonarix", wxDefaultPosition, wxSize(399, 98), Tonarix::STYLE);
        window->Show();
        ASSERT_TRUE(guitest::waitFor([&] { return window->IsShownOnScreen(); }));
        guitest::pump(150);
    }

    std::string title() const { return window->GetTitle().utf8_string(); }
    std::string k3() const { return window->assignmentPanel().valueField(K3)->text().substr(0, 6); }

    // One turn of the wheel over K3's number: a change of the working setting.
    void wheelK3() {
        const std::string before = k3();
        MyTextCtrl* field = window->assignmentPanel().valueField(K3);
        field->SetSelection(4, 4);
        sim->MouseMove(field->GetScreenRect().GetPosition() + wxPoint(30, 10));
        guitest::pump(50);
        ASSERT_TRUE(guitest::wheel(1));
        ASSERT_TRUE(guitest::waitFor([&] { return k3() != before; }));
    }

    // A key pressed while the window has the focus (on a layer button) and the pointer.
    void key(int keyCode, int modifiers = wxMOD_NONE) {
        wxWindow* target = window->assignmentPanel().layerRadio(window->settingEditor().currentLayer() - 1);
        sim->MouseMove(target->GetScreenRect().GetPosition() + wxPoint(5, 5));
        target->SetFocus();
        ASSERT_TRUE(guitest::waitFor([&] { return target->HasFocus(); }));
        sim->Char(keyCode, modifiers);
    }
    void command(wxEventType type, int id) {
        wxCommandEvent event(type, id);
        window->ProcessWindowEvent(event);
    }

    // Takes the wording from the application's own function: these tests check when the question
    // comes and for which setting, not its text.
    std::string question(LosingChanges why, const std::string& name = "untitled") const {
        return unsavedChangesQuestion(name, why);
    }

    // Declared before cwd_ so that the folder outlives the object that made it current.
    testsupport::TempDir dir_;
    std::unique_ptr<testsupport::ScopedCwd> cwd_;
    Tonarix* window = nullptr;
    std::unique_ptr<wxUIActionSimulator> sim;
};

}  // namespace

TEST_F(UnsavedChanges, TitleNamesTheSettingAndMarksChanges) {
    EXPECT_EQ(title(), "Tonarix \u2014 untitled");
    wheelK3();
    EXPECT_EQ(title(), "Tonarix \u2014 untitled *");
    // Undoing the only change brings back the starting state, so the star must go as well.
    key('z', wxMOD_CONTROL);
    ASSERT_TRUE(guitest::waitFor([&] { return title() == "Tonarix \u2014 untitled"; })) << title();
}

// Each answer to the question on closing: what happens to the window and the file.
TEST_F(UnsavedChanges, ClosingAsksAndEachAnswerDoesWhatItSays) {
    struct Case {
        const char* what;
        std::function<void(DialogScript&)> answer;
        bool closed;
        bool saved;
    };
    const Case cases[] = {
        {"Cancel", [&](DialogScript& d) { d.box(question(LosingChanges::Close), wxID_CANCEL, "Tonarix", CLOSE_QUESTION_STYLE); }, false, false},
        {"Don't Save", [&](DialogScript& d) { d.box(question(LosingChanges::Close), wxID_NO, "Tonarix", CLOSE_QUESTION_STYLE); }, true, false},
        {"Save, then Cancel in the Filename dialog",
         [&](DialogScript& d) {
             d.box(question(LosingChanges::Close), wxID_YES, "Tonarix", CLOSE_QUESTION_STYLE)
                 .dialog<Filename>("Filename", [](Filename*) { return static_cast<int>(wxID_CANCEL); });
         },
         false, false},
        {"Save under a name",
         [&](DialogScript& d) {
             d.box(question(LosingChanges::Close), wxID_YES, "Tonarix", CLOSE_QUESTION_STYLE)
                 .dialog<Filename>("Filename", nameAs("kept"));
         },
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove("Korvo/syx/kept.syx");
        if (!window->IsShown()) {
            window->Destroy();
            show();
        }
        wheelK3();
        {
            DialogScript dialogs;
            c.answer(dialogs);
            // The close box, as the window manager sends it.
            window->Close();
            EXPECT_TRUE(guitest::waitFor([&] { return dialogs.done(); }));
        }
        guitest::pump(50);
        EXPECT_EQ(!window->IsShown(), c.closed);
        EXPECT_EQ(fs::exists("Korvo/syx/kept.syx"), c.saved);
        if (c.saved) {
            EXPECT_FALSE(window->changeGuard().tracker().isChanged());
            EXPECT_EQ(title(), "Tonarix \u2014 kept");
        }
    }
}

TEST_F(UnsavedChanges, AFailedSaveKeepsTheWindowOpenAndSaysWhy) {
    wheelK3();
    // A folder stands where the file would go: the name is fine, the save fails.
    fs::create_directories("Korvo/syx/kept.syx");
    guitest::LogRecorder log;
    {
        DialogScript dialogs;
        dialogs.box(question(LosingChanges::Close), wxID_YES, "Tonarix", CLOSE_QUESTION_STYLE)
            .dialog<Filename>("Filename", nameAs("kept"))
            .box("The file have existed, Replace it?", wxID_YES);
        window->Close();
        EXPECT_TRUE(guitest::waitFor([&] { return dialogs.done(); }));
    }
    guitest::pump(50);
    EXPECT_TRUE(window->IsShown());
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("The setting was not saved"), std::string::npos) << log.errors[0];
    EXPECT_TRUE(window->changeGuard().tracker().isChanged());
}

TEST_F(UnsavedChanges, EscapeAndCtrlQCloseAtOnceWithoutChangesAndAskWithThem) {
    // The casts give both pairs the same type, which the braced list needs to be deduced.
    for (const auto& [keyCode, modifiers] : {std::make_pair(int(WXK_ESCAPE), int(wxMOD_NONE)),
                                             std::make_pair(int('q'), int(wxMOD_CONTROL))}) {
        SCOPED_TRACE(keyCode);
        // The pass before leaves a changed window open, so each key starts with a new, unchanged
        // one.
        window->Destroy();
        show();
        {
            // Lives only in this block, since the second half of the pass expects a question.
            guitest::NoDialogs none;
            key(keyCode, modifiers);
            EXPECT_TRUE(guitest::waitFor([&] { return !window->IsShown(); })) << "no changes: closed at once";
        }
        window->Destroy();
        show();
        wheelK3();
        DialogScript dialogs;
        dialogs.box(question(LosingChanges::Close), wxID_CANCEL, "Tonarix", CLOSE_QUESTION_STYLE);
        key(keyCode, modifiers);
        EXPECT_TRUE(guitest::waitFor([&] { return dialogs.done(); }));
        guitest::pump(50);
        EXPECT_TRUE(window->IsShown()) << "Cancel keeps the window";
    }
}

TEST_F(UnsavedChanges, LoadOverChangesAsksFirst) {
    window->libraryPanel().refreshLibrary();
    const int bank5 = window->libraryPanel().list()->FindString("bank5.syx");
    ASSERT_NE(bank5, wxNOT_FOUND);
    wheelK3();
    const std::string edited = k3();

    struct Case {
        int answer;
        std::string k3;
        const char* title;
    };
    for (const Case& c : {Case{wxID_CANCEL, edited, "Tonarix \u2014 untitled *"},
                          Case{wxID_NO, "01/099", "Tonarix \u2014 bank5"}}) {
        SCOPED_TRACE(c.answer);
        window->libraryPanel().list()->SetSelection(bank5);
        DialogScript dialogs;
        dialogs.box(question(LosingChanges::Load), c.answer, "Tonarix", CLOSE_QUESTION_STYLE);
        command(wxEVT_MENU, ID_LIBRARY_LOAD);
        EXPECT_TRUE(dialogs.done());
        EXPECT_EQ(k3(), c.k3);
        EXPECT_EQ(title(), c.title);
    }
    // The Load is a step to undo: the edited setting comes back, and the title with it,
    // still marked as changed; redo brings back bank5 and its name.
    key('z', wxMOD_CONTROL);
    ASSERT_TRUE(guitest::waitFor([&] { return k3() == edited; })) << k3();
    EXPECT_EQ(title(), "Tonarix \u2014 untitled *");
    // Without changes a Load asks nothing.
    window->libraryPanel().list()->SetSelection(bank5);
    key('y', wxMOD_CONTROL);
    ASSERT_TRUE(guitest::waitFor([&] { return k3() == "01/099"; })) << k3();
    EXPECT_EQ(title(), "Tonarix \u2014 bank5");
    guitest::NoDialogs none;
    command(wxEVT_MENU, ID_LIBRARY_LOAD);
    EXPECT_EQ(title(), "Tonarix \u2014 bank5");
}

// ---------------------------------------------------------------------------
// Remembered MIDI ports

class RememberedPortsTest : public ::testing::Test {
protected:
    // Points the configuration folder into the temporary one before any window exists, so the
    // ports file is read and written there and not in the user's own configuration.
    RememberedPortsTest() : cwd_(dir_.path()), config_("XDG_CONFIG_HOME", (dir_.path() / "config").string()) {}

    // Runs before the members are destroyed, so the window goes while the ports and the simulated
    // instrument still exist.
    void TearDown() override {
        if (window) window->Destroy();
        guitest::pump(50);
    }

    // The old window is fully gone before the selections are cleared. The new one is never shown:
    // tests read the selections straight after this call, so the choice must be made during
    // construction.
    Tonarix* newWindow() {
        if (window) window->Destroy();
        guitest::pump(50);
        // A new run: nothing is chosen until the window chooses.
        ports.setSelections(0, 0);
        window = new Tonarix(nullptr, ID_TONARIX, "Tonarix", wxDefaultPosition, wxSize(399, 98), Tonarix::STYLE);
        return window;
    }

    // The instrument's ports come second in both lists.
    static std::vector<SimDevice> devices(bool instrumentThere) {
        // Inputs and outputs are separate devices in one list, with ids by position: 0 and 1 are
        // the Midi Through pair, 2 and 3 the instrument. Within the inputs or the outputs alone
        // the instrument has index 1.
        std::vector<SimDevice> d{{"Midi Through Port-0", true, false, false}, {"Midi Through Port-0", false, true, false}};
        if (instrumentThere) {
            d.push_back({"Korvo USB MIDI", true, false, true});
            d.push_back({"Korvo USB MIDI", false, true, true});
        }
        return d;
    }
    int instrumentOut() const { return 3; }  // device id of the instrument's output

    // The Device dialog answered with the instrument's ports (second in both lists) and OK.
    static int chooseTheInstrument(SetDevice* d) {
        EXPECT_EQ(d->midiOutCombo->GetString(1), "Korvo USB MIDI");
        d->midiInCombo->SetSelection(1);
        d->chosenInput = 1;
        d->midiOutCombo->SetSelection(1);
        d->chosenOutput = 1;
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(d->FindWindow(wxID_OK));
        d->FindWindow(wxID_OK)->ProcessWindowEvent(ok);
        return static_cast<int>(wxID_OK);
    }

    testsupport::TempDir dir_;
    testsupport::ScopedCwd cwd_;
    apptest::ScopedEnv config_;
    // The order of these members matters: ports uses sim and notifier, and use refers to ports, so
    // each is built after what it needs and destroyed before it.
    SimulatedInstrument sim{devices(true)};
    RecordingNotifier notifier;
    MidiPorts ports{sim, notifier};
    ScopedMidiPorts use{ports};
    Tonarix* window = nullptr;
};

TEST_F(RememberedPortsTest, DevicesChosenOnceAreChosenAgainInTheNextWindow) {
    newWindow();
    EXPECT_FALSE(ports.resolveOutputDevice()) << "nothing remembered yet: not chosen";
    notifier.messages.clear();

    DialogScript dialogs;
    dialogs.dialog<SetDevice>("Set device", chooseTheInstrument);
    {
        wxCommandEvent device(wxEVT_BUTTON, ID_DEVICE);
        window->ProcessWindowEvent(device);
    }
    ASSERT_TRUE(dialogs.done());

    // Kept by name in the configuration folder, where tonarix-cli reads them too.
    const std::string file = (dir_.path() / "config" / "tonarix" / "ports.conf").string();
    EXPECT_EQ(rememberedPortsPath(), file);
    const RememberedPorts kept = readRememberedPorts(file);
    EXPECT_EQ(kept.input, "Korvo USB MIDI");
    EXPECT_EQ(kept.output, "Korvo USB MIDI");

    // The next window chooses them without the dialog, and a transfer reaches the instrument.
    newWindow();
    EXPECT_EQ(ports.getSelections().input, 1);
    EXPECT_EQ(ports.getSelections().output, 1);
    const std::vector<uint8_t> message{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
    EXPECT_EQ(ports.sendSysExOnce(message, SETTING_FILE_PROFILE), SendOutcome::Sent);
    ASSERT_EQ(sim.receivedOn(instrumentOut()).size(), 1u);
    EXPECT_TRUE(notifier.messages.empty());

    // The Device dialog still opens on request, with them preselected.
    DialogScript again;
    again.dialog<SetDevice>("Set device", [](SetDevice* d) {
        EXPECT_EQ(d->midiInCombo->GetSelection(), 1);
        EXPECT_EQ(d->midiOutCombo->GetSelection(), 1);
        return static_cast<int>(wxID_CANCEL);
    });
    {
        wxCommandEvent device(wxEVT_BUTTON, ID_DEVICE);
        window->ProcessWindowEvent(device);
    }
    EXPECT_TRUE(again.done());
}

// A settings file the user damaged costs the remembered choice and nothing else: the
// window starts as usual (no toolkit assertion, which the test's handler would turn into a
// failure), and the next Device choice writes a sound file.
TEST_F(RememberedPortsTest, ADamagedSettingsFileStartsTheWindowWithNothingRemembered) {
    for (const std::string& damage : {std::string("=x\n"), std::string("\x01\x02binary\0", 9), std::string("[open\n")}) {
        testsupport::writeBytes(rememberedPortsPath(), std::vector<std::uint8_t>(damage.begin(), damage.end()));
        newWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_FALSE(ports.resolveOutputDevice()) << "nothing remembered";
        EXPECT_NE(loadRememberedPorts().problem.find("no MIDI port is remembered"), std::string::npos);
    }
    ASSERT_TRUE(rememberPortChoice(rememberedPortsPath(), {"Korvo USB MIDI", "Korvo USB MIDI"}));
    EXPECT_EQ(loadRememberedPorts().problem, "");
    newWindow();
    EXPECT_EQ(ports.getSelections().output, 1);
}

TEST_F(RememberedPortsTest, AMissingRememberedPortIsNamedByEveryTransferAndFoundOncePluggedIn) {
    ASSERT_TRUE(writeRememberedPorts(rememberedPortsPath(), {"Korvo USB MIDI", "Korvo USB MIDI"}));
    sim.setDevices(devices(false));
    ports.restartPortMidi();
    newWindow();
    EXPECT_FALSE(ports.resolveOutputDevice());
    EXPECT_FALSE(ports.resolveOutputDevice());
    EXPECT_EQ(notifier.messages, (std::vector<std::string>{missingRememberedPortText(false, "Korvo USB MIDI"),
                                                           missingRememberedPortText(false, "Korvo USB MIDI")}));
    EXPECT_NE(notifier.messages[0].find("with Device"), std::string::npos);
    EXPECT_TRUE(sim.received().empty());

    // The keyboard is plugged in after the start: the next transfer finds it without Device.
    sim.setDevices(devices(true));
    notifier.messages.clear();
    const std::vector<uint8_t> message{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
    EXPECT_EQ(ports.sendSysExOnce(message, SETTING_FILE_PROFILE), SendOutcome::Sent);
    EXPECT_TRUE(notifier.messages.empty());
    EXPECT_EQ(sim.receivedOn(instrumentOut()).size(), 1u);
}

// "E&xit" of the background menu over unsaved changes: the question's own event loop runs
// while the window is closing, and each answer ends as it does from the close box (the
// menu's bookkeeping on the window once tripped a toolkit assertion here).
TEST_F(UnsavedChanges, ExitFromTheBackgroundMenuAsksAndEachAnswerEndsCleanly) {
    struct Case {
        const char* what;
        bool save;
    };
    for (const Case& c : {Case{"Don't Save", false}, Case{"Save under a name", true}}) {
        SCOPED_TRACE(c.what);
        fs::remove("Korvo/syx/kept.syx");
        window->Destroy();
        show();
        wheelK3();
        bool menuShown = false;
        window->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
            event.Skip();
            if (menuShown) return;
            menuShown = true;
            // The last entry, "E&xit".
            window->CallAfter([&] {
                sim->Char(WXK_UP);
                guitest::pump(30);
                sim->Char(WXK_RETURN);
            });
        });
        DialogScript dialogs;
        // A real message box runs its own loop, which hands the window its idle and paint
        // events while the close is under way: so does each answer here.
        dialogs.dialog<wxMessageDialog>("the question on closing", [&](wxMessageDialog* box) {
            EXPECT_EQ(box->GetMessage(), question(LosingChanges::Close));
            guitest::pump(50);
            return static_cast<int>(c.save ? wxID_YES : wxID_NO);
        });
        if (c.save)
            dialogs.dialog<Filename>("Filename", [&](Filename* f) {
                guitest::pump(50);
                return nameAs("kept")(f);
            });
        const wxSize client = window->GetClientSize();
        sim->MouseMove(window->ClientToScreen(wxPoint(client.x / 2, client.y - 8)));
        guitest::pump(600);
        sim->MouseDblClick();
        EXPECT_TRUE(guitest::waitFor([&] { return dialogs.done(); }, 5000));
        EXPECT_TRUE(guitest::waitFor([&] { return !window->IsShown(); }));
        EXPECT_EQ(fs::exists("Korvo/syx/kept.syx"), c.save);
    }
}

// A configuration folder that cannot be made: OK says so in a box of its own whose text
// is all there (no Details to open), and the ports stay chosen for this run.
TEST_F(RememberedPortsTest, PortsThatCannotBeRememberedStayChosenAndTheBoxSaysWhy) {
    // A file stands where the folder would go (permissions would not stop the superuser).
    fs::create_directories(dir_.path() / "config");
    std::ofstream(dir_.path() / "config" / "tonarix") << "not a folder";
    newWindow();
    DialogScript dialogs;
    dialogs
        .dialog<SetDevice>("Set device", chooseTheInstrument)
        .dialog<wxMessageDialog>("the box", [&](wxMessageDialog* box) {
            const wxString text = box->GetMessage();
            EXPECT_TRUE(text.StartsWith("The chosen MIDI ports cannot be remembered for the next start: the folder \""))
                << text;
            EXPECT_TRUE(text.Contains((dir_.path() / "config" / "tonarix").string())) << text;
            EXPECT_TRUE(text.EndsWith("They stay chosen until Tonarix is closed.")) << text;
            EXPECT_EQ(box->GetExtendedMessage(), "") << "nothing hidden under Details";
            EXPECT_EQ(box->GetCaption(), "Tonarix");
            EXPECT_TRUE(box->GetMessageDialogStyle() & wxICON_WARNING);
            return static_cast<int>(wxID_OK);
        });
    guitest::LogRecorder log;
    wxCommandEvent device(wxEVT_BUTTON, ID_DEVICE);
    window->ProcessWindowEvent(device);
    EXPECT_TRUE(dialogs.done());
    EXPECT_TRUE(log.messages.empty()) << log.messages;
    // Chosen for this run all the same: a transfer reaches the instrument.
    const std::vector<uint8_t> message{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
    EXPECT_EQ(ports.sendSysExOnce(message, SETTING_FILE_PROFILE), SendOutcome::Sent);
    EXPECT_EQ(sim.receivedOn(instrumentOut()).size(), 1u);
}
