/*
 * Checks that a dialog can appear on the test display before larger tests run.
 */
#include <gtest/gtest.h>
#include <wx/dialog.h>

#include "support/gui_test_util.h"

TEST(GuiSmoke, ADialogShowsUnderXvfb) {
    auto* dlg = new wxDialog(nullptr, wxID_ANY, "smoke");
    dlg->Show();
    EXPECT_TRUE(guitest::waitFor([&] { return dlg->IsShownOnScreen(); }));
    dlg->Destroy();
}
