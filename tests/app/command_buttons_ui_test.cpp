// The buttons that lead out of the editor: "About", "Help", "Homepage" and "Device",
// pressed with the pointer on the real main window.
#include "app_gui_test_util.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/about_ui.h"
#include "app/app_texts.h"
#include "app/tonarix_ui.h"
#include "app/set_device_ui.h"
#include "support/temp_dir.h"
#include "version.h"

using namespace tonarix;
using guitest::click;

namespace {

// Gives each test its own main window, shown on the display, with a fresh temporary directory as
// the current one.
class CommandButtons : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before the window is built, so that relative paths such as Korvo/helpfiles are
        // looked up in the temporary directory from the start.
        cwd_ = std::make_unique<testsupport::ScopedCwd>(dir_.path());
        window = new Tonarix(nullptr);
        window->Show();
        // A failure here skips the test body, but TearDown() still runs; the window exists by
        // then, so destroying it is valid.
        ASSERT_TRUE(guitest::waitFor([&] { return window->IsShownOnScreen(); }));
        guitest::pump(150);
    }
    void TearDown() override {
        window->Destroy();
        // Destroy() only marks a top-level window for deletion. Pumping lets it go while the
        // temporary directory is still the current one.
        guitest::pump(50);
        cwd_.reset();
    }

    wxWindow* button(int id) { return window->FindWindow(id); }

    // Declared before cwd_, so the directory outlives the object that makes it the current one.
    testsupport::TempDir dir_;
    std::unique_ptr<testsupport::ScopedCwd> cwd_;
    Tonarix* window = nullptr;
};

// What the About box showed when it was opened.
struct AboutSeen {
    // The tests wait on this flag. The other fields mean something only once it is true.
    bool shown = false;
    wxWindow* parent = nullptr;
    int id = 0;
    wxString title;
    long style = 0;
    wxString text;
    wxSize bitmapSize;
    bool bitmapOk = false;
    wxString okLabel;
    bool fittedIsMinimum = false;
};

// Copies what the box shows into an AboutSeen owned by the test, because the expectation is const
// and the box is gone once the test goes on.
class ExpectAbout : public wxExpectModalBase<About, ExpectAbout> {
public:
    explicit ExpectAbout(AboutSeen* seen) : seen_(seen) {}

protected:
    // Called with the finished dialog in place of showing it. The wxID_OK returned is what
    // ShowModal() gives the program.
    int OnInvoked(About* dlg) const override {
        seen_->shown = true;
        seen_->parent = dlg->GetParent();
        seen_->id = dlg->GetId();
        seen_->title = dlg->GetTitle();
        seen_->style = dlg->GetWindowStyleFlag();
        // The text and the image are found by their class, not by id; if there were several of a
        // kind, the last would win.
        for (wxWindow* child : dlg->GetChildren()) {
            if (auto* text = dynamic_cast<wxStaticText*>(child)) seen_->text = text->GetLabel();
            if (auto* bitmap = dynamic_cast<wxStaticBitmap*>(child)) {
                seen_->bitmapSize = bitmap->GetSize();
                // The control's size and the image's own size are looked at separately, since a
                // control can be 32 by 32 without a valid image in it.
                seen_->bitmapOk = bitmap->GetBitmap().IsOk() &&
                                  bitmap->GetBitmap().GetSize() == wxSize(32, 32);
            }
        }
        // Without an OK button the label stays empty, and the comparison in the test fails.
        if (auto* ok = dynamic_cast<wxButton*>(dlg->FindWindow(wxID_OK))) seen_->okLabel = ok->GetLabel();
        // A fitted box has its size as its minimum. A box still at 400 by 300 does not count as
        // fitted, even if its minimum is the same.
        seen_->fittedIsMinimum = dlg->GetMinSize() == dlg->GetSize() && dlg->GetSize() != wxSize(400, 300);
        return wxID_OK;
    }

private:
    AboutSeen* seen_;
};

// A message box of the program's own, answered with OK; its text is kept.
class SeenBox : public wxExpectModalBase<wxMessageDialog, SeenBox> {
public:
    // The string must start empty: the tests take a text in it as the sign that the box came up.
    explicit SeenBox(wxString* text) : text_(text) {}

protected:
    int OnInvoked(wxMessageDialog* box) const override {
        *text_ = box->GetMessage();
        // Checked for every box this expectation answers, so each test that uses it also covers
        // the caption and the error icon.
        EXPECT_EQ(box->GetCaption(), "Tonarix");
        EXPECT_TRUE(box->GetMessageDialogStyle() & wxICON_ERROR);
        return wxID_OK;
    }
    wxString GetDefaultDescription() const override { return "a message box of the program"; }

private:
    wxString* text_;
};

}  // namespace

TEST_F(CommandButtons, AboutShowsNameVersionCopyrightImageAndOk) {
    wxUIActionSimulator sim;
    AboutSeen seen;
    // The wait belongs inside the block, because the expectation is in force only while the block
    // runs.
    wxTEST_DIALOG(
        {
            click(sim, button(ID_ABOUT));
            EXPECT_TRUE(guitest::waitFor([&] { return seen.shown; }));
        },
        ExpectAbout(&seen));
    EXPECT_EQ(seen.parent, window);
    EXPECT_EQ(seen.id, 10070);
    EXPECT_EQ(seen.title, "About");
    EXPECT_TRUE(seen.style & wxRESIZE_BORDER);
    EXPECT_EQ(seen.text, wxString::FromAscii(aboutText().c_str()));
    // Pins the padding too: exactly 23 spaces follow the version, and then an empty line.
    EXPECT_TRUE(seen.text.StartsWith("Tonarix v" + wxString(VERSION) + wxString(' ', 23) + "\n\n"));
    EXPECT_TRUE(seen.text.Contains("MIT licence"));
    EXPECT_EQ(seen.bitmapSize, wxSize(32, 32));
    EXPECT_TRUE(seen.bitmapOk);
    EXPECT_EQ(seen.okLabel, "&OK");
    EXPECT_TRUE(seen.fittedIsMinimum);
}

// The close box and Escape end the box as "&OK" does.
TEST_F(CommandButtons, AboutClosesLikeOkByTheCloseBoxAndByEscape) {
    wxUIActionSimulator sim;
    {
        About about(window);
        guitest::NoDialogs others(&about);
        // Queued before ShowModal() blocks, and carried out by the event loop that ShowModal()
        // runs.
        about.CallAfter([&] { about.Close(); });
        EXPECT_EQ(about.ShowModal(), wxID_OK);
    }
    {
        About about(window);
        guitest::NoDialogs others(&about);
        about.CallAfter([&] {
            // The key goes to whatever window has the input, so the box must be on the screen
            // before the click and Escape are sent.
            EXPECT_TRUE(guitest::waitFor([&] { return about.IsShownOnScreen(); }));
            click(sim, about.FindWindow(wxID_STATIC));  // the pointer's window gets the keys
            guitest::pump(100);
            sim.Char(WXK_ESCAPE);
        });
        EXPECT_EQ(about.ShowModal(), wxID_OK);
    }
    EXPECT_EQ(About::GetBitmapResource("K-A.gif").IsOk(), false);
}

TEST_F(CommandButtons, HelpAndHomepageGoToTheDesktop) {
    apptest::FakeOpener opener(dir_.path());
    std::filesystem::create_directories("Korvo/helpfiles");
    std::ofstream("Korvo/helpfiles/Index.htm") << "<html></html>";
    // The guide is created under a relative path, but the opener is expected to get the absolute
    // one.
    const std::string guide = (std::filesystem::current_path() / HELP_FILE_PATH).string();
    wxUIActionSimulator sim;
    guitest::NoDialogs noDialogs;
    guitest::LogRecorder log;

    click(sim, button(ID_HELP));
    // The opener's record appears some time after the click. Waiting for it before pressing
    // Homepage keeps the two lines in a fixed order.
    EXPECT_TRUE(guitest::waitFor([&] { return opener.opened().find("Index.htm") != std::string::npos; }));
    click(sim, button(ID_HOMEPAGE));
    EXPECT_TRUE(guitest::waitFor([&] { return opener.opened().find("http") != std::string::npos; }));
    // Compares the whole record, so an address opened twice would fail as well.
    EXPECT_EQ(opener.opened(), guide + "\n" + HOME_PAGE_ADDRESS + "\n");
    guitest::pump(200);  // the opener's end is noticed, and it went well
    EXPECT_EQ(log.messages, "");
    EXPECT_TRUE(window->IsShown());
}

TEST_F(CommandButtons, HelpWithoutTheGuideSaysWhereItLookedAndHowToGetIt) {
    // An opener is there although none is needed, so that its empty record at the end shows that
    // Help did not call it.
    apptest::FakeOpener opener(dir_.path());
    wxUIActionSimulator sim;
    wxString told;
    wxTEST_DIALOG(
        {
            click(sim, button(ID_HELP));
            EXPECT_TRUE(guitest::waitFor([&] { return !told.empty(); }));
        },
        SeenBox(&told));
    // No guide was created in this test, so the box has to name the full path where it was looked
    // for.
    EXPECT_TRUE(told.Contains((std::filesystem::current_path() / HELP_FILE_PATH).string())) << told;
    EXPECT_TRUE(told.Contains("where it is installed")) << told;
    EXPECT_TRUE(told.Contains("tools/run.sh")) << told;
    EXPECT_EQ(opener.opened(), "") << "nothing to open";
}

// No opener on the path, or one that finds no program to show the page: the user is
// given what to open by hand.
TEST_F(CommandButtons, HelpAndHomepageThatCannotBeShownSayWhatToOpen) {
    std::filesystem::create_directories("Korvo/helpfiles");
    std::ofstream("Korvo/helpfiles/Index.htm") << "<html></html>";
    const std::string guide = (std::filesystem::current_path() / HELP_FILE_PATH).string();
    // Crosses the two buttons with the two ways to fail: no opener to be found, or one that runs
    // and reports failure.
    struct Case {
        const char* name;
        int buttonId;
        bool openerThere;
        std::string target;
    } cases[] = {
        {"Homepage, no opener", ID_HOMEPAGE, false, HOME_PAGE_ADDRESS},
        {"Homepage, no browser", ID_HOMEPAGE, true, HOME_PAGE_ADDRESS},
        {"Help, no opener", ID_HELP, false, guide},
        {"Help, no program for it", ID_HELP, true, guide},
    };
    wxUIActionSimulator sim;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory for each case, so no record is carried over from the case before.
        testsupport::TempDir bin;
        apptest::FakeOpener failing(bin.path(), 3);
        std::unique_ptr<apptest::ScopedEnv> empty;
        // Points PATH at a directory without an opener. Being declared after the failing opener,
        // this is undone before the opener goes.
        if (!c.openerThere) empty = std::make_unique<apptest::ScopedEnv>("PATH", dir_.str());
        wxString told;
        wxTEST_DIALOG(
            {
                click(sim, button(c.buttonId));
                EXPECT_TRUE(guitest::waitFor([&] { return !told.empty(); }, 5000));
            },
            SeenBox(&told));
        // The target must stand alone on the last line, where the user can copy it.
        EXPECT_TRUE(told.EndsWith("\n" + c.target)) << told;
        // The failing opener still records what it was asked to open, so the record is empty
        // exactly in the cases without an opener.
        EXPECT_EQ(failing.opened().empty(), !c.openerThere);
        EXPECT_TRUE(window->IsShown());
    }
}

TEST_F(CommandButtons, DeviceOpensTheDeviceDialogOverTheWindow) {
    wxUIActionSimulator sim;
    struct {
        bool shown = false;
        wxWindow* parent = nullptr;
        int id = 0;
        wxString title;
        long style = 0;
    } seen;
    // Declared inside the test because the type of seen has no name and is reached through
    // decltype.
    class ExpectSetDevice : public wxExpectModalBase<SetDevice, ExpectSetDevice> {
    public:
        explicit ExpectSetDevice(decltype(seen)* s) : s_(s) {}

    protected:
        int OnInvoked(SetDevice* dlg) const override {
            s_->shown = true;
            s_->parent = dlg->GetParent();
            s_->id = dlg->GetId();
            s_->title = dlg->GetTitle();
            s_->style = dlg->GetWindowStyleFlag();
            // Cancel ends the dialog without accepting a device.
            return wxID_CANCEL;
        }

    private:
        decltype(seen)* s_;
    };
    wxTEST_DIALOG(
        {
            click(sim, button(ID_DEVICE));
            EXPECT_TRUE(guitest::waitFor([&] { return seen.shown; }));
        },
        ExpectSetDevice(&seen));
    EXPECT_EQ(seen.parent, window);
    // The About box has the same id, so the class and the title tell the two apart.
    EXPECT_EQ(seen.id, 10070);
    EXPECT_EQ(seen.title, "Set device");
    const long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER;
    // All four bits must be set; further style bits are allowed.
    EXPECT_EQ(seen.style & style, style);
    // Each press builds a new dialog; the window stays as it was.
    seen.shown = false;
    // Without clearing the flag first, this wait would end at once on the value left by the first
    // press.
    wxTEST_DIALOG(
        {
            click(sim, button(ID_DEVICE));
            EXPECT_TRUE(guitest::waitFor([&] { return seen.shown; }));
        },
        ExpectSetDevice(&seen));
    EXPECT_TRUE(window->IsShown());
}
