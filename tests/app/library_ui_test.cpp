// The main window's file library on a real display: the kind choice and the order of
// the list, the pop-up menu on a double click and in the shifted context rectangle, and
// its commands Load, Send (to the simulated instrument) and Delete.
#include "app_gui_test_util.h"
#include "transfer/transfer_gui_util.h"

#include <wx/combobox.h>
#include <wx/display.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/richmsgdlg.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "app/library.h"
#include "app/differences_ui.h"
#include "app/library_exchange_ui.h"
#include "app/assignment_panel_ui.h"
#include "app/change_guard_ui.h"
#include "app/command_row_ui.h"
#include "app/library_panel_ui.h"
#include "app/picture_panel_ui.h"
#include "app/tonarix_ui.h"
#include "model/change_tracker.h"
#include "model/setting_editor.h"
#include "model/setting_format.h"
#include "model/setting_listing.h"
#include "support/file_bytes.h"
#include "support/simulated_instrument.h"
#include "support/temp_dir.h"
#include "transfer/sendfile_ui.h"
#include "widgets/my_text_ctrl_ui.h"

using namespace tonarix;
using namespace transfertest;
namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

// Sets the modification time explicitly. The list is sorted by it, and files written one right
// after the other could otherwise carry times too close to give a fixed order.
void writeBytes(const fs::path& path, const Bytes& bytes, int ageSeconds) {
    testsupport::writeBytes(path, bytes);
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(ageSeconds));
}

// Runs the real main window against a simulated instrument, in a temporary directory of its own.
// Most tests put files into Korvo/syx, refresh the list, select rows and send a menu command;
// dialogs that come up meanwhile are answered by scripts prepared beforehand.
class Library : public ::testing::Test {
protected:
    Library() : cwd(dir.path()) {}

    void SetUp() override {
        // Created only here, when the fixture's members exist: the window needs the working
        // directory and the MIDI ports to be in place.
        window = new Tonarix(nullptr, ID_TONARIX, "Tonarix", wxDefaultPosition, wxSize(399, 98), Tonarix::STYLE);
        window->Show();
        ASSERT_TRUE(guitest::waitFor([&] { return window->IsShownOnScreen(); }));
        chooseDevices(ports);
        ui = std::make_unique<wxUIActionSimulator>();
        // Records every menu as it opens, since a pop-up is gone by the time a test can look. The
        // labels are replaced each time, and the counter goes up last, so whoever waits for it
        // finds the list complete. Skip() lets the window's own handling go on.
        window->Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& e) {
            e.Skip();
            if (!e.GetMenu()) return;
            menuLabels.clear();
            for (wxMenuItem* item : e.GetMenu()->GetMenuItems())
                menuLabels.push_back(item->IsSeparator() ? std::string("-")
                                                         : std::to_string(item->GetId()) + ":" +
                                                               item->GetItemLabel().utf8_string());
            ++menusOpened;
        });
    }
    // Destroy() only marks a top-level window for deletion; wxWidgets deletes it once events are
    // processed. The short pump lets that happen while the ports and the simulator still exist.
    void TearDown() override {
        window->Destroy();
        guitest::pump(50);
    }

    // Starts from the editor's current setting, so files made in one test differ in K1's number
    // alone. Comparing with shownSetting() after a load works because the rest of the setting is
    // the same.
    SettingImage settingWith(uint8_t k1Number) {
        SettingImage image = settingImageOf(window->settingEditor().setting());
        image[IMAGE_KNOBS + 2] = k1Number;
        return image;
    }
    // A setting file in the library, older the larger age is.
    Bytes settingFile(const std::string& name, uint8_t k1Number, int age) {
        // Returns the bytes written, for comparison with what is sent or imported later.
        const Bytes m = buildSettingMessage(settingWith(k1Number));
        writeBytes(fs::path("Korvo/syx") / name, m, age);
        return m;
    }

    // SetSelection changes the control without sending an event, so the event a user's choice
    // would cause is built and sent by hand.
    void chooseKind(int kind) {
        window->libraryPanel().kindChoice()->SetSelection(kind);
        wxCommandEvent choice(wxEVT_CHOICE, ID_FILE_KIND);
        choice.SetEventObject(window->libraryPanel().kindChoice());
        choice.SetInt(kind);
        window->libraryPanel().kindChoice()->ProcessWindowEvent(choice);
    }
    // In a list with multiple selection each SetSelection adds a row, so the old selection has to
    // be cleared first.
    void select(std::initializer_list<int> rows) {
        window->libraryPanel().list()->SetSelection(wxNOT_FOUND);
        for (int r : rows) window->libraryPanel().list()->SetSelection(r);
    }
    void selectAll() {
        for (unsigned r = 0; r < window->libraryPanel().list()->GetCount(); ++r) window->libraryPanel().list()->SetSelection(static_cast<int>(r));
    }
    // Sends the command as the pop-up would, without opening it. The call returns only when the
    // handler is done, including any dialog it shows, so scripts and expected dialogs must be set
    // up before it.
    void command(int id) {
        wxCommandEvent menu(wxEVT_MENU, id);
        menu.SetEventObject(window);
        window->ProcessWindowEvent(menu);
    }
    std::vector<std::string> listed() const {
        std::vector<std::string> names;
        for (const wxString& s : window->libraryPanel().list()->GetStrings()) names.push_back(s.utf8_string());
        return names;
    }
    SettingImage shownSetting() { return settingImageOf(window->settingEditor().setting()); }
    std::vector<SimSysEx> sent() const { return sim.receivedOn(SimulatedInstrument::INSTRUMENT_OUT); }

    // Closes the pop-up menu once the next one is open.
    void dismissMenuWhenOpen(Script& script) {
        // The count is taken before the script starts, so a menu opened earlier in the test cannot
        // satisfy the condition. A pop-up holds up its caller until it closes, which is why this
        // must be called before the action that opens it.
        const int before = menusOpened;
        script.when([this, before] { return menusOpened > before; }, [this] { ui->Char(WXK_ESCAPE); });
        script.start();
    }

    // The order of these members matters: cwd needs dir's path, ports refers to sim and notifier,
    // and use refers to ports. Destruction runs the other way round.
    testsupport::TempDir dir;
    testsupport::ScopedCwd cwd;
    SimulatedInstrument sim;
    RecordingNotifier notifier;
    MidiPorts ports{sim, notifier};
    ScopedMidiPorts use{ports};
    // Not a smart pointer, because wxWidgets deletes the window itself after Destroy().
    Tonarix* window = nullptr;
    std::unique_ptr<wxUIActionSimulator> ui;
    std::vector<std::string> menuLabels;
    int menusOpened = 0;
};

// The menu as it appears on screen, in the form the fixture records it, with "-" for a separator.
const std::vector<std::string> kSettingMenu{
    "103:&Load",   "101:&Send",         "-", "100:&Delete", "-", "104:&Import…", "105:&Export…",
    "109:Export &working setting…", "106:C&ompare", "107:&Rename…", "108:Open &folder", "-",
    "110:&Banks…", "-", std::to_string(ID_LIBRARY_CANCEL) + ":&Cancel  "};

}  // namespace

TEST_F(Library, KindChoiceListsTheKindNewestLast) {
    // Written in an order other than that of their ages (300, 10 and 100 seconds), so the expected
    // list can only come from sorting by time, oldest first.
    settingFile("old.syx", 1, 300);
    settingFile("new.syx", 2, 10);
    settingFile("middle.syx", 3, 100);
    // Lies in the settings folder but has no .syx extension, and must not be listed.
    writeBytes("Korvo/syx/raw", Bytes(324, 0), 5);
    writeBytes("Korvo/bin/b2.bin", Bytes(10, 0), 20);
    writeBytes("Korvo/bin/b1.bin", Bytes(10, 0), 200);
    window->libraryPanel().refreshLibrary();
    EXPECT_EQ(listed(), (std::vector<std::string>{"old.syx", "middle.syx", "new.syx"}));
    EXPECT_EQ(window->libraryPanel().libraryKind(), LibraryKind::Setting);

    chooseKind(1);
    // b2.bin was written first but is 20 seconds old against 200, so it comes last. The choice
    // alone must reload the list; no refresh is called here.
    EXPECT_EQ(listed(), (std::vector<std::string>{"b1.bin", "b2.bin"}));
    EXPECT_EQ(window->libraryPanel().libraryKind(), LibraryKind::Firmware);
    chooseKind(0);
    EXPECT_EQ(listed().size(), 3u);
}

TEST_F(Library, DoubleClickShowsTheMenuOfTheKind) {
    settingFile("a.syx", 1, 10);
    writeBytes("Korvo/bin/fw.bin", Bytes(10, 0), 10);
    window->libraryPanel().refreshLibrary();
    {
        Script script;
        // Has to come first: the double click opens a menu that waits for input, and only the
        // script can close it.
        dismissMenuWhenOpen(script);
        const wxRect r = window->libraryPanel().list()->GetScreenRect();
        // Thirty pixels in and eight down falls on the first row, away from the border.
        ui->MouseMove(r.x + 30, r.y + 8);
        guitest::pump(30);
        ui->MouseDblClick();
        ASSERT_TRUE(guitest::waitFor([&] { return script.finished(); }));
        EXPECT_EQ(menuLabels, kSettingMenu);
    }
    chooseKind(1);
    // Keeps the two double clicks apart, so that the next press is not counted together with the
    // last ones.
    guitest::pump(600);
    {
        Script script;
        dismissMenuWhenOpen(script);
        const wxRect r = window->libraryPanel().list()->GetScreenRect();
        ui->MouseMove(r.x + 30, r.y + 8);
        guitest::pump(30);
        ui->MouseDblClick();
        ASSERT_TRUE(guitest::waitFor([&] { return script.finished(); }));
        EXPECT_EQ(menuLabels, (std::vector<std::string>{"101:&Send", "-", "100:&Delete", "-", "104:&Import…",
                                                        "105:&Export…", "107:&Rename…", "108:Open &folder", "-",
                                                        std::to_string(ID_LIBRARY_CANCEL) + ":&Cancel  "}))
            << "no Load, Compare or working setting for firmware images";
    }
}

TEST_F(Library, ContextMenuOnlyOverTheList) {
    // Context-menu requests carry screen positions; the window may sit anywhere.
    window->Move(123, 45);
    // Gives the move time to take effect before the list's position on the screen is read.
    guitest::pump(50);
    const wxRect list(window->libraryPanel().list()->GetScreenPosition(), window->libraryPanel().list()->GetSize());
    const auto request = [&](wxPoint at) {
        wxContextMenuEvent event(wxEVT_CONTEXT_MENU, ID_FILE_LIST, at);
        event.SetEventObject(window->libraryPanel().list());
        window->ProcessWindowEvent(event);
    };
    // A request made from the keyboard carries wxDefaultPosition instead of a place. With the
    // focus outside the list, that must not open the library's menu either.
    window->assignmentPanel().channelBox()->SetFocus();
    // Just outside the top left corner, to the right, below, and no position at all. GetRight()
    // and GetBottom() name the last pixel inside, so adding to them leaves the list.
    for (const wxPoint outside : {list.GetTopLeft() - wxPoint(2, 2), wxPoint(list.GetRight() + 5, list.y + 5),
                                  wxPoint(list.x + 5, list.GetBottom() + 3), wxDefaultPosition}) {
        request(outside);
        guitest::pump(200);
        EXPECT_EQ(menusOpened, 0) << outside.x << "," << outside.y;
    }
    Script script;
    dismissMenuWhenOpen(script);
    // Five pixels above the lower edge, where there is no file. The rectangle of the list counts,
    // not its rows.
    request(wxPoint(list.x + 5, list.y + list.height - 5));
    ASSERT_TRUE(guitest::waitFor([&] { return script.finished(); }));
    EXPECT_EQ(menusOpened, 1);
    EXPECT_EQ(menuLabels, kSettingMenu);
}

TEST_F(Library, LoadTakesTheLastSelectedFile) {
    settingFile("first.syx", 11, 30);
    settingFile("second.syx", 22, 20);
    window->libraryPanel().refreshLibrary();
    // first.syx is older and stands in row 0, so second.syx in row 1 is the last one selected, and
    // its number 22 must arrive.
    select({0, 1});
    command(ID_LIBRARY_LOAD);
    EXPECT_EQ(shownSetting(), settingWith(22));

    // A file that is not a setting changes nothing and says why.
    Bytes broken = buildSettingMessage(settingWith(33));
    // Cuts the message off before its end. At an age of 5 seconds the file is the newest and
    // therefore in row 2.
    broken.resize(100);
    writeBytes("Korvo/syx/broken.syx", broken, 5);
    window->libraryPanel().refreshLibrary();
    select({2});
    LogRecorder log;
    command(ID_LIBRARY_LOAD);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("broken.syx"), std::string::npos) << log.errors[0];
    // Still the setting loaded before: a failed load must not leave part of the new one behind.
    EXPECT_EQ(shownSetting(), settingWith(22));
}

TEST_F(Library, TwoOfElevenFilesGoToBanksThreeAndEleven) {
    // Ages fall from 100 to 90 seconds as i rises, so row i holds file i and files[i] can be
    // compared with what is sent from that row.
    std::vector<Bytes> files;
    for (int i = 0; i < 11; ++i) files.push_back(settingFile("f" + std::to_string(100 + i) + ".syx", uint8_t(i), 100 - i));
    window->libraryPanel().refreshLibrary();
    selectAll();

    Sendfile* dialog = nullptr;
    DialogScript dialogs;
    dialogs.question(SEND_FILES_QUESTION, wxID_YES)
        .dialog<Sendfile>("Send File",
                          [&](Sendfile* s) {
                              // Keeps the dialog for the script below. Returning wxID_NONE leaves
                              // it open for real, to be worked with the mouse, while the other
                              // dialogs are answered at once.
                              dialog = s;
                              return static_cast<int>(wxID_NONE);
                          })
        .dialog<wxNumberEntryDialog>("bank number of row 1",
                                     [](wxNumberEntryDialog* n) {
                                         // The two number dialogs are met in this order: row 1
                                         // gets bank 3, row 2 gets 0, which means the file is not
                                         // sent.
                                         NumberEntryAccess::value(n) = 3;
                                         return static_cast<int>(wxID_OK);
                                     })
        .dialog<wxNumberEntryDialog>("bank number of row 2", [](wxNumberEntryDialog* n) {
            NumberEntryAccess::value(n) = 0;
            return static_cast<int>(wxID_OK);
        });
    // May be called only once dialog is set. The first step of the script waits for that, and the
    // later ones follow it.
    const auto cell = [&](long row, int column) { return dialog->fileList()->GetItemText(row, column); };
    Script script;
    script.when([&] { return dialog && dialog->IsShownOnScreen(); },
                [&] {
                    ASSERT_EQ(dialog->fileList()->GetItemCount(), 11);
                    for (long r = 0; r < 11; ++r) {
                        // Row r is offered bank r + 1 at first. The size shown is 385 / 1024 =
                        // 0.376, rounded to 0.38K.
                        EXPECT_EQ(cell(r, 2), wxString::Format("%ld", r + 1));
                        EXPECT_EQ(cell(r, 1), " 0.38K");
                    }
                    EXPECT_EQ(cell(10, 0), "f110.syx");
                    doubleClickRow(*ui, dialog->fileList(), 0);
                })
        .when([&] { return cell(0, 2) == "3"; },
              [&] {
                  // The pause separates this double click from the one before, as in the menu
                  // test.
                  guitest::pump(600);
                  doubleClickRow(*ui, dialog->fileList(), 1);
              })
        .when([&] { return cell(1, 2) == "0"; },
              [&] {
                  // Sets rows 3 to 10 to zero directly, which saves eight more number dialogs. Row
                  // 11 is left at its first value, bank 11.
                  for (int r = 2; r < 10; ++r) dialog->sender().setFileNumber(r, 0);
                  clickNow(*ui, dialog->sendButton());
              })
        .when([&] { return dialog->cancelButton()->GetLabel() == "OK"; },
              [&] {
                  EXPECT_EQ(dialog->statusText()->GetLabelText(), ALL_FILES_SENT_TEXT);
                  clickNow(*ui, dialog->cancelButton());
              });
    script.start();
    // Sending runs the dialog to its end, so this returns only after the last step has closed it.
    command(ID_LIBRARY_SEND);
    ASSERT_TRUE(script.finished());
    EXPECT_TRUE(dialogs.done());

    const auto got = sent();
    ASSERT_EQ(got.size(), 2u);
    // Byte 9 of the message carries the bank counted from zero: bank 3 is 0x02 and bank 11 is
    // 0x0A. The comparison starts at byte 13, behind the header, because the bank differs there
    // from the file while the setting itself must be unchanged.
    EXPECT_EQ(got[0].bytes[9], 0x02);
    EXPECT_EQ(Bytes(got[0].bytes.begin() + 13, got[0].bytes.end()), Bytes(files[0].begin() + 13, files[0].end()));
    EXPECT_EQ(got[1].bytes[9], 0x0A);
    EXPECT_EQ(Bytes(got[1].bytes.begin() + 13, got[1].bytes.end()), Bytes(files[10].begin() + 13, files[10].end()));
    // Sending, or leaving a file out with 0, must not change the library.
    for (int i = 0; i < 11; ++i) EXPECT_TRUE(fs::exists("Korvo/syx/f" + std::to_string(100 + i) + ".syx"));
}

TEST_F(Library, FirmwareImageFromTheLibrary) {
    Bytes image(2187);
    // The values wrap around at 256, which gives bytes above 0x7F as well, as in a real binary
    // file.
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 5);
    writeBytes("Korvo/bin/fw.bin", image, 10);
    chooseKind(1);
    select({0});

    Sendfile* dialog = nullptr;
    DialogScript dialogs;
    dialogs.question(SEND_FILES_QUESTION, wxID_YES).dialog<Sendfile>("Send File", [&](Sendfile* s) {
        dialog = s;
        return static_cast<int>(wxID_NONE);
    });
    Script script;
    script.when([&] { return dialog && dialog->IsShownOnScreen(); },
                [&] {
                    // 2187 / 1024 = 2.136, shown as 2.14K.
                    EXPECT_EQ(dialog->fileList()->GetItemText(0, 1), " 2.14K");
                    clickNow(*ui, dialog->sendButton());
                })
        .when([&] { return dialog->cancelButton()->GetLabel() == "OK"; },
              [&] {
                  EXPECT_EQ(dialog->statusText()->GetLabelText(), "The file fw.bin succeed in sending!");
                  clickNow(*ui, dialog->cancelButton());
              });
    script.start();
    command(ID_LIBRARY_SEND);
    ASSERT_TRUE(script.finished());
    const auto got = sent();
    ASSERT_EQ(got.size(), 4u);
    // The header announces three parts, and with the three messages that follow there are four in
    // all.
    EXPECT_EQ(got[0].bytes, transferHeaderMessage(3));
    EXPECT_EQ(got[3].bytes.size(), 514u);
}

TEST_F(Library, SendRefusesWhatTheDialogCannotTake) {
    // The refusal is expected for 21 files. The other send test shows that eleven are accepted.
    for (int i = 0; i < 21; ++i) settingFile("s" + std::to_string(100 + i) + ".syx", uint8_t(i), 100 - i);
    window->libraryPanel().refreshLibrary();
    {
        selectAll();
        DialogScript dialogs;
        // The count is refused at once, before the question whether to send is asked.
        dialogs.box(wxString::FromUTF8(tooManyFilesText(21)), wxID_OK, "Tonarix", wxOK | wxICON_INFORMATION);
        command(ID_LIBRARY_SEND);
        EXPECT_TRUE(dialogs.done());
    }
    {
        select({0, 1});
        // The list still shows the file, as nothing has refreshed it. One file that cannot be
        // opened stops the whole command, s100.syx included, before any question.
        fs::remove("Korvo/syx/s101.syx");
        LogRecorder log;
        NoDialogs none;
        command(ID_LIBRARY_SEND);
        EXPECT_EQ(log.errors, std::vector<std::string>{cannotOpenForSendingText("s101.syx")});
    }
    {
        select({0});
        DialogScript dialogs;
        dialogs.question(SEND_FILES_QUESTION, wxID_NO);
        command(ID_LIBRARY_SEND);
        EXPECT_TRUE(dialogs.done());
    }
    {
        // With nothing selected, Send and Delete must do nothing: no question and no error.
        window->libraryPanel().list()->SetSelection(wxNOT_FOUND);
        NoDialogs none;
        command(ID_LIBRARY_SEND);
        command(ID_LIBRARY_DELETE);
    }
    // Checked once for all the blocks above: whatever the reason for stopping, no message has
    // left.
    EXPECT_TRUE(sim.received().empty());
}

TEST_F(Library, DeleteAsksOnceForAllSelectedFiles) {
    for (const char* f : {"a.syx", "b.syx", "c.syx", "d.syx"}) settingFile(f, 1, 10);
    fs::create_directories("Korvo/syx/folder.syx");
    window->libraryPanel().refreshLibrary();
    ASSERT_EQ(listed().size(), 4u) << "a folder is not listed, so it cannot be deleted from the list";
    // The four files have practically the same age, so their order is not fixed and rows have to
    // be looked up by name. They are looked up again for each block, since the rows change as
    // files go.
    const auto rowOf = [&](const char* name) { return window->libraryPanel().list()->FindString(name); };
    {
        select({rowOf("a.syx"), rowOf("b.syx"), rowOf("c.syx")});
        DialogScript dialogs;
        // One question for three files. A second one would not be in the script.
        dialogs.question(DELETE_FILES_QUESTION, wxID_NO);
        command(ID_LIBRARY_DELETE);
        EXPECT_TRUE(dialogs.done());
        EXPECT_EQ(listed().size(), 4u);
    }
    {
        select({rowOf("a.syx"), rowOf("b.syx"), rowOf("c.syx")});
        DialogScript dialogs;
        dialogs.question(DELETE_FILES_QUESTION, wxID_YES);
        command(ID_LIBRARY_DELETE);
        EXPECT_TRUE(dialogs.done());
        for (const char* f : {"a.syx", "b.syx", "c.syx"}) EXPECT_FALSE(fs::exists(fs::path("Korvo/syx") / f));
        EXPECT_EQ(listed().size(), 1u);
    }
    {
        // Gone from behind the window's back before the list followed.
        select({rowOf("d.syx")});
        // The selection still holds the name, so the question is asked as usual and only the
        // deletion finds the file gone.
        fs::remove("Korvo/syx/d.syx");
        LogRecorder log;
        DialogScript dialogs;
        dialogs.question(DELETE_FILES_QUESTION, wxID_YES);
        command(ID_LIBRARY_DELETE);
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_EQ(log.errors[0], "This file was not deleted:\nd.syx: No such file or directory");
        // The list must be read again after a failure as well, or it would go on offering a file
        // that no longer exists.
        EXPECT_TRUE(listed().empty());
        EXPECT_TRUE(fs::is_directory("Korvo/syx/folder.syx"));
    }
}

// Files dropped from the file manager: settings split and named, a clash answered with
// "keep both", a refused file named with its reason; the new files end up selected.
TEST_F(Library, DroppedFilesAreImportedAndSelected) {
    settingFile("song.syx", 1, 50);
    window->libraryPanel().refreshLibrary();
    fs::create_directories("desk");
    const Bytes song = buildSettingMessage(settingWith(9));
    testsupport::writeBytes("desk/song.syx", song);
    // Banks 0 and 4 in one file, so it splits into bank1.syx and bank5.syx, neither of which
    // clashes.
    Bytes all = buildSettingMessage(settingWith(2), 0);
    const Bytes bank5 = buildSettingMessage(settingWith(3), 4);
    all.insert(all.end(), bank5.begin(), bank5.end());
    testsupport::writeBytes("desk/all.syx", all);
    testsupport::writeBytes("desk/empty.syx", Bytes{});
    wxArrayString files;
    for (const char* f : {"desk/song.syx", "desk/all.syx", "desk/empty.syx"}) files.Add(f);

    DialogScript dialogs;
    dialogs.dialog<wxRichMessageDialog>("the clash", [](wxRichMessageDialog* ask) {
        EXPECT_TRUE(ask->GetMessage().StartsWith("\"song.syx\" is already in the library.")) << ask->GetMessage();
        EXPECT_TRUE(ask->GetNoLabel().Contains("Keep both")) << ask->GetNoLabel();
        EXPECT_TRUE(ask->GetCheckBoxText().empty()) << "the only clash: nothing to do the same for";
        // The No button carries "Keep both", so this answer must lead to song-2.syx.
        return static_cast<int>(wxID_NO);
    });
    // Comes after the clash is answered: refusals are collected and told in one box at the end.
    // The good files are imported in spite of the empty one.
    dialogs.box("Not imported:\nempty.syx: the file is empty", wxID_OK);
    // The list's own drop target, as the file manager reaches it.
    auto* target = dynamic_cast<wxFileDropTarget*>(window->libraryPanel().list()->GetDropTarget());
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->OnDropFiles(10, 10, files));
    // The import need not be finished when the drop returns, so its result is waited for.
    ASSERT_TRUE(guitest::waitFor([&] { return dialogs.done(); }));
    EXPECT_EQ(testsupport::readBytes("Korvo/syx/song-2.syx"), song);
    EXPECT_NE(testsupport::readBytes("Korvo/syx/song.syx"), song) << "kept, not replaced";
    EXPECT_EQ(testsupport::readBytes("Korvo/syx/bank5.syx"), bank5);
    wxArrayInt selected;
    window->libraryPanel().list()->GetSelections(selected);
    std::vector<std::string> names;
    for (int i : selected) names.push_back(window->libraryPanel().list()->GetString(i).utf8_string());
    // The three new files are about equally old and may be listed in any order, so the names are
    // sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"bank1.syx", "bank5.syx", "song-2.syx"}));
    // The old song.syx and the three new files.
    EXPECT_EQ(listed().size(), 4u);
}

// A dropped setting whose name is longer than a setting name may be comes in under the
// shortened name, which the box tells, and which Rename and Load then take as they are.
TEST_F(Library, ADroppedFileWithALongNameIsShortenedAndTold) {
    fs::create_directories("desk");
    const Bytes song = buildSettingMessage(settingWith(9));
    testsupport::writeBytes("desk/Korvo Live Set January.syx", song);
    wxArrayString files;
    files.Add("desk/Korvo Live Set January.syx");
    DialogScript dialogs;
    // The name was changed without asking, so the user is told, but as information and not as an
    // error. The limit is the 13 characters of "Korvo Live Se".
    dialogs.box("A setting name has at most 13 characters, so this file was given a shorter name:\n"
                "\"Korvo Live Set January.syx\" as \"Korvo Live Se.syx\"",
                wxID_OK, "Tonarix", wxOK | wxICON_INFORMATION);
    auto* target = dynamic_cast<wxFileDropTarget*>(window->libraryPanel().list()->GetDropTarget());
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->OnDropFiles(10, 10, files));
    ASSERT_TRUE(guitest::waitFor([&] { return dialogs.done(); }));
    EXPECT_EQ(testsupport::readBytes("Korvo/syx/Korvo Live Se.syx"), song);
    wxArrayInt selected;
    window->libraryPanel().list()->GetSelections(selected);
    // Selected under the shortened name, so the selection has to follow the name written and not
    // the name dropped.
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(window->libraryPanel().list()->GetString(selected[0]), "Korvo Live Se.syx");
    // The same rule the name dialogs apply. If import cut at another length, a file could come in
    // that Rename would refuse.
    EXPECT_EQ(checkLibraryName("Korvo Live Se", LibraryKind::Setting), "") << "the name dialogs take it as it is";
}

// Restoring a backup over the same names: one answer, given for all, does for the rest.
TEST_F(Library, OneAnswerDoesForEveryClashOfAnImport) {
    fs::create_directories("desk");
    std::vector<Bytes> fresh;
    wxArrayString files;
    for (int i = 0; i < 3; ++i) {
        const std::string name = "s" + std::to_string(i) + ".syx";
        // The library's copies have number 1 and the dropped ones 20, 21 and 22, so each
        // replacement can be seen in the bytes.
        settingFile(name, 1, 50 + i);
        fresh.push_back(buildSettingMessage(settingWith(20 + i)));
        testsupport::writeBytes("desk/" + name, fresh.back());
        files.Add("desk/" + name);
    }
    window->libraryPanel().refreshLibrary();

    DialogScript dialogs;
    dialogs.dialog<wxRichMessageDialog>("the first clash", [](wxRichMessageDialog* ask) {
        // Three files clash; the one being asked about is not counted among the others.
        EXPECT_TRUE(ask->GetCheckBoxText().Contains("2 other files")) << ask->GetCheckBoxText();
        ask->ShowCheckBox(ask->GetCheckBoxText(), true);  // as the user ticks it
        // Yes stands for replacing. Together with the ticked box it has to settle s1.syx and
        // s2.syx too, for which no further dialog is scripted.
        return static_cast<int>(wxID_YES);
    });
    auto* target = dynamic_cast<wxFileDropTarget*>(window->libraryPanel().list()->GetDropTarget());
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->OnDropFiles(10, 10, files));
    // The files are taken in order, so once the last one has its new bytes the import has got
    // through all of them.
    ASSERT_TRUE(guitest::waitFor([&] { return dialogs.done() && testsupport::readBytes("Korvo/syx/s2.syx") == fresh[2]; }));
    guitest::pump(50);  // no further question comes
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(testsupport::readBytes("Korvo/syx/s" + std::to_string(i) + ".syx"), fresh[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(listed().size(), 3u) << "replaced, not kept beside";
}

// A long import shows its progress, and Cancel in it stops the import: what was written
// stays, the files not reached are named. (The dialog is asked for from the first file
// here; the import shows it after half a second.)
TEST_F(Library, ALongImportCanBeCancelledInItsProgressDialog) {
    settingFile("a.syx", 1, 50);
    fs::create_directories("desk");
    std::vector<std::string> paths;
    for (const char* name : {"a.syx", "b.syx", "c.syx"}) {
        testsupport::writeBytes(std::string("desk/") + name, buildSettingMessage(settingWith(7)));
        paths.push_back(std::string("desk/") + name);
    }
    DialogScript dialogs;
    // The question about a.syx serves as a fixed moment in the middle of the import at which
    // Cancel can be pressed.
    dialogs.dialog<wxRichMessageDialog>("the clash, answered after Cancel", [](wxRichMessageDialog*) {
        wxGenericProgressDialog* progress = nullptr;
        // The progress dialog belongs to the import and is not handed out, so it is searched for
        // among the open top-level windows.
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* p = dynamic_cast<wxGenericProgressDialog*>(w); p && p->IsShown()) progress = p;
        EXPECT_NE(progress, nullptr) << "the progress is on show";
        if (progress) {
            wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
            // This only marks the progress as cancelled. The question stays open and its answer
            // still counts; the import notices the cancel before the next file.
            progress->ProcessWindowEvent(cancel);
        }
        return static_cast<int>(wxID_NO);  // keep both: a.syx comes in as a-2.syx
    });
    dialogs.box("The import was cancelled before these 2 files:\nb.syx\nc.syx", wxID_OK);
    // Used directly instead of through a drop, because the delay of the progress dialog has to be
    // set on the object that runs the import.
    LibraryExchange exchange(*window, window->libraryPanel(), window->settingEditor());
    exchange.showProgressAfter(std::chrono::milliseconds(0));
    exchange.importFiles(paths);
    EXPECT_TRUE(dialogs.done());
    // The file being asked about is finished in spite of the cancel, and b.syx and c.syx are the
    // two left out.
    EXPECT_EQ(testsupport::readBytes("Korvo/syx/a-2.syx"), buildSettingMessage(settingWith(7)));
    EXPECT_FALSE(fs::exists("Korvo/syx/b.syx"));
    EXPECT_FALSE(fs::exists("Korvo/syx/c.syx"));
    EXPECT_EQ(listed(), (std::vector<std::string>{"a.syx", "a-2.syx"}));
}

// A file written from outside shows up when the window is activated again; the
// selection stays on the files that are still there.
TEST_F(Library, ListFollowsItsFolderOnActivation) {
    settingFile("a.syx", 1, 300);
    settingFile("b.syx", 2, 200);
    window->libraryPanel().refreshLibrary();
    select({1});
    // Both changes are made without a refresh, so the list is out of date until the window is
    // activated.
    settingFile("c.syx", 3, 100);
    fs::remove("Korvo/syx/a.syx");
    wxActivateEvent activate(wxEVT_ACTIVATE, true, window->GetId());
    window->ProcessWindowEvent(activate);
    EXPECT_EQ(listed(), (std::vector<std::string>{"b.syx", "c.syx"}));
    wxArrayInt selected;
    window->libraryPanel().list()->GetSelections(selected);
    ASSERT_EQ(selected.size(), 1u);
    // b.syx has moved from row 1 to row 0, because a.syx above it is gone. The selection therefore
    // has to be restored by name and not by row number.
    EXPECT_EQ(window->libraryPanel().list()->GetString(selected[0]), "b.syx");
}

// While the window stays open (and active) the list follows its folder within a second:
// files copied in show up, removed ones go, and what cannot be loaded is never listed.
TEST_F(Library, ListFollowsItsFolderWhileTheWindowStaysOpen) {
    settingFile("a.syx", 1, 300);
    settingFile("b.syx", 2, 200);
    fs::create_directories("Korvo/syx/work1.syx");
    window->libraryPanel().refreshLibrary();
    EXPECT_EQ(listed(), (std::vector<std::string>{"a.syx", "b.syx"})) << "a folder is not a setting file";
    select({1});

    settingFile("c.syx", 3, 100);
    // No event is sent and no refresh is called. The 1500 ms leave some room beyond the second
    // within which the list has to follow.
    EXPECT_TRUE(guitest::waitFor([&] { return listed().size() == 3; }, 1500)) << "a file copied in shows";
    fs::remove("Korvo/syx/a.syx");
    EXPECT_TRUE(guitest::waitFor([&] { return listed() == std::vector<std::string>{"b.syx", "c.syx"}; }, 1500))
        << "a removed file goes";
    // Two updates have passed since the selection was made, one that added a file and one that
    // moved b.syx up a row. It must have survived both.
    wxArrayInt selected;
    window->libraryPanel().list()->GetSelections(selected);
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(window->libraryPanel().list()->GetString(selected[0]), "b.syx");
}

// A listed file that has gone by the time it is loaded is told at once: no question
// about the unsaved working setting comes first, and the list drops it.
TEST_F(Library, LoadingAFileThatWentAwayAsksNothing) {
    settingFile("a.syx", 1, 300);
    window->libraryPanel().refreshLibrary();
    // An unsaved change.
    ASSERT_TRUE(window->settingEditor().assign(3, KIND_CONTROLLER, 3, 7));
    // The editor was changed directly and not through the window's controls, so the change has to
    // be reported by hand. The next line makes sure it counted; otherwise the missing question
    // would prove nothing.
    window->changeGuard().noteChange(tonarix::NO_MERGE_KEY);
    ASSERT_TRUE(window->changeGuard().tracker().isChanged());
    select({0});
    // Removed after it was selected and without a refresh, so the command still finds the name in
    // the list.
    fs::remove("Korvo/syx/a.syx");
    const SettingImage before = shownSetting();
    guitest::NoDialogs noQuestion;
    LogRecorder log;
    command(ID_LIBRARY_LOAD);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("a.syx"), std::string::npos) << log.errors[0];
    EXPECT_EQ(shownSetting(), before);
    EXPECT_TRUE(listed().empty());
    // The failed load must not mark the unsaved change as saved or dropped.
    EXPECT_TRUE(window->changeGuard().tracker().isChanged());
}

TEST_F(Library, CompareListsTheDifferingAssignments) {
    settingFile("a.syx", 1, 300);
    settingFile("b.syx", 2, 200);
    settingFile("same.syx", 1, 100);
    window->libraryPanel().refreshLibrary();
    // By age the rows are a.syx, b.syx and same.syx.
    select({0, 1});
    {
        DialogScript dialogs;
        dialogs.dialog<DifferencesDialog>("the differences", [&](DifferencesDialog* box) {
            EXPECT_EQ(box->GetTitle(), "Tonarix");
            EXPECT_EQ(box->headingText()->GetLabelText(),
                      "a.syx and b.syx: 1 assignment differs (< the first, > the second)");
            // Each difference takes two lines, the first file's assignment and then the second's,
            // with tabs between the columns. Only K1's number differs, 1 against 2, and its
            // description changes with it.
            EXPECT_EQ(box->listingText()->GetValue(),
                      "< K1\t1\tController\t01\t1\t001 Modulation Wheel\n"
                      "> K1\t1\tController\t01\t2\t002 Breath controller\n");
            return static_cast<int>(wxID_OK);
        });
        command(ID_LIBRARY_COMPARE);
    }
    // a.syx and same.syx both have number 1. With nothing to list, a plain message box comes up
    // instead of the differences dialog.
    select({0, 2});
    DialogScript dialogs;
    dialogs.box("a.syx and same.syx: identical", wxID_OK);
    command(ID_LIBRARY_COMPARE);
}

// However many assignments differ, the box stays on the screen with its OK button, and
// every difference can be read in its list.
TEST_F(Library, CompareOfManyDifferencesFitsTheScreen) {
    DeviceSetting first = window->settingEditor().setting();
    DeviceSetting second = first;
    for (int control = 0; control < CONTROL_COUNT; ++control)
        for (int layer = 1; layer <= LAYER_COUNT; ++layer) {
            Assignment& a = second.at(control, layer);
            // Adding one differs from the old value in every case, and the remainder keeps it
            // within 0 to 127: 127 becomes 0.
            a.number = static_cast<uint8_t>((a.number + 1) % 128);
        }
    // The expected count is taken from the comparison itself, so the heading and the list are
    // measured against the same number. The check below makes sure there are enough to outgrow a
    // screen.
    const std::size_t differing = compareSettings(first, second).size();
    ASSERT_GT(differing, 80u);
    writeBytes("Korvo/syx/first.syx", buildSettingMessage(settingImageOf(first)), 200);
    writeBytes("Korvo/syx/second.syx", buildSettingMessage(settingImageOf(second)), 100);
    window->libraryPanel().refreshLibrary();
    select({0, 1});

    // Set at the end of the script step. If an ASSERT leaves that step early, the flag stays false
    // and the test fails here too.
    bool checked = false;
    Script script;
    DialogScript dialogs;
    dialogs.dialog<DifferencesDialog>("the differences", [&](DifferencesDialog* box) {
        // Shown for real: the script looks at it on the screen and presses OK.
        script
            .when([box] { return box->IsShownOnScreen(); },
                  [&, box] {
                      const wxRect screen = wxDisplay(0u).GetClientArea();
                      EXPECT_TRUE(screen.Contains(box->GetScreenRect())) << box->GetSize().x << "x" << box->GetSize().y;
                      wxWindow* ok = box->FindWindow(wxID_OK);
                      ASSERT_NE(ok, nullptr);
                      EXPECT_TRUE(screen.Contains(ok->GetScreenRect()));
                      // The button's position is relative to the dialog, so it is compared with
                      // the client area. Being on the screen is not enough: it must not be cut off
                      // by the dialog's own edge.
                      EXPECT_TRUE(box->GetClientRect().Contains(wxRect(ok->GetPosition(), ok->GetSize())));
                      // Multiplied before dividing, because 3 / 4 alone would be 0 in whole
                      // numbers.
                      EXPECT_LE(box->GetSize().y, screen.height * 3 / 4) << "the list scrolls instead";
                      EXPECT_EQ(box->headingText()->GetLabelText(),
                                "first.syx and second.syx: " + std::to_string(differing) +
                                    " assignments differ (< the first, > the second)");
                      // Two lines for each difference, plus the empty one that the text control
                      // counts after the last line break.
                      EXPECT_EQ(box->listingText()->GetNumberOfLines(), static_cast<int>(2 * differing + 1));
                      checked = true;
                      wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
                      press.SetEventObject(ok);
                      ok->ProcessWindowEvent(press);
                  })
            .start();
        return static_cast<int>(wxID_NONE);
    });
    command(ID_LIBRARY_COMPARE);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(dialogs.done());
}

// Open folder hands the library folder to the desktop, and says so when nothing starts.
TEST_F(Library, OpenFolderUsesTheDesktopOrSaysNoneStarted) {
    // An empty folder, used below as the whole PATH so that no program can be found.
    fs::create_directories("nobin");
    apptest::FakeOpener opener(fs::absolute("."));
    command(ID_LIBRARY_OPEN_FOLDER);
    // The opener runs as a process of its own, so its record appears some time after the command
    // has returned.
    ASSERT_TRUE(guitest::waitFor([&] { return !opener.opened().empty(); }));
    // The path handed over has to be absolute, since another program need not share this one's
    // working directory.
    EXPECT_NE(opener.opened().find(fs::absolute("Korvo/syx").string()), std::string::npos) << opener.opened();

    setenv("PATH", fs::absolute("nobin").c_str(), 1);
    {
        DialogScript dialogs;
        dialogs.dialog<wxMessageDialog>("no file manager", [](wxMessageDialog* box) {
            EXPECT_TRUE(box->GetMessage().StartsWith("No file manager could be started")) << box->GetMessage();
            return static_cast<int>(wxID_OK);
        });
        // The same command as before, now with nothing to start, must end in a message and not in
        // silence.
        command(ID_LIBRARY_OPEN_FOLDER);
    }
}
