// The Send File dialog on a real display against the simulated instrument: rows and
// numbers, what the status says after a send, the firmware progress, Cancel while the
// instrument is silent, and the raw image removed on close.
#include "support/setting_patterns.h"
#include "transfer/transfer_gui_util.h"

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "model/library_files.h"
#include "midi/midi_notifier_ui.h"
#include "model/setting_format.h"
#include "support/simulated_instrument.h"
#include "support/simulated_rig.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"
#include "transfer/bank_record.h"
#include "transfer/sendfile_ui.h"

using namespace tonarix;
using namespace transfertest;
namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using testsupport::writeBytes;

namespace {

// The image bytes step by 11 from the seed and wrap at 256: seed 1 gives 1, 12, 23 and so on.
// Files built from seeds 1 and 2 therefore start from different images, and the result is a
// complete setting message, not a bare image.
Bytes settingFileBytes(uint8_t seed) {
    SettingImage image{};
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(seed + i * 11);
    return buildSettingMessage(testsupport::usableSetting(image));
}

// 2187 bytes pack into 2500: three blocks.
Bytes firmwareBytes(size_t n = 2187) {
    // The pattern 3, 10, 17 wraps at 256 and repeats after 256 bytes because 7 is odd. The default
    // length matters to the tests below: three blocks give a gauge range of 3 and, with the
    // header, four messages at the instrument.
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 7 + 3);
    return b;
}

// Fixture for the tests below: table() fills the request, open() shows a dialog built from it, and
// the helpers read back what the dialog displays and what the simulated instrument received. A
// test that destroys its dialog itself must set dlg back to nullptr, since the destructor destroys
// whatever dlg still points to.
class SendfileDialog : public ::testing::Test {
protected:
    SendfileDialog() {
        parent = new wxFrame(nullptr, wxID_ANY, "parent");
    }
    // The dialog goes before its parent frame. Destroy() on a top-level window defers the deletion
    // to the event loop, so the pump lets it happen while the rig, a member and so destroyed after
    // this body, still exists.
    ~SendfileDialog() override {
        if (dlg) dlg->Destroy();
        parent->Destroy();
        guitest::pump(20);
    }

    // Changes the request and no window, so it has to run before open(). The rows share one size
    // text, whatever the files really hold.
    void table(LibraryKind kind, std::vector<std::string> names) {
        request = SendRequest{kind, names, std::vector<std::string>(names.size(), " 0.38K"), false};
    }

    // Builds the dialog from the current request and returns once it is on screen, so that
    // simulated clicks have something to hit. The check is an EXPECT because ASSERT macros need a
    // function returning void. Opening again replaces dlg, so the earlier dialog must be destroyed
    // first.
    Sendfile* open() {
        dlg = new Sendfile(parent, request);
        dlg->Show();
        EXPECT_TRUE(guitest::waitFor([&] { return dlg->IsShownOnScreen(); }));
        return dlg;
    }

    wxString cell(long row, int column) const { return dlg->fileList()->GetItemText(row, column); }
    // Covers one port of the instrument. Tests that must show that nothing went out anywhere look
    // at sim.received() instead.
    std::vector<SimSysEx> sent() const { return sim.receivedOn(SimulatedInstrument::INSTRUMENT_OUT); }
    // GetLabelText() strips mnemonic ampersands, which GetLabel() would keep.
    wxString status() const { return dlg->statusText()->GetLabelText(); }

    // The rig must stay the first member: the references below bind to its parts, and members are
    // initialised in the order of declaration.
    testsupport::SimulatedRig rig;
    testsupport::TempDir& dir = rig.dir;
    SimulatedInstrument& sim = rig.sim;
    RecordingNotifier& notifier = rig.notifier;
    MidiPorts& ports = rig.ports;
    wxFrame* parent = nullptr;
    Sendfile* dlg = nullptr;
    SendRequest request;
};

}  // namespace

TEST_F(SendfileDialog, SettingRowsAreNumberedFromOne) {
    table(LibraryKind::Setting, {"a.syx", "b.syx"});
    open();
    EXPECT_EQ(dlg->GetId(), ID_SEND_FILE_DIALOG);
    EXPECT_EQ(dlg->GetTitle(), "Send File");
    EXPECT_EQ(dlg->GetName(), "dialog");
    // The double quotes and the 32 trailing spaces belong to the label.
    EXPECT_EQ(dlg->statusText()->GetLabel(),
              "\"Click the 'Send' button to send file.\"" + std::string(32, ' '));
    EXPECT_EQ(dlg->statusText()->GetId(), wxID_STATIC);

    wxListCtrl* list = dlg->fileList();
    EXPECT_EQ(list->GetId(), ID_SF_LIST);
    EXPECT_TRUE(list->HasFlag(wxLC_REPORT));
    ASSERT_EQ(list->GetColumnCount(), 3);
    const struct {
        const char* header;
        int width;
    } columns[] = {{"FileName", 210}, {"Size   ", 84}, {"No.  ", 62}};
    for (int c = 0; c < 3; ++c) {
        wxListItem item;
        // GetColumn() fills in just what the mask asks for; without the text bit the header would
        // not be returned.
        item.SetMask(wxLIST_MASK_TEXT);
        ASSERT_TRUE(list->GetColumn(c, item));
        EXPECT_EQ(item.GetText(), columns[c].header);
        EXPECT_EQ(list->GetColumnWidth(c), columns[c].width);
    }
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(cell(0, 0), "a.syx");
    EXPECT_EQ(cell(1, 0), "b.syx");
    EXPECT_EQ(cell(1, 1), " 0.38K");
    EXPECT_EQ(cell(0, 2), "1");
    EXPECT_EQ(cell(1, 2), "2");

    EXPECT_EQ(dlg->sendButton()->GetId(), ID_SF_SEND);
    EXPECT_EQ(dlg->sendButton()->GetLabel(), "Send");
    EXPECT_EQ(dlg->cancelButton()->GetLabel(), "&Cancel");
    // The result field exists from the start but stays hidden here. The range of 100 below is a
    // starting value too: a send replaces it, with 3 for the firmware image of three blocks.
    EXPECT_EQ(dlg->resultField()->GetId(), ID_SF_RESULT);
    EXPECT_FALSE(dlg->resultField()->IsShown());
    EXPECT_EQ(dlg->gauge()->GetId(), ID_SF_GAUGE);
    EXPECT_EQ(dlg->gauge()->GetRange(), 100);
    EXPECT_EQ(dlg->gauge()->GetValue(), 0);
}

TEST_F(SendfileDialog, FirmwareHasOneRowWithoutNumber) {
    table(LibraryKind::Firmware, {"fw.bin", "other.bin"});
    open();
    wxListCtrl* list = dlg->fileList();
    ASSERT_EQ(list->GetColumnCount(), 2);
    EXPECT_EQ(list->GetColumnWidth(0), 280);
    EXPECT_EQ(list->GetColumnWidth(1), 100);
    // The request names two files, yet a firmware dialog lists the first alone. The sender still
    // numbers it 1, although no column shows that.
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(cell(0, 0), "fw.bin");
    EXPECT_EQ(dlg->sender().fileNumber(0), 1);

    // Rows of a firmware image have no number to ask for.
    NoDialogs none;
    wxUIActionSimulator ui;
    doubleClickRow(ui, list, 0);
    // Nothing is expected to happen, so there is no condition to wait for. The pump gives a
    // wrongly opened dialog time to appear while the guard is still in scope.
    guitest::pump(300);
}

TEST_F(SendfileDialog, DoubleClickAsksForTheBankNumber) {
    table(LibraryKind::Setting, {"a.syx", "b.syx"});
    open();
    wxUIActionSimulator ui;
    // The double click is simulated input that the event loop handles later, so the wait stands
    // inside the macro: the number dialog must open while the hook that answers it is installed.
    // Row 1 goes from "2" to "7".
    wxTEST_DIALOG(
        {
            doubleClickRow(ui, dlg->fileList(), 1);
            EXPECT_TRUE(guitest::waitFor([&] { return cell(1, 2) == "7"; }));
        },
        ExpectNumber(7));
    EXPECT_EQ(dlg->sender().fileNumber(1), 7);

    guitest::pump(600);  // no second click inside the double-click time
    // The hook cancels this dialog, so the cell keeps its text and there is no change to wait for;
    // a fixed pump is used instead.
    wxTEST_DIALOG(
        {
            doubleClickRow(ui, dlg->fileList(), 0);
            guitest::pump(400);
        },
        ExpectNumber(0, wxID_CANCEL));
    // Both the row and the sender keep 1: the 0 that comes with the cancelled dialog must not be
    // taken as a number.
    EXPECT_EQ(cell(0, 2), "1");
    EXPECT_EQ(dlg->sender().fileNumber(0), 1);
}

TEST_F(SendfileDialog, SendingSettingsReportsSuccess) {
    writeBytes("Korvo/syx/a.syx", settingFileBytes(1));
    writeBytes("Korvo/syx/b.syx", settingFileBytes(2));
    table(LibraryKind::Setting, {"a.syx", "b.syx"});
    open();
    wxUIActionSimulator ui;
    click(ui, dlg->sendButton());
    // The Cancel button turning into "OK" marks a finished send, so the checks after it read final
    // values.
    ASSERT_TRUE(guitest::waitFor([&] { return dlg->cancelButton()->GetLabel() == "OK"; }));
    EXPECT_EQ(dlg->cancelButton()->GetToolTipText(), "Close the dialog") << "the tooltip follows the button";
    EXPECT_EQ(status(), ALL_FILES_SENT_TEXT);
    EXPECT_FALSE(dlg->sendButton()->IsEnabled());
    // Two files went out, yet the range is 1: the full bar does not count files here.
    EXPECT_EQ(dlg->gauge()->GetRange(), 1);
    EXPECT_EQ(dlg->gauge()->GetValue(), 1);
    const auto got = sent();
    ASSERT_EQ(got.size(), 2u);
    // Byte 9 holds the bank counted from zero, one less than the number in the row: row number 1
    // gives 0 and row number 2 gives 1.
    EXPECT_EQ(got[0].bytes[9], 0);
    EXPECT_EQ(got[1].bytes[9], 1);
}

TEST_F(SendfileDialog, FailedRowsAreNamedNotCalledASuccess) {
    writeBytes("Korvo/syx/a.syx", settingFileBytes(1));
    Bytes cut = settingFileBytes(2);
    // Cut to 50 bytes, the file can still be read but is no complete message. gone.syx is not
    // written at all, so the two rows fail for different reasons.
    cut.resize(50);
    writeBytes("Korvo/syx/cut.syx", cut);
    table(LibraryKind::Setting, {"a.syx", "gone.syx", "cut.syx"});
    open();
    // Must exist before the click, or the error logged during the send would be missed.
    LogRecorder log;
    wxUIActionSimulator ui;
    click(ui, dlg->sendButton());
    ASSERT_TRUE(guitest::waitFor([&] { return dlg->cancelButton()->GetLabel() == "OK"; }));
    const wxString text = status();
    EXPECT_FALSE(text.Contains("succeed")) << text;
    // One good file and two bad ones give "2 of 3". The bad file after gone.syx is reported as
    // well, so a failure does not end the run.
    EXPECT_TRUE(text.StartsWith("2 of 3 files were not sent:")) << text;
    EXPECT_TRUE(text.Contains("\ngone.syx: it cannot be read")) << text;
    EXPECT_TRUE(text.Contains("\ncut.syx: it is not a complete setting message")) << text;
    // The unreadable file alone leaves a log entry; the cut one is told in the status text only.
    EXPECT_EQ(log.errors, std::vector<std::string>{"ERROR, The input file gone.syx is not a syx file!"});
    EXPECT_EQ(sent().size(), 1u);
}

// A port that is not there is shown (the "not opened" box where one was never chosen),
// and the text under the greyed Send says what failed and the way out, instead of still
// inviting a send.
TEST_F(SendfileDialog, PortsThatAreNotThereAreToldWithTheWayOut) {
    // Replaces the rig's recording notifier so that real message boxes appear. It is a local
    // object, so the recording one is put back at the end of the test; the checks here are
    // EXPECTs, which do not return early and skip that step.
    WxMidiNotifier boxes;
    ports.setNotifier(boxes);
    writeBytes("Korvo/syx/a.syx", settingFileBytes(1));
    writeBytes("Korvo/bin/fw.bin", firmwareBytes());
    const std::string close = SEND_DIALOG_CLOSE_HOW;
    // A null box means that no message box is expected and the status text alone tells of the
    // failure, as in the third case.
    struct Case {
        const char* name;
        LibraryKind kind;
        const char* file;
        bool chosen;  // false: never chosen; true: chosen where nothing is
        const char* box;
        std::string status;
    } cases[] = {
        {"settings, no output chosen", LibraryKind::Setting, "a.syx", false, MIDI_OUTPUT_NOT_OPENED_TEXT,
         noOutputChosenText()},
        {"firmware, no input chosen", LibraryKind::Firmware, "fw.bin", false, MIDI_INPUT_NOT_OPENED_TEXT,
         "Nothing was sent: no MIDI input is open.\n" + portAdvice(PortSide::Input, PortProblem::NotChosen, close)},
        {"settings, no output there", LibraryKind::Setting, "a.syx", true, nullptr,
         "The file was not sent:\na.syx: the MIDI output could not be opened.\n" +
             portAdvice(PortSide::Output, PortProblem::OpenFailed, close)},
    };
    wxUIActionSimulator ui;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.chosen)
            chooseDevices(ports, 5, 7);  // positions no device fills
        else
            ports.resetDeviceTables(DEVICE_NOT_CHOSEN);
        table(c.kind, {c.file});
        open();
        const wxString expected = wxString::FromUTF8(c.status);
        // Waits for the greyed button and the final text together, since either could change
        // first. The text is compared again afterwards because a failed wait reports just false,
        // while EXPECT_EQ prints both strings.
        const auto sendAndWait = [&] {
            click(ui, dlg->sendButton());
            EXPECT_TRUE(guitest::waitFor([&] { return !dlg->sendButton()->IsEnabled() && status() == expected; }));
        };
        // ExpectBox needs a box to answer, so the case without one runs the same steps outside the
        // macro.
        if (c.box) {
            wxTEST_DIALOG(sendAndWait(), ExpectBox(c.box, "Tonarix", wxID_OK, wxOK | wxICON_ERROR));
        } else {
            sendAndWait();
        }
        EXPECT_EQ(status(), expected);
        EXPECT_TRUE(sim.received().empty());
        // Each case needs a fresh dialog. Clearing dlg keeps the fixture's destructor from
        // destroying it a second time, and the pump lets the deferred deletion run.
        dlg->Destroy();
        dlg = nullptr;
        guitest::pump(30);
    }
    ports.setNotifier(notifier);
}

// After a send, sent or failed, the keyboard works without a click: Escape and Enter
// close the dialog (Enter presses "OK" once the send is done).
TEST_F(SendfileDialog, TheKeyboardWorksAfterASend) {
    writeBytes("Korvo/syx/a.syx", settingFileBytes(1));
    writeBytes("Korvo/bin/fw.bin", firmwareBytes());
    const struct Case {
        const char* name;
        LibraryKind kind;
        const char* file;
        bool outputThere;
        int key;
    } cases[] = {
        {"settings sent, Escape", LibraryKind::Setting, "a.syx", true, WXK_ESCAPE},
        {"settings sent, Enter", LibraryKind::Setting, "a.syx", true, WXK_RETURN},
        {"settings not sent, Escape", LibraryKind::Setting, "a.syx", false, WXK_ESCAPE},
        {"firmware sent, Enter", LibraryKind::Firmware, "fw.bin", true, WXK_RETURN},
    };
    wxUIActionSimulator ui;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.outputThere)
            chooseDevices(ports);
        else
            chooseDevices(ports, 5, 7);  // positions no device fills
        table(c.kind, {c.file});
        open();
        // Taken before the click, so that the wait below can tell a new status from the opening
        // invitation.
        const wxString before = status();
        click(ui, dlg->sendButton());
        // A changed status is not enough, because the two progress texts also differ from the
        // opening one. The wait ends when Send is greyed, no transfer runs and neither progress
        // text is left, which fits a sent and a failed case alike.
        ASSERT_TRUE(guitest::waitFor([&] { return !dlg->sendButton()->IsEnabled() && status() != before &&
                                                  !dlg->transferRunning() && status() != wxGetTranslation(SENDFILE_SETTINGS_TEXT) &&
                                                  status() != wxGetTranslation(SENDFILE_FIRMWARE_TEXT); },
                                      10000));
        guitest::pump(50);
        // The key goes to whatever window has the focus. No click comes between the send and the
        // key, so this fails if the greyed Send button leaves the dialog without usable focus.
        ui.Char(c.key);
        EXPECT_TRUE(guitest::waitFor([&] { return !dlg->IsShown(); })) << status();
        dlg->Destroy();
        dlg = nullptr;
        guitest::pump(30);
    }
}

TEST_F(SendfileDialog, FirmwareProgressAndSuccess) {
    writeBytes("Korvo/bin/fw.bin", firmwareBytes());
    table(LibraryKind::Firmware, {"fw.bin"});
    open();
    guitest::pump(100);
    // The picture of the empty bar is the baseline for filledShare() and has to be taken before
    // the send; the pump before it gives the gauge time to be painted.
    const wxImage empty = screenShotOf(dlg->gauge());
    wxUIActionSimulator ui;
    click(ui, dlg->sendButton());
    ASSERT_TRUE(guitest::waitFor([&] { return dlg->cancelButton()->GetLabel() == "OK"; }, 10000));
    guitest::pump(100);
    EXPECT_GT(filledShare(empty, screenShotOf(dlg->gauge())), 0.9) << "the bar is drawn full, not only set";
    EXPECT_EQ(status(), "The file fw.bin succeed in sending!");
    // Range and value count the three blocks, while the instrument receives four messages, the
    // header being the extra one.
    EXPECT_EQ(dlg->gauge()->GetRange(), 3);
    EXPECT_EQ(dlg->gauge()->GetValue(), 3);
    EXPECT_EQ(dlg->resultField()->GetValue(), "Send ok");
    EXPECT_EQ(sent().size(), 4u);
    EXPECT_EQ(sim.openStreamCount(), 0);
}

TEST_F(SendfileDialog, CancelStopsASilentInstrumentAndSaysHowFar) {
    writeBytes("Korvo/bin/fw.bin", firmwareBytes());
    table(LibraryKind::Firmware, {"fw.bin"});
    // Waits now pass on the real clock, which leaves the dialog sitting in its wait long enough
    // for the script to press Cancel.
    sim.setRealTime(true);
    sim.setSilentAfter(2);  // the header and block 0 are answered, then nothing
    open();
    wxUIActionSimulator ui;
    Script script;
    // While the dialog waits for the third acknowledgement the user presses Cancel.
    script.when([&] { return dlg->transferRunning() && dlg->gauge()->GetValue() == 2; },
                [&] { clickNow(ui, dlg->cancelButton()); });
    // The script is armed before Send is clicked, so its condition is already watched when the
    // transfer begins.
    script.start();
    click(ui, dlg->sendButton());
    ASSERT_TRUE(guitest::waitFor([&] { return script.finished() && !dlg->transferRunning(); }, 15000));
    // Two answers came, so the gauge stood at 2 and the text names the same number. The third
    // message had gone out without an answer, which is why three are counted below.
    EXPECT_TRUE(status().StartsWith("Update cancelled after block 2 of 3.")) << status();
    EXPECT_TRUE(dlg->IsShown()) << "Cancel during a transfer stops it; the dialog stays to tell";
    // "OK" is kept for a finished send; after a cancelled one the button still reads Cancel, but
    // its next press closes the dialog.
    EXPECT_EQ(dlg->cancelButton()->GetLabel(), "&Cancel");
    const auto got = sent();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[2].bytes.size(), 1014u);
    EXPECT_EQ(sim.openStreamCount(), 0);

    // A second press closes.
    click(ui, dlg->cancelButton());
    EXPECT_TRUE(guitest::waitFor([&] { return !dlg->IsShown(); }));
}

TEST_F(SendfileDialog, CloseBoxDuringATransferStopsIt) {
    writeBytes("Korvo/bin/fw.bin", firmwareBytes());
    table(LibraryKind::Firmware, {"fw.bin"});
    sim.setRealTime(true);
    // One answer, then silence: the gauge stops at 1, the value the script waits for and the
    // status text names.
    sim.setSilentAfter(1);
    open();
    wxUIActionSimulator ui;
    Script script;
    // Close() raises the same close event as the window's close box. During a transfer the dialog
    // must use it to stop the transfer and stay open.
    script.when([&] { return dlg->transferRunning() && dlg->gauge()->GetValue() == 1; }, [&] { dlg->Close(); });
    script.start();
    click(ui, dlg->sendButton());
    ASSERT_TRUE(guitest::waitFor([&] { return script.finished() && !dlg->transferRunning(); }, 15000));
    EXPECT_TRUE(status().StartsWith("Update cancelled after block 1 of 3.")) << status();
    EXPECT_TRUE(dlg->IsShown());
}

TEST_F(SendfileDialog, UnreadableFirmwareSendsNothing) {
    // The file is named in the request but not written, so reading it fails.
    table(LibraryKind::Firmware, {"fw.bin"});
    open();
    LogRecorder log;
    wxUIActionSimulator ui;
    click(ui, dlg->sendButton());
    ASSERT_TRUE(guitest::waitFor([&] { return status().Contains("Nothing was sent"); }));
    EXPECT_EQ(log.errors, std::vector<std::string>{"ERROR, The input file fw.bin is not a MIDI file!"});
    EXPECT_TRUE(sim.received().empty());
    // Not even a port was opened, so the file is read before the ports are touched.
    EXPECT_TRUE(sim.opens().empty());
    EXPECT_FALSE(dlg->sendButton()->IsEnabled());
}

TEST_F(SendfileDialog, TheDialogRemovesNoFileEvenAWorkImageItSent) {
    // Send's work image is removed by the flow that wrote it, once the dialog is closed
    // (the main window's tests show it); the dialog leaves every file where it is.
    SettingImage image{};
    // Writes the bare image under a name without extension, not a setting message as
    // settingFileBytes() builds. The request functions below prepare the two requests in place of
    // table().
    writeBytes("Korvo/syx/live2", Bytes(image.begin(), image.end()));
    ASSERT_TRUE(requestWorkImageSend("live2", request));
    writeBytes("Korvo/syx/kept", Bytes(image.begin(), image.end()));
    SendRequest library;
    ASSERT_TRUE(requestLibrarySend(LibraryKind::Setting, {"kept"}, library));
    // The braces copy both requests before the loop starts, so assigning to request inside it does
    // not change the list being walked.
    for (const SendRequest& r : {request, library}) {
        request = r;
        open();
        wxUIActionSimulator ui;
        click(ui, dlg->sendButton());
        ASSERT_TRUE(guitest::waitFor([&] { return dlg->cancelButton()->GetLabel() == "OK"; }));
        dlg->Close();
        ASSERT_TRUE(guitest::waitFor([&] { return !dlg->IsShown(); }));
        dlg->Destroy();
        dlg = nullptr;
    }
    // The simulator outlives both dialogs and keeps counting: one message from each round.
    EXPECT_EQ(sent().size(), 2u);
    EXPECT_TRUE(fs::exists("Korvo/syx/live2"));
    EXPECT_TRUE(fs::exists("Korvo/syx/kept"));
}

// The setting message has no answer: with "Verify after sending" the dialog asks for each
// bank's dump and compares it with what went.
TEST_F(SendfileDialog, VerifyAfterSendingComparesTheBanksDump) {
    // Set before the dialog opens, so that data kept under XDG_DATA_HOME lands in the test's temp
    // directory and not in the user's own. The last argument replaces a value that is already set.
    setenv("XDG_DATA_HOME", (dir.str() + "/data").c_str(), 1);
    writeBytes("Korvo/syx/a.syx", settingFileBytes(1));
    table(LibraryKind::Setting, {"a.syx"});
    open();
    ASSERT_NE(dlg->verifyBox(), nullptr);
    EXPECT_FALSE(dlg->verifyBox()->GetValue());
    wxUIActionSimulator ui;
    click(ui, dlg->verifyBox());
    ASSERT_TRUE(guitest::waitFor([&] { return dlg->verifyBox()->GetValue(); }));

    // The bank comes back with K1 changed: the instrument dropped a byte, say.
    sim.whenInputOpens([this] {
        Bytes payload = sim.storedPayload(0);
        // Flipping the lowest bit changes the byte whatever it held, for example 0x40 becomes
        // 0x41, so the comparison must find a difference. Index 0 here is the bank the dialog
        // calls 1.
        payload[1] ^= 0x01;
        sim.setStoredPayload(0, payload);
        sim.sendSettingDump(0);
    });
    click(ui, dlg->sendButton());
    // Send Again appearing is the sign that the verification ended without a match; it is hidden
    // again once the bank agrees.
    ASSERT_TRUE(guitest::waitFor([&] { return dlg->sendAgainButton()->IsShown(); })) << status();
    EXPECT_TRUE(status().Contains("Bank 1 holds something else than was sent")) << status();

    // Send again: this time the bank holds what went.
    sim.sendSettingDumpWhenListening(0);
    click(ui, dlg->sendAgainButton());
    ASSERT_TRUE(guitest::waitFor([&] { return status().Contains("Bank 1 verified at"); })) << status();
    EXPECT_FALSE(dlg->sendAgainButton()->IsShown());
    // One setting message for each press: verifying adds none of its own on this port.
    EXPECT_EQ(sent().size(), 2u);

    // The tick box is remembered for the next Send File.
    dlg->Destroy();
    dlg = nullptr;
    open();
    EXPECT_TRUE(dlg->verifyBox()->GetValue());
    EXPECT_TRUE(verifyAfterSendingRemembered());
    // Puts the remembered choice back, so that a dialog opened later does not start ticked.
    rememberVerifyAfterSending(false);
}

TEST_F(SendfileDialog, AVerificationWithoutAnswerCanBeCancelled) {
    setenv("XDG_DATA_HOME", (dir.str() + "/data").c_str(), 1);
    // Must come before open(): a new dialog takes the state of its box from the remembered choice,
    // so no click on the box is needed here.
    rememberVerifyAfterSending(true);
    sim.setRealTime(true);  // the minute of the wait passes on the clock, not at once
    writeBytes("Korvo/syx/a.syx", settingFileBytes(1));
    table(LibraryKind::Setting, {"a.syx"});
    open();
    wxUIActionSimulator ui;
    Script script;
    // While the dialog waits for the dump the user presses Cancel. The press is the
    // button's own event: the status line has just grown the dialog, and a pointer click
    // aimed at the button's old place can miss it.
    script.when([&] { return dlg->transferRunning() && status().Contains("Send the dump of bank 1"); },
                [&] {
                    wxCommandEvent press(wxEVT_BUTTON, wxID_CANCEL);
                    // An event built by hand carries no source, so the button is named as a real
                    // press would name it. Being a command event, it travels up from the button to
                    // the dialog if the button does not handle it.
                    press.SetEventObject(dlg->cancelButton());
                    dlg->cancelButton()->ProcessWindowEvent(press);
                });
    script.start();
    click(ui, dlg->sendButton());
    ASSERT_TRUE(guitest::waitFor([&] { return script.finished() && !dlg->transferRunning(); }, 15000));
    EXPECT_TRUE(status().Contains("the wait was stopped")) << status();
    EXPECT_TRUE(dlg->IsShown());
    // The message went out but was not confirmed, so the dialog stays open and offers another
    // send, as it does after a mismatch.
    EXPECT_TRUE(dlg->sendAgainButton()->IsShown());
    rememberVerifyAfterSending(false);
}
