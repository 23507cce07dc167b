// The main window on screen in a scratch working folder, for the tests that work on
// its value fields by mouse and keyboard.
#pragma once

#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "app/picture_table.h"
#include "app/assignment_panel_ui.h"
#include "app/change_guard_ui.h"
#include "app/command_row_ui.h"
#include "app/library_panel_ui.h"
#include "app/picture_panel_ui.h"
#include "app/tonarix_ui.h"
#include "model/change_tracker.h"
#include "model/setting_editor.h"
#include "support/gui_test_util.h"
#include "support/temp_dir.h"
#include "widgets/my_text_ctrl_ui.h"

namespace apptest {

// The field's text without the prompts of unused positions and trailing blanks.
inline std::string shown(const MyTextCtrl* field) {
    std::string t;
    for (char c : field->text())
        if (c != tonarix::VALUE_FIELD_PROMPT) t += c;
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
}

class EditorWindowTest : public ::testing::Test {
protected:
    // Shows the window; watch binds, before it is shown, what the test follows.
    void openWindow(const std::function<void(Tonarix&)>& watch = {}) {
        cwd_ = std::make_unique<testsupport::ScopedCwd>(dir_.path());
        window = new Tonarix(nullptr, tonarix::ID_TONARIX, "Tonarix", wxDefaultPosition, wxSize(399, 98),
                             Tonarix::STYLE);
        if (watch) watch(*window);
        window->Show();
        ASSERT_TRUE(guitest::waitFor([&] { return window->IsShownOnScreen(); }));
        guitest::pump(150);
        sim = std::make_unique<wxUIActionSimulator>();
    }
    void TearDown() override {
        guitest::pump(50);
        sim.reset();
        if (window) window->Destroy();
        guitest::pump(50);
        cwd_.reset();
    }

    MyTextCtrl* fieldOf(int pictureIndex) const {
        return window->assignmentPanel().valueField(static_cast<std::size_t>(tonarix::controlForPictureIndex(pictureIndex)));
    }
    // The number the control sends on the shown layer, as three digits.
    std::string shownNumber(int pictureIndex) const {
        char digits[8];
        std::snprintf(digits, sizeof digits, "%03u",
                      unsigned{window->settingEditor().shown(tonarix::controlForPictureIndex(pictureIndex)).number});
        return digits;
    }

    testsupport::TempDir dir_;
    std::unique_ptr<testsupport::ScopedCwd> cwd_;
    std::unique_ptr<wxUIActionSimulator> sim;
    Tonarix* window = nullptr;
};

}  // namespace apptest
