// The GTK calls made beside wxWidgets: each must be found in the loaded toolkit and take
// effect on a real widget; a misspelt name or a changed signature would otherwise quietly
// leave the widget as GTK makes it.
#include "widgets/gtk_runtime_ui.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "support/gui_test_util.h"

using namespace tonarix;

namespace {

// The left-most column of a window's pixels on screen where its text is drawn (a dark
// pixel), or -1.
int firstTextColumn(wxWindow* window) {
    const wxRect r = window->GetScreenRect();
    wxBitmap shot(r.width, r.height);
    {
        wxMemoryDC mem(shot);
        wxScreenDC screen;
        mem.Blit(0, 0, r.width, r.height, &screen, r.x, r.y);
    }
    const wxImage image = shot.ConvertToImage();
    for (int x = 0; x < image.GetWidth(); ++x)
        for (int y = image.GetHeight() / 4; y < image.GetHeight() * 3 / 4; ++y)
            if (image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 200) return x;
    return -1;
}

}  // namespace

class GtkRuntime : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "gtk", wxPoint(0, 0), wxSize(400, 200));
        panel = new wxPanel(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        plain = new wxTextCtrl(panel, wxID_ANY, "16/C#-2");
        narrow = new wxTextCtrl(panel, wxID_ANY, "16/C#-2");
        choice = new wxChoice(panel, wxID_ANY, wxDefaultPosition, wxSize(60, -1));
        choice->Append("          *.syx");
        choice->SetSelection(0);
        sizer->Add(plain, 0, wxALL, 5);
        sizer->Add(narrow, 0, wxALL, 5);
        sizer->Add(choice, 0, wxALL, 5);
        panel->SetSizer(sizer);
        // As the program does: on widgets made but not yet shown.
        wheel = gtkReceiveWheelEvents(plain);
        padding = gtkRemoveEntrySidePadding(narrow);
        rightAligned = gtkAlignChoiceTextRight(choice);
        frame->Show();
        ASSERT_TRUE(guitest::waitFor([&] { return choice->IsShownOnScreen(); }));
        // No entry keeps the focus, whose selection would draw its text light on dark.
        choice->SetFocus();
        plain->SetSelection(0, 0);
        guitest::pump(50);
    }
    void TearDown() override {
        frame->Destroy();
        guitest::pump(20);
    }

    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    wxTextCtrl* plain = nullptr;
    wxTextCtrl* narrow = nullptr;
    wxChoice* choice = nullptr;
    bool wheel = false;
    bool padding = false;
    bool rightAligned = false;
};

TEST_F(GtkRuntime, EachCallIsFoundAndTakesEffect) {
#ifdef __WXGTK__
    EXPECT_TRUE(wheel);
    EXPECT_TRUE(rightAligned);
    ASSERT_TRUE(padding);
    EXPECT_TRUE(gtkRemoveEntrySidePadding(narrow)) << "the shared provider serves every entry";
    int plainText = -1;
    int narrowText = -1;
    // The theme may ease the padding away over a few frames.
    guitest::waitFor([&] {
        plainText = firstTextColumn(plain);
        narrowText = firstTextColumn(narrow);
        return plainText >= 0 && narrowText >= 0 && narrowText < plainText;
    });
    ASSERT_GE(plainText, 0);
    EXPECT_LT(narrowText, plainText) << "without its side padding the text starts further left";
#else
    GTEST_SKIP() << "not a GTK build";
#endif
}

TEST(GtkRuntimeWithoutWidget, NothingIsCalled) {
    EXPECT_FALSE(gtkReceiveWheelEvents(nullptr));
    EXPECT_FALSE(gtkRemoveEntrySidePadding(nullptr));
    EXPECT_FALSE(gtkAlignChoiceTextRight(nullptr));
}
