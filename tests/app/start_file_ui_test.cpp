// The setting file the editor is started with ("tonarix FILE.syx", a file manager's
// "Open with"): loaded into the shown window as Load loads a library file, from wherever
// it lies; a file that is not a setting is explained and the defaults stay.
#include "app_gui_test_util.h"

#include <filesystem>

#include "app/assignment_panel_ui.h"
#include "app/change_guard_ui.h"
#include "app/command_row_ui.h"
#include "app/library_panel_ui.h"
#include "app/picture_panel_ui.h"
#include "app/tonarix_ui.h"
#include "model/change_tracker.h"
#include "model/device_setting.h"
#include "model/setting_editor.h"
#include "model/setting_format.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"
#include "widgets/my_text_ctrl_ui.h"

using namespace tonarix;
using guitest::LogRecorder;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

class StartFile : public ::testing::Test {
protected:
    void SetUp() override {
        window = new Tonarix(nullptr, ID_TONARIX, "Tonarix", wxDefaultPosition, wxSize(399, 98), Tonarix::STYLE);
        window->Show();
        ASSERT_TRUE(guitest::waitFor([&] { return window->IsShownOnScreen(); }));
    }
    void TearDown() override {
        window->Destroy();
        guitest::pump(50);
    }
    SettingImage shown() { return settingImageOf(window->settingEditor().setting()); }
    // The defaults with K1's first layer on another controller number.
    SettingImage changed(std::uint8_t k1Number) {
        SettingImage image = settingImageOf(startupDefaultSetting());
        image[IMAGE_KNOBS + 2] = k1Number;
        return image;
    }

    testsupport::TempDir library;
    testsupport::ScopedCwd cwd{library.path()};
    testsupport::TempDir elsewhere;  // a folder of the user's, outside the library
    Tonarix* window = nullptr;
};

}  // namespace

TEST_F(StartFile, ASettingFromOutsideTheLibraryIsShown) {
    const fs::path file = elsewhere.path() / "Live set 1.syx";
    testsupport::writeBytes(file, buildSettingMessage(changed(42)));
    const wxString k1Before = window->assignmentPanel().valueField(0)->GetValue();

    LogRecorder log;
    window->loadStartFile(file.string());
    EXPECT_TRUE(log.errors.empty()) << log.messages;
    EXPECT_EQ(shown(), changed(42));
    EXPECT_NE(window->assignmentPanel().valueField(0)->GetValue(), k1Before) << "the fields show the loaded setting";
    EXPECT_TRUE(window->GetTitle().Contains("Live set 1")) << window->GetTitle();
    EXPECT_FALSE(window->GetTitle().Contains("*")) << "nothing changed yet";
    // Opening a file leaves the library as it was.
    EXPECT_FALSE(fs::exists(fs::path("Korvo/syx") / file.filename()));
}

TEST_F(StartFile, AFileThatIsNoSettingIsExplainedAndTheDefaultsStay) {
    Bytes cut = buildSettingMessage(changed(42));
    cut.resize(100);
    struct Case {
        std::string name;
        Bytes bytes;
        bool create;
    };
    for (const Case& c : {Case{"cut.syx", cut, true}, Case{"notes.txt", {'h', 'i'}, true}, Case{"missing.syx", {}, false}}) {
        SCOPED_TRACE(c.name);
        const fs::path file = elsewhere.path() / c.name;
        if (c.create) testsupport::writeBytes(file, c.bytes);
        LogRecorder log;
        window->loadStartFile(file.string());
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_NE(log.errors[0].find(c.name), std::string::npos) << log.errors[0];
        EXPECT_EQ(shown(), settingImageOf(startupDefaultSetting()));
    }
}
