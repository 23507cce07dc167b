// The Banks window on a real display against the simulated instrument: what it knows of
// each bank from the history, Load, Verify now, an older entry from the bank's history,
// and Receive all into the library.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choicdlg.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/testing.h>

#include <algorithm>
#include <filesystem>

#include "app/banks_window_ui.h"
#include "app/library_ui.h"
#include "app/unsaved_changes.h"
#include "midi/midi_ports.h"
#include "model/setting_editor.h"
#include "model/setting_format.h"
#include "support/gui_dialog_util.h"
#include "support/gui_test_util.h"
#include "support/plain_value_field.h"
#include "support/simulated_instrument.h"
#include "support/simulated_rig.h"
#include "support/temp_dir.h"
#include "transfer/bank_record.h"

using namespace tonarix;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Agrees to lose unsaved changes, so a load goes ahead without asking, and keeps the name of the
// last setting loaded.
class Changes : public ChangeNotes {
public:
    void noteChange(int) override {}
    void noteLayerSwitched() override {}
    bool settleUnsavedChanges(LosingChanges) override { return true; }
    void noteLoaded(const std::string& name) override { loaded = name; }
    void noteSaved(const std::string&) override {}
    // The marker stays until the first noteLoaded(), so a test can wait for it to change.
    std::string loaded = "(nothing)";
};

// Keeps the names the window asks to have shown and answers the rest with nothing. Each call
// replaces the list before it.
class Library : public LibraryView {
public:
    LibraryKind libraryKind() const override { return LibraryKind::Setting; }
    std::vector<std::string> selectedNames() override { return {}; }
    void refreshLibrary() override {}
    void showLibrary(LibraryKind) override {}
    void showLibraryEntries(LibraryKind, const std::vector<std::string>& names) override { shown = names; }
    bool contextRequestAimsAtList(const wxPoint&) const override { return false; }
    std::vector<std::string> shown;
};

// A setting whose K1 sends `number` on layer 1, as the message for a bank (1-10).
Bytes settingFor(int bank, int number) {
    DeviceSetting s = startupDefaultSetting();
    // The first index is the control counted from 0, the second the layer counted from 1: (0, 1)
    // is K1 on layer 1.
    s.at(0, 1).number = static_cast<std::uint8_t>(number);
    // The message counts banks from 0, so bank 4 goes in as 3.
    return buildSettingMessage(settingImageOf(s), static_cast<std::uint8_t>(bank - 1));
}
// Leaves out the first 13 bytes and the last one, which gives the form setStoredPayload() is
// handed. The message must have at least 14 bytes, or the range would run backwards.
Bytes payloadOf(const Bytes& message) { return Bytes(message.begin() + 13, message.end() - 1); }

class BanksWindowTest : public ::testing::Test {
protected:
    BanksWindowTest() {
        // Set before the editor starts and before a test records anything, so that data kept under
        // this directory lands in the rig's temporary one.
        setenv("XDG_DATA_HOME", (rig.dir.str() + "/data").c_str(), 1);
        editor.startUp();
        parent = new wxFrame(nullptr, wxID_ANY, "parent");
    }
    ~BanksWindowTest() override {
        // Still null when a test ends before open(). The banks window goes before its parent,
        // which would otherwise delete it as a child. Pumping then lets the pending deletions
        // happen while the editor, changes and library members still exist.
        if (banks) banks->Destroy();
        parent->Destroy();
        guitest::pump(20);
    }
    // The tests fill the history and set up the instrument first, and call this afterwards.
    BanksWindow* open() {
        banks = new BanksWindow(parent, editor, changes, library);
        banks->Show();
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void.
        EXPECT_TRUE(guitest::waitFor([&] { return banks->IsShownOnScreen(); }));
        return banks;
    }
    // Rows count from 0, so bank 4 is row 3. Column 1 tells what is known of the bank, column 3
    // whether it was verified.
    wxString cell(int row, int column) const { return banks->list()->GetItemText(row, column); }
    wxString status() const { return banks->status()->GetLabelText(); }

    // The order of these members matters: sim refers into rig, and the editor holds pointers to
    // the plain fields. Each is built after what it refers to and destroyed before it.
    testsupport::SimulatedRig rig;
    SimulatedInstrument& sim = rig.sim;
    std::array<testsupport::PlainValueField, CONTROL_COUNT> plain;
    // Called on the spot to give the editor one plain field for each of its slots. The loop runs
    // to the size of Fields, so plain must have at least as many elements.
    SettingEditor editor{[this] {
        SettingEditor::Fields f{};
        for (std::size_t i = 0; i < f.size(); ++i) f[i] = &plain[i];
        return f;
    }()};
    Changes changes;
    Library library;
    wxFrame* parent = nullptr;
    BanksWindow* banks = nullptr;
};

// The bank's history, answered with the entry at this position (newest first).
class ChooseEntry : public wxExpectModalBase<wxSingleChoiceDialog, ChooseEntry> {
public:
    // Counts from 0: 1 is the entry before the newest.
    explicit ChooseEntry(int position) : position_(position) {}

protected:
    // Runs in place of showing the dialog, and the id returned becomes the result of ShowModal().
    // The selection must therefore be set here.
    int OnInvoked(wxSingleChoiceDialog* dlg) const override {
        dlg->SetSelection(position_);
        return wxID_OK;
    }
    wxString GetDefaultDescription() const override { return "the bank's history"; }

private:
    int position_;
};

}  // namespace

TEST_F(BanksWindowTest, EachBankShowsWhatIsLastKnownAndLoads) {
    // Two sends to bank 4, the older one first. K1's numbers 20 and 21 tell later which of them
    // reached the editor.
    ASSERT_EQ(recordSentSetting(4, settingFor(4, 20), "Korvo MIDI 1", "Korvo/syx/older.syx").problem, "");
    ASSERT_EQ(recordSentSetting(4, settingFor(4, 21), "Korvo MIDI 1", "Korvo/syx/live.syx").problem, "");
    ASSERT_EQ(recordReceivedDump(settingFor(7, 22), "Korvo MIDI 1").problem, "");
    open();
    EXPECT_EQ(cell(0, 1), "unknown");
    EXPECT_EQ(cell(3, 1), "live.syx sent");
    EXPECT_EQ(cell(3, 3), "not verified");
    EXPECT_EQ(cell(6, 1), "dump received");
    // A received dump leaves the verified column empty, where a send that was not checked reads
    // "not verified".
    EXPECT_EQ(cell(6, 3), "");
    for (int r = 0; r < BANKS_SHOWN; ++r) EXPECT_EQ(cell(r, 0), wxString::Format("%d", r + 1));

    // Nothing to do with a bank Tonarix knows nothing of.
    banks->selectRow(0);
    EXPECT_FALSE(wxWindow::FindWindowByLabel("&Load", banks)->IsEnabled());

    banks->selectRow(3);
    wxUIActionSimulator ui;
    guitest::click(ui, wxWindow::FindWindowByLabel("&Load", banks));
    ASSERT_TRUE(guitest::waitFor([&] { return changes.loaded != "(nothing)"; }));
    // The name comes without folder or extension: Korvo/syx/live.syx is reported as "live".
    EXPECT_EQ(changes.loaded, "live");
    EXPECT_EQ(editor.workingSetting().at(0, 1).number, 21);

    // An older entry of the bank's history takes the row's place, and Load takes it.
    wxTEST_DIALOG(banks->chooseFromHistory(), ChooseEntry(1));
    // Position 1 is the first send recorded above. The row stays selected, so loadSelected()
    // brings back number 20.
    EXPECT_EQ(cell(3, 1), "older.syx sent");
    banks->loadSelected();
    EXPECT_EQ(editor.workingSetting().at(0, 1).number, 20);
}

TEST_F(BanksWindowTest, VerifyNowComparesTheBanksDumpWithWhatWent) {
    const Bytes went = settingFor(2, 30);
    recordSentSetting(2, went, "Korvo MIDI 1", "two.syx");
    // The instrument counts banks from 0, so 1 is bank 2. It holds exactly what was recorded as
    // sent, so the comparison has to succeed.
    sim.setStoredPayload(1, payloadOf(went));
    // Held back until someone listens, since a dump sent before Verify now opens the input would
    // reach nobody.
    sim.sendSettingDumpWhenListening(1);
    open();
    banks->selectRow(1);
    wxUIActionSimulator ui;
    guitest::click(ui, wxWindow::FindWindowByLabel("&Verify now", banks));
    ASSERT_TRUE(guitest::waitFor([&] { return status().Contains("Bank 2 verified at"); })) << status();
    EXPECT_EQ(cell(1, 3), "verified");
    EXPECT_EQ(sim.openStreamCount(), 0);
}

TEST_F(BanksWindowTest, ReceiveAllBringsTheBanksIntoTheLibraryUntilStopped) {
    sim.setRealTime(true);  // the wait lasts until Stop, on the clock
    // Bank 3 is stored twice with the same content, K1 sending 43, so the repetition changes
    // nothing. Bank 1 gets 41.
    for (int b : {3, 1, 3}) {
        sim.setStoredPayload(b - 1, payloadOf(settingFor(b, 40 + b)));
    }
    // Three dumps for two banks: bank 3 comes twice but counts once, which gives "2 of 10".
    sim.whenInputOpens([this] {
        sim.sendSettingDump(2);
        sim.sendSettingDump(0);
        sim.sendSettingDump(2);
    });
    open();
    wxUIActionSimulator ui;
    guitest::Script script;
    // Stop is pressed only after both banks are in. The script starts before the click on Receive
    // all, so it is already watching when the wait begins.
    script.when([&] { return banks->waiting() && status().StartsWith("2 of 10 banks received"); },
                [&] { guitest::clickNow(ui, wxWindow::FindWindowByLabel("S&top", banks)); });
    script.start();
    guitest::click(ui, wxWindow::FindWindowByLabel("&Receive all", banks));
    ASSERT_TRUE(guitest::waitFor([&] { return script.finished() && !banks->waiting(); }, 15000)) << status();
    // Neighbouring banks are joined into a range: 2 stands alone between the received 1 and 3, and
    // the other seven become 4-10.
    EXPECT_EQ(status(), "2 of 10 banks received into the library; missing 2, 4-10.");
    EXPECT_TRUE(std::filesystem::exists("Korvo/syx/bank1.syx"));
    EXPECT_TRUE(std::filesystem::exists("Korvo/syx/bank3.syx"));
    // Bank 3 arrives first, so the names are sorted to compare them whatever their order.
    std::sort(library.shown.begin(), library.shown.end());
    EXPECT_EQ(library.shown, (std::vector<std::string>{"bank1.syx", "bank3.syx"}));
    EXPECT_EQ(cell(2, 1), "dump received");
    EXPECT_EQ(sim.openStreamCount(), 0);
}
