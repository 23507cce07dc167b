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
#include "midi/set_device_ui.h"
#include "support/temp_dir.h"
#include "version.h"

using namespace tonarix;
using guitest::click;

namespace {

class CommandButtons : public ::testing::Test {
protected:
    void SetUp() override {
        cwd_ = std::make_unique<testsupport::ScopedCwd>(dir_.path());
        window = new Tonarix(nullptr);
        window->Show();
        ASSERT_TRUE(guitest::waitFor([&] { return window->IsShownOnScreen(); }));
        guitest::pump(150);
    }
    void TearDown() override {
        window->Destroy();
        guitest::pump(50);
        cwd_.reset();
    }

    wxWindow* button(int id) { return window->FindWindow(id); }

    testsupport::TempDir dir_;
    std::unique_ptr<testsupport::ScopedCwd> cwd_;
    Tonarix* window = nullptr;
};

// What the About box showed when it was opened.
struct AboutSeen {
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

class ExpectAbout : public wxExpectModalBase<About, ExpectAbout> {
public:
    explicit ExpectAbout(AboutSeen* seen) : seen_(seen) {}

protected:
    int OnInvoked(About* dlg) const override {
        seen_->shown = true;
        seen_->parent = dlg->GetParent();
        seen_->id = dlg->GetId();
        seen_->title = dlg->GetTitle();
        seen_->style = dlg->GetWindowStyleFlag();
        for (wxWindow* child : dlg->GetChildren()) {
            if (auto* text = dynamic_cast<wxStaticText*>(child)) seen_->text = text->GetLabel();
            if (auto* bitmap = dynamic_cast<wxStaticBitmap*>(child)) {
                seen_->bitmapSize = bitmap->GetSize();
                seen_->bitmapOk = bitmap->GetBitmap().IsOk() &&
                                  bitmap->GetBitmap().GetSize() == wxSize(32, 32);
            }
        }
        if (auto* ok = dynamic_cast<wxButton*>(dlg->FindWindow(wxID_OK))) seen_->okLabel = ok->GetLabel();
        seen_->fittedIsMinimum = dlg->GetMinSize() == dlg->GetSize() && dlg->GetSize() != wxSize(400, 300);
        return wxID_OK;
    }

private:
    AboutSeen* seen_;
};

// A stand-in for the desktop's "open" command that writes down what it was asked
// to open, one line per request.
class FakeOpener {
public:
    explicit FakeOpener(const std::filesystem::path& dir) : bin_(dir / "bin"), log_(dir / "opened.txt") {
        std::filesystem::create_directories(bin_);
        const auto script = bin_ / "xdg-open";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" << log_.string() << "'\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }
    std::string bin() const { return bin_.string(); }
    std::string opened() const {
        std::ifstream in(log_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    std::filesystem::path bin_;
    std::filesystem::path log_;
};

}  // namespace

TEST_F(CommandButtons, AboutShowsNameVersionCopyrightImageAndOk) {
    wxUIActionSimulator sim;
    AboutSeen seen;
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
        about.CallAfter([&] { about.Close(); });
        EXPECT_EQ(about.ShowModal(), wxID_OK);
    }
    {
        About about(window);
        guitest::NoDialogs others(&about);
        about.CallAfter([&] {
            EXPECT_TRUE(guitest::waitFor([&] { return about.IsShownOnScreen(); }));
            click(sim, about.FindWindow(wxID_STATIC));  // the pointer's window gets the keys
            guitest::pump(100);
            sim.Char(WXK_ESCAPE);
        });
        EXPECT_EQ(about.ShowModal(), wxID_OK);
    }
    EXPECT_EQ(About::GetBitmapResource("K-A.gif").IsOk(), false);
}

TEST_F(CommandButtons, HelpAndHomepageGoToTheDesktopQuietly) {
    FakeOpener opener(dir_.path());
    // Only the stand-in is found, and no desktop database offers another opener.
    apptest::ScopedEnv path("PATH", opener.bin());
    apptest::ScopedEnv dataHome("XDG_DATA_HOME", dir_.str());
    apptest::ScopedEnv dataDirs("XDG_DATA_DIRS", dir_.str());
    apptest::ScopedEnv configHome("XDG_CONFIG_HOME", dir_.str());
    wxUIActionSimulator sim;
    guitest::NoDialogs noDialogs;
    guitest::LogRecorder log;

    // There is no help folder: the request goes out all the same, and nothing is said.
    click(sim, button(ID_HELP));
    EXPECT_TRUE(guitest::waitFor([&] { return opener.opened().find("Index.htm") != std::string::npos; }));
    click(sim, button(ID_HOMEPAGE));
    EXPECT_TRUE(guitest::waitFor([&] { return opener.opened().find("http") != std::string::npos; }));
    EXPECT_EQ(opener.opened(), std::string(HELP_FILE_PATH) + "\n" + HOME_PAGE_ADDRESS + "\n");
    guitest::pump(100);
    EXPECT_EQ(log.messages, "");
    EXPECT_TRUE(window->IsShown());
}

TEST_F(CommandButtons, HelpAndHomepageWithoutAnyOpenerSayNothing) {
    apptest::ScopedEnv path("PATH", dir_.str());
    apptest::ScopedEnv dataHome("XDG_DATA_HOME", dir_.str());
    apptest::ScopedEnv dataDirs("XDG_DATA_DIRS", dir_.str());
    apptest::ScopedEnv configHome("XDG_CONFIG_HOME", dir_.str());
    wxUIActionSimulator sim;
    guitest::NoDialogs noDialogs;
    guitest::LogRecorder log;
    click(sim, button(ID_HELP));
    guitest::pump(200);
    click(sim, button(ID_HOMEPAGE));
    guitest::pump(300);
    EXPECT_EQ(log.messages, "");
    EXPECT_TRUE(window->IsShown());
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
    EXPECT_EQ(seen.id, 10070);
    EXPECT_EQ(seen.title, "Set device");
    const long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER;
    EXPECT_EQ(seen.style & style, style);
    // Each press builds a new dialog; the window stays as it was.
    seen.shown = false;
    wxTEST_DIALOG(
        {
            click(sim, button(ID_DEVICE));
            EXPECT_TRUE(guitest::waitFor([&] { return seen.shown; }));
        },
        ExpectSetDevice(&seen));
    EXPECT_TRUE(window->IsShown());
}
