// The checked radio button's dot drawn from the theme's PNG, without the SVG reader, must
// look exactly as the theme draws it from its SVG.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/radiobut.h>

#include "app/radio_dot_ui.h"
#include "support/gui_test_util.h"

namespace {

// Reads the pixels from the screen itself, so the window must already be visible; the pump gives
// the repaint time to arrive there.
wxImage shown(wxWindow* window) {
    window->Refresh();
    window->Update();
    guitest::pump(300);
    return guitest::screenPixels(window->GetScreenRect());
}

// The sizes must be compared before the bytes, since std::equal reads as many from b as a holds
// (three per pixel).
bool samePixels(const wxImage& a, const wxImage& b) {
    return a.IsOk() && b.IsOk() && a.GetSize() == b.GetSize() &&
           std::equal(a.GetData(), a.GetData() + a.GetWidth() * a.GetHeight() * 3, b.GetData());
}

}  // namespace

TEST(RadioDot, DrawnFromThePngLooksAsTheThemeDrawsIt) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "dots");
    auto* panel = new wxPanel(frame);
    auto* checked = new wxRadioButton(panel, wxID_ANY, "Layer1(Default)", wxPoint(10, 10), wxDefaultSize, wxRB_GROUP);
    // Same label and same group as the first, but unchecked, so the dot is what should tell them
    // apart.
    auto* other = new wxRadioButton(panel, wxID_ANY, "Layer1(Default)", wxPoint(10, 60));
    checked->SetValue(true);
    frame->SetClientSize(300, 120);
    frame->Show();
    ASSERT_TRUE(guitest::waitFor([&] { return checked->IsShownOnScreen(); }));
    // Taken before the PNG drawing is switched on, as the reference.
    const wxImage byTheTheme = shown(checked);
    const wxImage unchecked = shown(other);
    drawRadioDotsFromPng();
    EXPECT_TRUE(radioDotsDrawnFromPng()) << "the tests run under the built-in theme at scale 1";
    const wxImage fromPng = shown(checked);
    stopDrawingRadioDotsFromPng();
    EXPECT_FALSE(radioDotsDrawnFromPng());
    EXPECT_TRUE(samePixels(byTheTheme, fromPng));
    // Unequal sizes would also make samePixels false, and the next check would then pass without
    // any dot.
    ASSERT_EQ(unchecked.GetSize(), fromPng.GetSize());
    EXPECT_FALSE(samePixels(unchecked, fromPng)) << "the dot is drawn at all";
    frame->Destroy();
    // Destroy only schedules the frame's deletion; the event loop carries it out.
    guitest::pump(50);
}
