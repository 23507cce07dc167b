// The main window's Send and Receive from end to end, on a real display against the
// simulated instrument: the two questions and the Filename dialog, what lands in the
// library and on the instrument, the raw image's removal, receiving a dump and keeping
// or loading it, and the messages for what failed.
#include "transfer/transfer_gui_util.h"

#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "app/flows.h"
#include "app/unsaved_changes.h"
#include "app/assignment_panel_ui.h"
#include "app/change_guard_ui.h"
#include "app/command_row_ui.h"
#include "app/library_panel_ui.h"
#include "app/picture_panel_ui.h"
#include "app/tonarix_ui.h"
#include "model/change_tracker.h"
#include "curve/ccurve_ui.h"
#include "widgets/filename_ui.h"
#include "model/setting_editor.h"
#include "model/setting_format.h"
#include "support/file_bytes.h"
#include "support/simulated_instrument.h"
#include "support/temp_dir.h"
#include "transfer/receive_data_ui.h"
#include "transfer/sendfile_ui.h"
#include "widgets/my_text_ctrl_ui.h"

using namespace tonarix;
using namespace transfertest;
namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using testsupport::readBytes;

namespace {

// The Filename dialog answered with a name ("&Yes" pressed).
std::function<int(Filename*)> nameAs(const std::string& name) {
    // The name is captured by value, since the answer runs long after this function has returned.
    // The check for the Setting kind means this helper cannot answer the curve editor's Filename
    // dialog.
    return [name](Filename* f) {
        EXPECT_EQ(f->GetId(), ID_FILENAME_DIALOG);
        EXPECT_EQ(f->GetTitle(), "Filename");
        EXPECT_EQ(f->kind(), LibraryKind::Setting);
        // ChangeValue sets the text without sending a text event, unlike SetValue.
        f->nameEntry()->ChangeValue(wxString::FromUTF8(name.c_str()));
        wxWindow* yes = f->FindWindow(wxID_YES);
        // The click is handed straight to the button's handlers and is finished when
        // ProcessWindowEvent returns, so the dialog's return code can be read right after it.
        wxCommandEvent click(wxEVT_BUTTON, wxID_YES);
        click.SetEventObject(yes);
        yes->ProcessWindowEvent(click);
        // The answer follows what the dialog itself decided: if it did not accept the name, the
        // script reports a cancel instead of pretending success.
        return f->GetReturnCode() == wxID_OK ? static_cast<int>(wxID_OK) : static_cast<int>(wxID_CANCEL);
    };
}

using guitest::press;

// Counted from 0, so K1 is 0. It serves both the editor's calls and the byte offsets into a
// setting image.
constexpr int K4 = 3;  // control index of knob K4

// Runs the real main window in a scratch folder, with its MIDI ports joined to a simulated
// instrument. A test queues its answers in a DialogScript, clicks a button of the window, waits
// until the script is used up, and then looks at the files, the library list, the editor and what
// the instrument got.
class Flows : public ::testing::Test {
protected:
    // The working folder changes before SetUp builds the window, so relative paths such as
    // Korvo/syx fall inside the scratch folder.
    Flows() : cwd(dir.path()) {}

    void SetUp() override {
        window = new Tonarix(nullptr, ID_TONARIX, "Tonarix", wxDefaultPosition, wxSize(399, 98), Tonarix::STYLE);
        window->Show();
        ASSERT_TRUE(guitest::waitFor([&] { return window->IsShownOnScreen(); }));
        // The window marks the devices as never chosen; then the user picks them.
        chooseDevices(ports);
        ui = std::make_unique<wxUIActionSimulator>();
    }
    void TearDown() override {
        // Destroy on a top-level window only schedules the deletion. Pumping events lets it happen
        // while the ports and the simulated instrument still exist, as they are members and go
        // later.
        window->Destroy();
        guitest::pump(50);
    }

    // A real mouse click through the simulator, so the window has to be on screen.
    void clickButton(int id) { click(*ui, window->FindWindow(id)); }

    // The whole setting as image bytes, not just the layer on screen, so comparing two of these
    // catches a change on any layer.
    SettingImage shownSetting() { return settingImageOf(window->settingEditor().setting()); }
    wxArrayString library() const { return window->libraryPanel().list()->GetStrings(); }
    // Only the messages that came in on the instrument's own port.
    std::vector<SimSysEx> sent() const { return sim.receivedOn(SimulatedInstrument::INSTRUMENT_OUT); }

    // SetSelection sends no event, so the list is refreshed by hand. Tests start from here to
    // prove that a save or a receive turns the library back to settings, which is selection 0.
    void showFirmwareLibrary() {
        window->libraryPanel().kindChoice()->SetSelection(1);
        window->libraryPanel().refreshLibrary();
    }

    // The order of these members matters, as they are built downwards and destroyed upwards: the
    // folder must exist before it becomes the working folder, and the instrument and notifier must
    // outlive the ports that refer to them.
    testsupport::TempDir dir;
    testsupport::ScopedCwd cwd;
    SimulatedInstrument sim;
    RecordingNotifier notifier;
    MidiPorts ports{sim, notifier};
    ScopedMidiPorts use{ports};
    // Not owned by the fixture: wxWidgets frees it after Destroy in TearDown.
    Tonarix* window = nullptr;
    std::unique_ptr<wxUIActionSimulator> ui;
};

}  // namespace

// ---------------------------------------------------------------------------
// Send

TEST_F(Flows, SaveOnly) {
    // Starts on the other library, so that selection 0 at the end can only come from the save.
    showFirmwareLibrary();
    // The script lists the dialogs in the order they must appear, and it has to be filled before
    // the click that opens the first of them.
    DialogScript dialogs;
    dialogs.question(SAVE_SETTING_QUESTION, wxID_YES)
        .dialog<Filename>("Filename", nameAs("live1"))
        .question(SEND_SETTING_QUESTION, wxID_NO);
    clickButton(ID_SEND);
    // The dialogs being answered is not enough to go on: the library may still be about to change,
    // so both are waited for.
    ASSERT_TRUE(guitest::waitFor([&] { return dialogs.done() && window->libraryPanel().kindChoice()->GetSelection() == 0; }));
    guitest::pump(50);

    const Bytes file = readBytes("Korvo/syx/live1.syx");
    ASSERT_EQ(file.size(), 385u);
    // The file holds the complete message for the shown setting, byte for byte, so it can be sent
    // as it is.
    EXPECT_EQ(file, buildSettingMessage(shownSetting()));
    EXPECT_FALSE(fs::exists("Korvo/syx/live1")) << "no raw image left behind";
    EXPECT_FALSE(fs::exists("Korvo/syx/pelra2.dat"));
    EXPECT_EQ(window->commandRow().settingName(), "live1");
    EXPECT_EQ(window->libraryPanel().libraryKind(), LibraryKind::Setting);
    // Last() may not be called on an empty array, hence the assertion first.
    ASSERT_FALSE(library().empty());
    EXPECT_EQ(library().Last(), "live1.syx");
    EXPECT_TRUE(sim.received().empty());
}

// Declining the save still leads to a Filename dialog, because the send needs a name for its work
// file. That file, live2 without an extension, lives only as long as the send.
TEST_F(Flows, SendOnlyGoesToBankOneAndRemovesTheRawImage) {
    DialogScript dialogs;
    dialogs.question(SAVE_SETTING_QUESTION, wxID_NO)
        .question(SEND_SETTING_QUESTION, wxID_YES)
        .dialog<Filename>("Filename", nameAs("live2"))
        .dialog<Sendfile>("Send File", [&](Sendfile* s) {
            EXPECT_EQ(s->GetId(), ID_SEND_FILE_DIALOG);
            EXPECT_EQ(s->GetTitle(), "Send File");
            // The raw image has to be on disk while the dialog is open, since it is what the
            // dialog lists and sends.
            EXPECT_TRUE(fs::exists("Korvo/syx/live2"));
            EXPECT_EQ(s->fileList()->GetItemCount(), 1);
            EXPECT_EQ(s->fileList()->GetItemText(0, 0), "live2");
            EXPECT_EQ(s->fileList()->GetItemText(0, 1), " 0.38K");
            EXPECT_EQ(s->fileList()->GetItemText(0, 2), "1");
            press(s, ID_SF_SEND);
            // Read directly after the press, so the sending has to be over by the time the
            // button's handler returns.
            EXPECT_EQ(s->statusText()->GetLabelText(), ALL_FILES_SENT_TEXT);
            return static_cast<int>(wxID_CANCEL);  // "OK"
        });
    clickButton(ID_SEND);
    // The image is removed after the dialog has closed, so the end of the script alone would be
    // too early to check.
    ASSERT_TRUE(guitest::waitFor([&] { return dialogs.done() && !fs::exists("Korvo/syx/live2"); }));

    const auto got = sent();
    ASSERT_EQ(got.size(), 1u);
    // Bank 1 in the dialog's list is 0x00 in the message: banks are counted from 1 on screen and
    // from 0 in the bytes.
    EXPECT_EQ(got[0].bytes, buildSettingMessage(shownSetting(), 0x00));
    EXPECT_FALSE(fs::exists("Korvo/syx/live2.syx")) << "sending does not save";
}

// The same path as a real send, except that the dialog is closed at once. The work file has to go
// in this case too.
TEST_F(Flows, RawImageGoesWhenTheDialogClosesWithoutSending) {
    DialogScript dialogs;
    dialogs.question(SAVE_SETTING_QUESTION, wxID_NO)
        .question(SEND_SETTING_QUESTION, wxID_YES)
        .dialog<Filename>("Filename", nameAs("live2"))
        .dialog<Sendfile>("Send File", [](Sendfile*) { return static_cast<int>(wxID_CANCEL); });
    clickButton(ID_SEND);
    ASSERT_TRUE(guitest::waitFor([&] { return dialogs.done(); }));
    guitest::pump(50);
    EXPECT_FALSE(fs::exists("Korvo/syx/live2")) << "the unlisted work file does not pile up";
    // is_empty throws if the folder is missing, so this also shows that only the file was removed
    // and not its folder.
    EXPECT_TRUE(fs::is_empty("Korvo/syx"));
    EXPECT_TRUE(sim.received().empty());
}

// Guards against a save that takes layer 1, or only the layer on screen. The file is decoded and
// K4's bytes are checked on all three layers.
TEST_F(Flows, SaveWhileLayerThreeIsShownStoresLayerThree) {
    SettingEditor& editor = window->settingEditor();
    const SettingImage before = shownSetting();
    // The layer is switched first because assign writes to the layer that is shown.
    editor.switchLayer(3);
    ASSERT_TRUE(editor.assign(K4, KIND_CONTROLLER, 3, 7));

    DialogScript dialogs;
    dialogs.question(SAVE_SETTING_QUESTION, wxID_YES)
        .dialog<Filename>("Filename", nameAs("layer3"))
        .question(SEND_SETTING_QUESTION, wxID_NO);
    clickButton(ID_SEND);
    ASSERT_TRUE(guitest::waitFor([&] { return dialogs.done() && fs::exists("Korvo/syx/layer3.syx"); }));

    SettingImage stored{};
    std::string why;
    // The reason goes into the failure message, which tells a malformed file from a wrong value.
    ASSERT_TRUE(settingImageFromMessage(readBytes("Korvo/syx/layer3.syx"), stored, &why)) << why;
    // Each knob takes 12 bytes, 4 for each layer, starting with kind, channel and number. K4 has
    // index 3, so it begins 36 bytes into the knobs, and its layer 3 begins 8 bytes further on.
    const size_t k4 = IMAGE_KNOBS + K4 * 12;
    EXPECT_EQ(stored[k4 + 8], 1) << "kind";
    EXPECT_EQ(stored[k4 + 9], 2) << "channel 3, stored as 2";
    EXPECT_EQ(stored[k4 + 10], 7) << "number";
    // Layers 1 and 2 keep what they held.
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(stored[k4 + i], before[k4 + i]) << i;
}

// Cancelling the name gives up the save but not the send. As the window already has a name, the
// send uses it, and no second Filename dialog is in the script.
TEST_F(Flows, CancelledNameSendsUnderThePreviousName) {
    window->commandRow().setSettingName("prev");
    DialogScript dialogs;
    dialogs.question(SAVE_SETTING_QUESTION, wxID_YES)
        .dialog<Filename>("Filename", [](Filename*) { return static_cast<int>(wxID_CANCEL); })
        .question(SEND_SETTING_QUESTION, wxID_YES)
        .dialog<Sendfile>("Send File", [](Sendfile* s) {
            EXPECT_EQ(s->fileList()->GetItemText(0, 0), "prev");
            return static_cast<int>(wxID_CANCEL);
        });
    clickButton(ID_SEND);
    ASSERT_TRUE(guitest::waitFor([&] { return dialogs.done(); }));
    guitest::pump(50);
    EXPECT_FALSE(fs::exists("Korvo/syx/prev.syx")) << "nothing saved without a confirmed name";
}

// A send that was wanted but has no name to go under: the name is asked for (again),
// and a cancelled name ends the send with a word rather than an error about an empty
// name, or silence.
TEST_F(Flows, CancelledNameForASendEndsItWithAWord) {
    // Shared by the cases below: one answer that cancels a Filename dialog, and one step that
    // expects the closing message with an information icon, not an error icon.
    const auto cancel = [](Filename*) { return static_cast<int>(wxID_CANCEL); };
    const auto toldCancelled = [](DialogScript& d) {
        d.box(SEND_CANCELLED_TEXT, wxID_OK, "Tonarix", wxOK | wxICON_INFORMATION);
    };
    struct Case {
        const char* name;
        std::function<void(DialogScript&)> script;
    } cases[] = {
        {"save cancelled, never named",
         [&](DialogScript& d) {
             // The cancelled save leaves the window without a name, so the same dialog comes a
             // second time once the send is confirmed.
             d.question(SAVE_SETTING_QUESTION, wxID_YES)
                 .dialog<Filename>("Filename", cancel)
                 .question(SEND_SETTING_QUESTION, wxID_YES)
                 .dialog<Filename>("Filename, asked again", cancel);
             toldCancelled(d);
         }},
        {"send only",
         [&](DialogScript& d) {
             // With the save declined the name is asked for just once, and cancelling it ends the
             // send.
             d.question(SAVE_SETTING_QUESTION, wxID_NO)
                 .question(SEND_SETTING_QUESTION, wxID_YES)
                 .dialog<Filename>("Filename", cancel);
             toldCancelled(d);
         }},
        {"save cancelled, named when asked again",
         [&](DialogScript& d) {
             // A name given the second time is enough: the send goes on under it, although the
             // save was given up.
             d.question(SAVE_SETTING_QUESTION, wxID_YES)
                 .dialog<Filename>("Filename", cancel)
                 .question(SEND_SETTING_QUESTION, wxID_YES)
                 .dialog<Filename>("Filename, asked again", nameAs("fresh"))
                 .dialog<Sendfile>("Send File", [](Sendfile* s) {
                     EXPECT_EQ(s->fileList()->GetItemText(0, 0), "fresh");
                     return static_cast<int>(wxID_CANCEL);
                 });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case depends on there being no name, and an earlier case may have left one, so it
        // is cleared each time.
        window->commandRow().setSettingName("");
        LogRecorder log;
        {
            DialogScript dialogs;
            c.script(dialogs);
            clickButton(ID_SEND);
            ASSERT_TRUE(guitest::waitFor([&] { return dialogs.done(); }));
            guitest::pump(50);
        }
        // The streamed errors[0] is evaluated only when the check fails, so an empty list is never
        // indexed.
        EXPECT_TRUE(log.errors.empty()) << log.errors[0];
        // This holds for the last case as well, since its Send File dialog is closed without
        // pressing Send.
        EXPECT_TRUE(sent().empty());
        guitest::pump(600);
    }
    EXPECT_FALSE(fs::exists("Korvo/syx/fresh.syx")) << "a name given for sending saves nothing";
}

// A curve saved in the curve editor lends its name to nothing in the main window: a send
// with no setting name yet asks for one, rather than going out as the curve.
TEST_F(Flows, ACurveNameIsNoSettingName) {
    DialogScript dialogs;
    dialogs
        .dialog<Ccurve>("V.Curve",
                        [](Ccurve* editor) {
                            // Save opens the Filename dialog from inside this handler, so the next
                            // step of the script is answered while this one is still running. Only
                            // then does the editor close.
                            wxCommandEvent save(wxEVT_BUTTON, ID_CURVE_SAVE);
                            save.SetEventObject(editor->FindWindow(ID_CURVE_SAVE));
                            editor->FindWindow(ID_CURVE_SAVE)->ProcessWindowEvent(save);
                            return static_cast<int>(wxID_CANCEL);
                        })
        .dialog<Filename>("the curve's Filename",
                          [](Filename* f) {
                              // nameAs insists on a setting's dialog, so the curve's name is
                              // entered by hand here.
                              EXPECT_EQ(f->kind(), LibraryKind::Curve);
                              f->nameEntry()->ChangeValue("mycurve");
                              press(f, wxID_YES);
                              return f->GetReturnCode() == wxID_OK ? static_cast<int>(wxID_OK)
                                                                   : static_cast<int>(wxID_CANCEL);
                          })
        .question(SAVE_SETTING_QUESTION, wxID_YES)
        .dialog<Filename>("Filename", [](Filename*) { return static_cast<int>(wxID_CANCEL); })
        .question(SEND_SETTING_QUESTION, wxID_YES)
        .dialog<Filename>("Filename, asked for the send", [](Filename*) { return static_cast<int>(wxID_CANCEL); })
        .box(SEND_CANCELLED_TEXT, wxID_OK, "Tonarix", wxOK | wxICON_INFORMATION);
    clickButton(ID_VCURVE);
    // The curve must be stored under its name before Send is clicked; otherwise the test would
    // pass without a curve name ever having existed.
    ASSERT_TRUE(guitest::waitFor([&] { return fs::exists("Korvo/crv/mycurve.crv"); }));
    clickButton(ID_SEND);
    ASSERT_TRUE(guitest::waitFor([&] { return dialogs.done(); }));
    guitest::pump(50);
    EXPECT_TRUE(sent().empty());
    // Neither a saved setting nor a raw image may carry the curve's name.
    EXPECT_FALSE(fs::exists("Korvo/syx/mycurve.syx"));
    EXPECT_FALSE(fs::exists("Korvo/syx/mycurve"));
}

// Sending writes no library file, so a library file of the same name is not asked about.
TEST_F(Flows, SendOnlyNeverAsksToReplaceAFileItDoesNotWrite) {
    // A valid setting file is put in the library first, under the name that the send will use.
    const Bytes kept = buildSettingMessage(shownSetting());
    fs::create_directories("Korvo/syx");
    std::ofstream("Korvo/syx/live3.syx", std::ios::binary).write(reinterpret_cast<const char*>(kept.data()),
                                                                   static_cast<std::streamsize>(kept.size()));
    // The script holds no question about replacing, in contrast to the save onto an existing name
    // in FailuresAreReportedNotPassedOver.
    DialogScript dialogs;
    dialogs.question(SAVE_SETTING_QUESTION, wxID_NO)
        .question(SEND_SETTING_QUESTION, wxID_YES)
        .dialog<Filename>("Filename", nameAs("live3"))
        .dialog<Sendfile>("Send File", [](Sendfile* s) {
            EXPECT_EQ(s->fileList()->GetItemText(0, 0), "live3");
            return static_cast<int>(wxID_CANCEL);
        });
    clickButton(ID_SEND);
    ASSERT_TRUE(guitest::waitFor([&] { return dialogs.done(); }));
    guitest::pump(50);
    EXPECT_EQ(readBytes("Korvo/syx/live3.syx"), kept);
}

TEST_F(Flows, FailuresAreReportedNotPassedOver) {
    // A save whose file cannot be replaced.
    {
        // A folder with something in it takes the place of the file. It counts as existing, so the
        // replace question comes up, but no file can be put over it even after Yes.
        fs::create_directories("Korvo/syx/stuck.syx/inside");
        LogRecorder log;
        DialogScript dialogs;
        // The send question follows even though the save failed: the two halves of the button are
        // independent.
        dialogs.question(SAVE_SETTING_QUESTION, wxID_YES)
            .dialog<Filename>("Filename", nameAs("stuck"))
            .question("The file have existed, Replace it?", wxID_YES)
            .question(SEND_SETTING_QUESTION, wxID_NO);
        clickButton(ID_SEND);
        ASSERT_TRUE(guitest::waitFor([&] { return dialogs.done() && !log.errors.empty(); }));
        // rfind with position 0 tests only the start of the text; what follows the prefix is the
        // reason and may vary.
        EXPECT_EQ(log.errors[0].rfind("The setting was not saved: ", 0), 0u) << log.errors[0];
        // The failed save must leave what was there before untouched.
        EXPECT_TRUE(fs::is_directory("Korvo/syx/stuck.syx/inside"));
    }
}

// ---------------------------------------------------------------------------
// Receive

namespace {

// The Receive data dialog shown for real; the script presses its buttons.
struct ReceiveRun {
    // Set by the dialog's step in the DialogScript and used by the steps of the Script, which
    // therefore wait for it to be non-null first.
    ReceiveData* dialog = nullptr;
    bool closed = false;
};

}  // namespace

// Follows a dump from the instrument's bank into the library. Bank index 3 becomes the name bank4,
// and the stored file has to equal the message that was sent, while the editor keeps its own
// setting.
TEST_F(Flows, ReceiveThenSaveKeepsTheDumpInTheLibrary) {
    SettingImage image = shownSetting();
    // One changed byte makes the dump differ from the editor's setting, without which the last
    // check could not tell saving from loading.
    image[IMAGE_KNOBS + 2] = 99;  // K1 layer 1 number
    // Data bytes of a MIDI system exclusive message must stay below 0x80, so each seven image
    // bytes travel as eight.
    const Bytes payload = packSevenInEight(image.data(), image.size());
    sim.setStoredPayload(3, payload);
    // Sending starts only when the window opens its input, or the dump would be gone before anyone
    // listened. The note in front is ordinary playing that must not disturb the reception or add
    // to its byte count.
    sim.whenInputOpens([&] {
        sim.sendNoteOn(1, 60, 100);
        sim.sendSettingDump(3);
    });
    showFirmwareLibrary();

    ReceiveRun run;
    DialogScript dialogs;
    dialogs.dialog<ReceiveData>("Receive data", [&](ReceiveData* d) {
        EXPECT_EQ(d->GetId(), ID_RECEIVE_DATA_DIALOG);
        EXPECT_EQ(d->GetTitle(), "Receive data");
        run.dialog = d;
        // wxID_NONE leaves the dialog open, in contrast to the other answers, so the Script below
        // can work its buttons with the mouse.
        return static_cast<int>(wxID_NONE);
    });
    Script script;
    script.when([&] { return run.dialog && run.dialog->IsShownOnScreen(); },
                [&] { clickNow(*ui, run.dialog->receiveButton()); })
        .when([&] { return run.dialog->saveButton()->IsEnabled(); },
              [&] {
                  // The suggested name counts banks from 1, so index 3 gives bank4. The count is
                  // that of the whole message, and the gauge stands at its end.
                  EXPECT_EQ(run.dialog->nameField()->GetValue(), "bank4");
                  EXPECT_EQ(run.dialog->countField()->GetValue(), "385");
                  EXPECT_EQ(run.dialog->gauge()->GetValue(), run.dialog->gauge()->GetRange());
                  clickNow(*ui, run.dialog->saveButton());
              });
    // Started before the click, so that the steps are already watching when the dialog comes up.
    script.start();
    clickButton(ID_RECEIVE);
    ASSERT_TRUE(guitest::waitFor([&] { return script.finished() && window->libraryPanel().kindChoice()->GetSelection() == 0; },
                                 10000));
    guitest::pump(50);

    const Bytes dump = settingDumpMessage(3, payload);
    // The dump is kept in the working folder as well as in the library, and both copies are the
    // unaltered message, bank byte included.
    EXPECT_EQ(readBytes("pelra"), dump);
    EXPECT_EQ(readBytes("Korvo/syx/bank4.syx"), dump);
    ASSERT_FALSE(library().empty());
    EXPECT_EQ(library().Last(), "bank4.syx");
    EXPECT_NE(shownSetting(), image) << "Save does not load";
}

// Takes the other way out of the dialog: the dump goes into the editor. Number and channel are
// both changed, so the first field shows whether each byte arrived in its place.
TEST_F(Flows, ReceiveThenLoadShowsTheDumpInTheEditor) {
    SettingImage image = shownSetting();
    image[IMAGE_KNOBS + 2] = 99;  // K1, layer 1: number 99
    image[IMAGE_KNOBS + 1] = 4;   // channel 5
    sim.setStoredPayload(0, packSevenInEight(image.data(), image.size()));
    sim.sendSettingDumpWhenListening(0);

    ReceiveRun run;
    DialogScript dialogs;
    dialogs.dialog<ReceiveData>("Receive data", [&](ReceiveData* d) {
        run.dialog = d;
        return static_cast<int>(wxID_NONE);
    });
    Script script;
    script.when([&] { return run.dialog && run.dialog->IsShownOnScreen(); },
                [&] { clickNow(*ui, run.dialog->receiveButton()); })
        .when([&] { return run.dialog->loadButton()->IsEnabled(); },
              [&] { clickNow(*ui, run.dialog->loadButton()); });
    script.start();
    clickButton(ID_RECEIVE);
    // The whole setting has to match, so the wait ends only after the load has replaced all of it.
    ASSERT_TRUE(guitest::waitFor([&] { return script.finished() && shownSetting() == image; }, 10000));
    // Field 0 is K1. The stored channel 4 shows as 05 and the number as three digits; only the
    // first six characters count, as the text may go on after them.
    EXPECT_EQ(window->assignmentPanel().valueField(0)->text().substr(0, 6), "05/099");
    EXPECT_FALSE(fs::exists("Korvo/syx/pelra.dat")) << "the hand-over copy is removed once loaded";
    EXPECT_TRUE(fs::exists("pelra"));
}

// The question comes while the dump is still in the Receive dialog: Cancel keeps the
// edited setting and the dialog with its dump, which a second Load then takes.
TEST_F(Flows, LoadingAReceivedDumpOverUnsavedChangesAsksFirst) {
    // Taken before the edit below, so the dump and the edited setting differ in K1 as well as in
    // K4, and the later checks can tell one from the other.
    SettingImage image = shownSetting();
    image[IMAGE_KNOBS + 2] = 99;  // K1, layer 1: number 99
    sim.setStoredPayload(0, packSevenInEight(image.data(), image.size()));
    // An edit nobody saved.
    ASSERT_TRUE(window->settingEditor().assign(K4, KIND_CONTROLLER, 3, 7));
    // The edit was made directly in the editor, so the guard is told of it here; the question
    // below depends on it knowing of an unsaved change.
    window->changeGuard().noteChange(tonarix::NO_MERGE_KEY);
    const SettingImage edited = shownSetting();

    sim.sendSettingDumpWhenListening(0);
    ReceiveRun run;
    // The setting was never named, so the question speaks of it as untitled.
    const std::string asked = unsavedChangesQuestion("untitled", LosingChanges::LoadReceived);
    // Becomes null when the dialog is destroyed, whereas the plain pointer in run would then point
    // to freed memory.
    wxWeakRef<ReceiveData> alive;
    DialogScript dialogs;
    dialogs
        .dialog<ReceiveData>("Receive data", [&](ReceiveData* d) {
            run.dialog = d;
            alive = d;
            return static_cast<int>(wxID_NONE);
        })
        .box(asked, wxID_CANCEL, "Tonarix", wxYES_NO | wxCANCEL | wxICON_WARNING)
        .box(asked, wxID_NO, "Tonarix", wxYES_NO | wxCANCEL | wxICON_WARNING);
    Script script;
    script.when([&] { return run.dialog && run.dialog->IsShownOnScreen(); },
                [&] { clickNow(*ui, run.dialog->receiveButton()); })
        .when([&] { return run.dialog->loadButton()->IsEnabled(); },
              [&] { clickNow(*ui, run.dialog->loadButton()); })
        .when([&] { return dialogs.shown() == 2 || !alive; },
              [&] {
                  // Checked before anything is read through run.dialog, which is valid only while
                  // the dialog lives.
                  if (!alive || !alive->IsShown()) {
                      ADD_FAILURE() << "Cancel closed the dialog, and its dump with it";
                      return;
                  }
                  EXPECT_TRUE(run.dialog->loadButton()->IsEnabled());
                  EXPECT_TRUE(run.dialog->saveButton()->IsEnabled());
                  EXPECT_EQ(shownSetting(), edited);
                  EXPECT_FALSE(fs::exists("Korvo/syx/pelra.dat")) << "nothing handed over yet";
                  // The dump is still held by the dialog, so Load can be pressed again; the
                  // simulated instrument sends nothing more.
                  clickNow(*ui, run.dialog->loadButton());
              });
    script.start();
    clickButton(ID_RECEIVE);
    ASSERT_TRUE(guitest::waitFor([&] { return script.finished() && dialogs.done(); }, 10000));
    guitest::pump(50);
    EXPECT_EQ(shownSetting(), image) << "Don't Save: the dump is loaded without receiving it again";
    EXPECT_FALSE(fs::exists("Korvo/syx/pelra.dat")) << "no hand-over copy stays behind";
    EXPECT_TRUE(fs::exists("pelra")) << "the dump itself is kept";
}

TEST_F(Flows, ReceivedMessageThatIsNotADumpReachesNeitherLibraryNorEditor) {
    // Starts as a well-formed dump and then has one byte changed, so the refusal cannot be due to
    // a bad length or broken framing.
    Bytes curve = settingDumpMessage(2, Bytes(371, 0x11));
    curve[7] = 0x02;
    sim.whenInputOpens([&] { sim.sendSysExBytes(curve); });
    const SettingImage before = shownSetting();
    // The library and the setting are recorded beforehand, because the test is about nothing
    // having changed.
    const wxArrayString listed = library();

    ReceiveRun run;
    DialogScript dialogs;
    dialogs.dialog<ReceiveData>("Receive data", [&](ReceiveData* d) {
        run.dialog = d;
        return static_cast<int>(wxID_NONE);
    });
    Script script;
    script.when([&] { return run.dialog && run.dialog->IsShownOnScreen(); },
                [&] { clickNow(*ui, run.dialog->receiveButton()); })
        .when(
            [&] {
                wxString note = run.dialog->noteText()->GetLabelText();
                // The note may be broken over several lines, which could split the phrase, so line
                // breaks are turned into spaces before the search.
                note.Replace("\n", " ");
                return note.Contains("is not a setting dump");
            },
            [&] {
                  EXPECT_FALSE(run.dialog->loadButton()->IsEnabled());
                  EXPECT_FALSE(run.dialog->saveButton()->IsEnabled());
                  // Nothing else closes the dialog, as neither Load nor Save can be pressed.
                  clickNow(*ui, run.dialog->FindWindow(wxID_CANCEL));
              });
    script.start();
    clickButton(ID_RECEIVE);
    ASSERT_TRUE(guitest::waitFor([&] { return script.finished() && dialogs.done(); }, 10000));
    // Time for a late write or load to show itself; without it the checks below could pass too
    // early.
    guitest::pump(300);
    // A refused message is not even kept in the working folder, unlike a real dump, which stays
    // there as pelra.
    EXPECT_FALSE(fs::exists("pelra"));
    EXPECT_FALSE(fs::exists("Korvo/syx/pelra.dat"));
    EXPECT_EQ(shownSetting(), before);
    EXPECT_EQ(library(), listed);
}
