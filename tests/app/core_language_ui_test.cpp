// The core's messages in the editor, in the desktop's language: with LANG=de_DE.UTF-8 the
// Check window lists the checker's findings in German, built from whole sentences of the
// catalogue the build compiled, and the sign on the picture says them too. The instrument's
// names (K1, CC 74, Brightness) and the rule ids stay as they are.
#include <wx/listbox.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/check_window_ui.h"
#include "app/editor_window_fixture.h"
#include "app/ids.h"
#include "app/translations_ui.h"
#include "midi/remembered_ports.h"
#include "model/controls.h"
#include "model/message_text.h"
#include "support/gui_dialog_util.h"

using namespace tonarix;
using apptest::EditorWindowTest;

namespace {

constexpr int K4 = 3, F3 = FIRST_BUTTON + 2;

class CoreMessagesInGerman : public EditorWindowTest {
protected:
    void SetUp() override {
        ASSERT_EQ(std::system("locale -a 2>/dev/null | grep -qx de_DE.utf8"), 0)
            << "the locale de_DE.UTF-8 is not installed: tools/install-deps.sh test compiles it";
        // The language from LANG alone, as on a desktop set up in German.
        ::unsetenv("LC_ALL");
        ::unsetenv("LC_MESSAGES");
        ::unsetenv("LANGUAGE");
        ::setenv("LANG", "de_DE.UTF-8", 1);
        setUpTranslations(std::string(TONARIX_BINARY_DIR) + "/tonarix");
        std::filesystem::remove(configFilePath(CHECK_ACKNOWLEDGEMENTS_FILE_NAME));
        openWindow();
    }
    void TearDown() override {
        EditorWindowTest::TearDown();
        installTranslator({});
    }
};

}  // namespace

TEST_F(CoreMessagesInGerman, TheCheckWindowListsTheFindingsInGerman) {
    DeviceSetting s = startupDefaultSetting();
    s.at(K4, 1) = {KIND_CONTROLLER, 1, 74, 0};
    s.at(F3, 2) = {KIND_CONTROLLER, 1, 123, 0};
    window->settingEditor().showSetting(s, 1);
    window->changeGuard().noteChange(NO_MERGE_KEY);
    guitest::pump(30);

    wxWindow* sign = wxWindow::FindWindowByName(wxString("check-sign-") + controlInfo(K4).label, window);
    ASSERT_NE(sign, nullptr);
    EXPECT_TRUE(sign->GetToolTipText().StartsWith(wxString::FromUTF8(
        "K1 und K4 senden beide CC 74 (Brightness) auf Ch 1: eines davon bringt nichts Neues")))
        << sign->GetToolTipText();

    guitest::press(window, ID_CHECK);
    auto* check = dynamic_cast<CheckWindow*>(wxWindow::FindWindowById(CheckWindow::ID));
    ASSERT_NE(check, nullptr);
    ASSERT_TRUE(guitest::waitFor([&] { return check->IsShownOnScreen(); }));
    EXPECT_EQ(check->GetTitle(), wxString::FromUTF8("Prüfen"));
    wxListBox* list = check->list();
    ASSERT_EQ(list->GetCount(), 2u);
    EXPECT_EQ(list->GetString(0),
              wxString::FromUTF8("Layer 1: K1 und K4 senden beide CC 74 (Brightness) auf Ch 1: eines davon bringt "
                                 "nichts Neues, und der Wert springt, wenn Sie vom einen zum anderen wechseln. "
                                 "(duplicate)"));
    EXPECT_EQ(list->GetString(1),
              wxString::FromUTF8("Layer 2: F3 sendet CC 123 (All Notes Off) auf Ch 1, eine Channel-Mode-Nachricht: "
                                 "jede Berührung beendet jede gehaltene Note des Kanals. (channel-mode)"));
    check->Close();
    EXPECT_TRUE(guitest::waitFor([&] { return wxWindow::FindWindowById(CheckWindow::ID) == nullptr; }));
}
