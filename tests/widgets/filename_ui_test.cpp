// The Filename dialog and the library list filling, on real windows under Xvfb.
// Message boxes are answered through wxTEST_DIALOG.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/uiaction.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "widgets/filename_ui.h"
#include "support/gui_dialog_util.h"
#include "support/gui_test_util.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using testsupport::ScopedCwd;
using testsupport::TempDir;
using guitest::ExpectBox;
using guitest::NoDialogs;

namespace {

const long kNotice = wxOK | wxICON_INFORMATION;

// The temporary stream closes at the end of the statement, so the file is on disk when this
// returns. It makes no folders: if the parent folder is absent, the stream fails silently and no
// file appears.
void touch(const fs::path& path) { std::ofstream(path) << "x"; }

// A library in a scratch working directory, a parent window, and the process-wide
// state reset for each test.
class FilenameDialog : public ::testing::Test {
protected:
    FilenameDialog() : cwd_(dir_.path()) {
        parent_ = new wxFrame(nullptr, wxID_ANY, "parent");
    }
    // Destroy() on a frame only queues the deletion, so the event loop has to run for a moment to
    // carry it out. This happens before the members are destroyed, while the scratch directory
    // still exists.
    ~FilenameDialog() override {
        parent_->Destroy();
        guitest::pump(20);
    }

    // A shown (modeless) dialog: a refused "&Yes" leaves it shown, an accepted
    // one hides it with the return code wxID_OK.
    Filename* open() {
        // The dialog takes the library kind at construction, so a test has to set kind_ before
        // calling open(). The test also ends the dialog with Destroy(), since accepting it merely
        // hides it.
        auto* dlg = new Filename(parent_, kind_);
        dlg->Show();
        EXPECT_TRUE(guitest::waitFor([&] { return dlg->IsShownOnScreen(); }));
        return dlg;
    }

    // Sends the click straight through the button's event handling instead of moving the mouse.
    // The call is synchronous: a message box raised by the handler opens and is answered before
    // pressYes returns, which is why the callers wrap this call in wxTEST_DIALOG or in a NoDialogs
    // block.
    static void pressYes(Filename* dlg) {
        auto* yes = wxDynamicCast(dlg->FindWindow(wxID_YES), wxButton);
        // A fatal assertion leaves just this helper, not the calling test; here it prevents the
        // null dereference below.
        ASSERT_NE(yes, nullptr);
        wxCommandEvent click(wxEVT_BUTTON, wxID_YES);
        click.SetEventObject(yes);
        yes->ProcessWindowEvent(click);
    }

    // Return code and visibility are checked together, so a dialog that was hidden without
    // wxID_OK, or got the code but stayed on screen, counts as neither accepted nor still open.
    static bool accepted(Filename* dlg) { return dlg->GetReturnCode() == wxID_OK && !dlg->IsShown(); }
    static bool stillOpen(Filename* dlg) { return dlg->GetReturnCode() != wxID_OK && dlg->IsShown(); }

    fs::path lib(const char* relative) const { return dir_.path() / relative; }

    // Members are built in the order of declaration, and cwd_ is initialised from dir_.path(), so
    // dir_ has to stay above it. On the way out cwd_ goes first, before the directory it refers
    // to.
    TempDir dir_;
    ScopedCwd cwd_;
    tonarix::LibraryKind kind_ = tonarix::LibraryKind::Curve;  // what the next open() names
    wxFrame* parent_ = nullptr;
};

}  // namespace

TEST_F(FilenameDialog, LayoutProposesBank) {
    Filename* dlg = open();
    EXPECT_EQ(dlg->GetId(), ID_FILENAME_DIALOG);
    EXPECT_EQ(dlg->GetTitle(), "Filename");
    EXPECT_EQ(dlg->GetName(), "dialog");
    EXPECT_EQ(dlg->GetParent(), parent_);
    ASSERT_NE(dlg->nameEntry(), nullptr);
    EXPECT_EQ(dlg->nameEntry()->GetId(), ID_FILENAME_TEXT);
    EXPECT_EQ(dlg->nameEntry()->GetValue(), "Bank");
    EXPECT_EQ(dlg->nameEntry()->GetSize().GetWidth(), 150);
    auto* yes = wxDynamicCast(dlg->FindWindow(wxID_YES), wxButton);
    auto* cancel = wxDynamicCast(dlg->FindWindow(wxID_CANCEL), wxButton);
    ASSERT_TRUE(yes && cancel);
    EXPECT_EQ(yes->GetLabel(), "&Yes");
    EXPECT_EQ(cancel->GetLabel(), "&Cancel");
    // Labels are gathered from the direct children and looked up by text, so the order of the
    // controls does not matter, but a text nested in a panel would not be found.
    wxArrayString labels;
    for (wxWindow* child : dlg->GetChildren())
        if (auto* text = wxDynamicCast(child, wxStaticText)) labels.Add(text->GetLabel());
    EXPECT_NE(labels.Index("Please input the filename!"), wxNOT_FOUND);
    EXPECT_NE(labels.Index("Filename"), wxNOT_FOUND);
    // Fitted to its sizer rather than the 400 x 300 it was created with.
    EXPECT_EQ(dlg->GetSize(), dlg->GetMinSize());
    EXPECT_NE(dlg->GetSize(), wxSize(400, 300));
    dlg->Destroy();
}

// With no file called Bank in the library, the proposed name goes through at the first press. The
// NoDialogs block encloses just the press, and the folder check afterwards shows that accepting a
// name also creates the folder for its kind.
TEST_F(FilenameDialog, NewNameClosesWithOkInEitherMode) {
    struct Case {
        tonarix::LibraryKind kind;
        const char* folder;
    } cases[] = {{tonarix::LibraryKind::Setting, "Korvo/syx"}, {tonarix::LibraryKind::Curve, "Korvo/crv"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        kind_ = c.kind;
        Filename* dlg = open();
        // A first run: the library folder does not exist yet and is made.
        { NoDialogs none; pressYes(dlg); }
        EXPECT_TRUE(accepted(dlg));
        EXPECT_EQ(dlg->chosenName(), "Bank");
        EXPECT_TRUE(fs::is_directory(lib(c.folder)));
        dlg->Destroy();
    }
}

TEST_F(FilenameDialog, ExistingFileAsksBeforeReplacing) {
    struct Case {
        tonarix::LibraryKind kind;
        const char* existing;  // the file of that name in the mode's folder
        const char* other;     // a file of that name in the other folder: no question
    } cases[] = {{tonarix::LibraryKind::Setting, "Korvo/syx/Bank.syx", "Korvo/crv/Bank.crv"},
                 {tonarix::LibraryKind::Curve, "Korvo/crv/Bank.crv", "Korvo/syx/Bank.syx"}};
    // The folders have to exist first, because touch() cannot create them.
    ASSERT_TRUE(tonarix::ensureLibraryFolders());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.existing);
        kind_ = c.kind;
        // Keeps one Bank file in the library at a time. In the first pass there is nothing to
        // remove, which fs::remove accepts; that pass ends with Bank.crv in place, which is the
        // existing file of the second pass.
        fs::remove(lib(c.other));
        touch(lib(c.existing));
        // One dialog receives both answers, No and then Yes, so a declined question must leave it
        // able to handle another press.
        Filename* dlg = open();

        // No: the dialog stays open with the name, nothing changes.
        wxTEST_DIALOG(pressYes(dlg), guitest::question("The file have existed, Replace it?", wxID_NO));
        EXPECT_TRUE(stillOpen(dlg));
        EXPECT_EQ(dlg->nameEntry()->GetValue(), "Bank");
        EXPECT_EQ(dlg->chosenName(), "");

        // Yes: the name is taken.
        wxTEST_DIALOG(pressYes(dlg), guitest::question("The file have existed, Replace it?", wxID_YES));
        EXPECT_TRUE(accepted(dlg));
        EXPECT_EQ(dlg->chosenName(), "Bank");
        EXPECT_TRUE(fs::exists(lib(c.existing)));  // replacing is the caller's write
        dlg->Destroy();

        // The same name in the other folder is no reason to ask.
        fs::remove(lib(c.existing));
        touch(lib(c.other));
        dlg = open();
        { NoDialogs none; pressYes(dlg); }
        EXPECT_TRUE(accepted(dlg));
        EXPECT_EQ(dlg->chosenName(), "Bank");
        dlg->Destroy();
    }
}

// Bank.crv lies in the folder that the default kind, Curve, uses. Typing "bank" must raise no
// question, and the name comes back exactly as typed, not in the spelling of the file.
TEST_F(FilenameDialog, MatchIsCaseSensitive) {
    ASSERT_TRUE(tonarix::ensureLibraryFolders());
    touch(lib("Korvo/crv/Bank.crv"));
    Filename* dlg = open();
    dlg->nameEntry()->SetValue("bank");
    { NoDialogs none; pressYes(dlg); }
    EXPECT_TRUE(accepted(dlg));
    EXPECT_EQ(dlg->chosenName(), "bank");
    dlg->Destroy();
}

TEST_F(FilenameDialog, EmptyNameIsAskedFor) {
    Filename* dlg = open();
    dlg->nameEntry()->SetValue("");
    // The full message is given here; the calls that pass a final true give just a part of it.
    wxTEST_DIALOG(pressYes(dlg), ExpectBox("Please enter the file name.", "Tonarix", wxID_OK, kNotice));
    EXPECT_TRUE(stillOpen(dlg));
    EXPECT_EQ(dlg->chosenName(), "");
    dlg->Destroy();
}

// Each name breaks one rule, and the expected fragment tells which rule answered. A backslash gets
// the same explanation as a slash, and "ThisNameIsLong" has 14 characters, one more than a setting
// may have.
TEST_F(FilenameDialog, NamesThatLeaveTheLibraryAreRefusedAndTheDialogStaysOpen) {
    struct Case {
        tonarix::LibraryKind kind;
        const char* name;
        const char* message;  // part of the explanation
    } cases[] = {
        {tonarix::LibraryKind::Curve, "../escaped", "\"/\""},
        {tonarix::LibraryKind::Setting, "sub/name", "\"/\""},
        {tonarix::LibraryKind::Setting, "..\\up", "\"/\""},
        {tonarix::LibraryKind::Curve, "..", "\"..\""},
        {tonarix::LibraryKind::Curve, "tab\tname", "control characters"},
        {tonarix::LibraryKind::Setting, "ThisNameIsLong", "at most 13 characters"},
        {tonarix::LibraryKind::Setting, ".live", "must not begin with \".\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kind_ = c.kind;
        // A new dialog for each name, so an empty chosenName() cannot be left over from an earlier
        // case. The refused text must stay in the entry for the user to correct.
        Filename* dlg = open();
        dlg->nameEntry()->SetValue(c.name);
        wxTEST_DIALOG(pressYes(dlg), ExpectBox(c.message, "Tonarix", wxID_OK, kNotice, true));
        EXPECT_TRUE(stillOpen(dlg));
        EXPECT_EQ(dlg->nameEntry()->GetValue(), c.name);
        EXPECT_EQ(dlg->chosenName(), "");
        dlg->Destroy();
    }
    // Nothing was made outside the library while refusing.
    EXPECT_FALSE(fs::exists(dir_.path() / "escaped.crv"));
    EXPECT_FALSE(fs::exists(dir_.path() / "Korvo/syx/sub"));
}

// The same 14 characters are refused for a setting, so the length limit depends on the library
// kind and must not be applied to curves.
TEST_F(FilenameDialog, LongNamesAreFineForCurves) {
    kind_ = tonarix::LibraryKind::Curve;
    Filename* dlg = open();
    dlg->nameEntry()->SetValue("ThisNameIsLong");
    { NoDialogs none; pressYes(dlg); }
    EXPECT_TRUE(accepted(dlg));
    EXPECT_EQ(dlg->chosenName(), "ThisNameIsLong");
    dlg->Destroy();
}

TEST_F(FilenameDialog, FirmwareIsNotNamedHere) {
    kind_ = tonarix::LibraryKind::Firmware;
    Filename* dlg = open();
    { NoDialogs none; pressYes(dlg); }  // no message either
    EXPECT_TRUE(stillOpen(dlg));
    EXPECT_EQ(dlg->chosenName(), "");
    dlg->Destroy();
    // Pressing Yes must stop before the folder step: not even the top data folder may appear for
    // this kind.
    EXPECT_FALSE(fs::exists(lib("Korvo")));
}

TEST_F(FilenameDialog, FolderThatCannotBeMadeIsReported) {
    // A directory cannot be created below a regular file, so making Korvo/crv fails whatever
    // rights the test runs with.
    touch(lib("Korvo"));  // a file where the data folder belongs
    Filename* dlg = open();
    wxTEST_DIALOG(pressYes(dlg), ExpectBox("\"Korvo/crv\"", "Tonarix", wxID_OK, wxOK | wxICON_ERROR, true));
    EXPECT_TRUE(stillOpen(dlg));
    EXPECT_EQ(dlg->chosenName(), "");
    // The file in the way must survive; the dialog may not delete it to make room for the folder.
    EXPECT_TRUE(fs::is_regular_file(lib("Korvo")));
    dlg->Destroy();
}

TEST_F(FilenameDialog, ModalRunEndsWithOkOrCancel) {
    wxUIActionSimulator sim;
    // Yes ends the modal run with wxID_OK, not with its own wxID_YES, so a caller compares with
    // wxID_OK. Cancel leaves the chosen name empty even though the entry proposes "Bank".
    struct Case {
        wxWindowID button;
        int result;
        const char* name;
    } cases[] = {{wxID_CANCEL, wxID_CANCEL, ""}, {wxID_YES, wxID_OK, "Bank"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Filename dlg(parent_, kind_);
        bool clicked = false;
        // ShowModal() blocks, so the click is queued beforehand and runs inside the modal event
        // loop. Capturing locals by reference works because they outlive that loop.
        dlg.CallAfter([&] {
            ASSERT_TRUE(guitest::waitFor([&] { return dlg.IsShownOnScreen(); }));
            guitest::pump(100);
            wxWindow* button = dlg.FindWindow(c.button);
            // The offset moves the pointer from the button's top left corner to a point inside it.
            sim.MouseMove(button->GetScreenRect().GetPosition() + wxPoint(10, 8));
            guitest::pump(50);
            sim.MouseClick();
            clicked = true;
        });
        EXPECT_EQ(dlg.ShowModal(), c.result);
        // Shows that the queued function ran to its end, so the result came from the simulated
        // click.
        EXPECT_TRUE(clicked);
        EXPECT_EQ(dlg.chosenName(), c.name);
    }
}

namespace {

class LibraryList : public ::testing::Test {
protected:
    LibraryList() : cwd_(dir_.path()) {
        frame_ = new wxFrame(nullptr, wxID_ANY, "list");
        list_ = new wxListBox(frame_, wxID_ANY);
    }
    ~LibraryList() override {
        frame_->Destroy();
        guitest::pump(20);
    }
    // Backdates the file by the given number of seconds, so a test sets the order of ages itself
    // instead of depending on how quickly files are written. The folder must exist already.
    void write(const char* path, int secondsAgo) {
        touch(dir_.path() / path);
        fs::last_write_time(dir_.path() / path,
                            fs::file_time_type::clock::now() - std::chrono::seconds(secondsAgo));
    }
    wxArrayString items() const { return list_->GetStrings(); }

    TempDir dir_;
    ScopedCwd cwd_;
    wxFrame* frame_ = nullptr;
    wxListBox* list_ = nullptr;
};

// Gives the expected entries the same type as items(), so one comparison covers their number, text
// and order.
wxArrayString strings(std::initializer_list<const char*> list) {
    wxArrayString out;
    for (const char* s : list) out.Add(s);
    return out;
}

}  // namespace

// The files are 600, 60 and 5 seconds old from top to bottom, although they were written in
// another order. setting.syx is the newest, yet it is left out because its extension does not
// belong to curves.
TEST_F(LibraryList, CurveFilesOldestAtTheTop) {
    ASSERT_TRUE(tonarix::ensureLibraryFolders());
    write("Korvo/crv/second.crv", 60);
    write("Korvo/crv/third.crv", 5);
    write("Korvo/crv/first.crv", 600);
    write("Korvo/crv/setting.syx", 1);
    list_->Append("stale entry");
    ASSERT_TRUE(refreshCurveFileList(list_));
    EXPECT_EQ(items(), strings({"first.crv", "second.crv", "third.crv"}));

    write("Korvo/syx/b.syx", 10);
    write("Korvo/syx/a.syx", 20);
    // Filling the same box for another kind must replace the curve entries, not add to them.
    ASSERT_TRUE(fillLibraryList(list_, tonarix::LibraryKind::Setting));
    EXPECT_EQ(items(), strings({"a.syx", "b.syx"}));
}

// A missing folder counts as success with nothing to show, so the old entry has to go.
TEST_F(LibraryList, MissingFolderIsMadeAndGivesAnEmptyList) {
    list_->Append("stale entry");
    ASSERT_TRUE(refreshCurveFileList(list_));
    EXPECT_TRUE(fs::is_directory(dir_.path() / "Korvo/crv"));
    EXPECT_EQ(list_->GetCount(), 0u);
}

TEST_F(LibraryList, UnusableFolderKeepsTheEntriesAndSaysWhy) {
    touch(dir_.path() / "Korvo");
    list_->Append("kept.crv");
    // The result converts to false on failure and carries the reason in error. The old entry must
    // still be there, so the box may not be emptied before the folder is known to be usable.
    const tonarix::FileResult result = refreshCurveFileList(list_);
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find("\"Korvo/crv\""), std::string::npos) << result.error;
    EXPECT_EQ(items(), strings({"kept.crv"}));
}
