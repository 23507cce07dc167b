/*
 * Puts a masked field into a real frame, drives it with simulated pointer, wheel and key input,
 * and checks what it holds, shows, selects and reports. The fixture builds a new frame for each
 * test, show() loads the field, and pointAt() and focus() steer the input to a window before the
 * simulator sends it. Such input arrives through the event loop, so results are polled with
 * waitFor(); where nothing may change, a later key or an extra pump() gives a wrong reaction time
 * to appear. Pointer, focus and clipboard belong to the whole desktop session, so tests set them
 * first. The generic control is created inside single tests, with its own mask or none.
 */
#include "widgets/my_text_ctrl_ui.h"

#include <gtest/gtest.h>
#include <wx/settings.h>
#include <wx/clipbrd.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include <string>
#include <vector>

#include "support/gui_test_util.h"
#include "widgets/theme_colours_ui.h"

using tonarix::readableOn;

namespace {

// A string and not a char, so that "01/074" + P joins text; with a char the same expression would
// be pointer arithmetic on the literal.
const std::string P(1, '\r');  // the field's prompt character

constexpr int CTL = tonarix::MODE_CONTROLLER;
constexpr int NOTE = tonarix::MODE_NOTE;
constexpr int PGM = tonarix::MODE_PROGRAM;
constexpr int PLAIN = tonarix::MODE_PLAIN;

class FieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "fields", wxPoint(0, 0), wxSize(400, 240));
        panel = new wxPanel(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        other = new wxTextCtrl(panel, wxID_ANY, "other");
        field = new MyTextCtrl(panel, 10046, "", wxDefaultPosition, wxSize(160, -1));
        sizer->Add(other, 0, wxALL, 5);
        sizer->Add(field, 0, wxALL, 5);
        panel->SetSizer(sizer);
        frame->Show();
        // A fatal failure here makes the test framework skip the test body, so no test sends input
        // to a window that is not on screen yet. TearDown() still runs.
        ASSERT_TRUE(guitest::waitFor([&] { return field->IsShownOnScreen(); }));
        guitest::pump(50);
    }

    void TearDown() override {
        // Destroy() on a frame only schedules the deletion, and the pump gives the event loop the
        // time to carry it out. The child windows go with the frame, so tests never delete the
        // controls they create on the panel.
        frame->Destroy();
        guitest::pump(20);
    }

    // As the editor sets a field: clear, mode (and note), text.
    void show(int mode, const std::string& text, int note = tonarix::NOTE_NOT_SET) {
        field->Clear();
        field->setMode(mode);
        // The note counts in note mode only: show(PGM, "01/005", 60) drops the 60.
        if (mode == NOTE) field->setNoteNumber(note);
        field->setDisplayValue(text);
    }

    // Two equal numbers mean a cursor without a selection, so (3, 3) is the cursor before the
    // first character after the slash.
    std::pair<long, long> selection() const {
        long from = -1, to = -1;
        field->GetSelection(&from, &to);
        return {from, to};
    }

    // Moves the pointer to the middle of the window's height, at xFraction percent of its width:
    // 90 on a field 160 wide is 144 pixels from its left edge. Wheel turns and clicks go to the
    // window under the pointer, so this has to succeed before either is sent.
    bool pointAt(wxUIActionSimulator& sim, wxWindow* w, int xFraction = 50) {
        const wxRect r = w->GetScreenRect();
        const wxPoint p(r.x + r.width * xFraction / 100, r.y + r.height / 2);
        sim.MouseMove(p);
        return guitest::waitFor([&] { return wxGetMousePosition() == p; });
    }

    // A focus change may take effect only after events have been processed, so this waits until
    // the window reports it. Keys sent earlier could land in another control.
    bool focus(wxWindow* w) {
        w->SetFocus();
        return guitest::waitFor([&] { return w->HasFocus(); });
    }

    // The window tree owns these objects; the pointers are only for access and are valid from
    // SetUp() until TearDown().
    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    wxTextCtrl* other = nullptr;
    MyTextCtrl* field = nullptr;
};

}  // namespace

TEST_F(FieldTest, StartsEmptyWithTheFieldSettings) {
    EXPECT_EQ(field->GetName(), "text");
    EXPECT_EQ(field->GetId(), 10046);
    // Two channel positions, the slash and four positions for the number or note name make the
    // seven that positionCount() reports below; the slash counts as a position.
    EXPECT_EQ(field->text(), P + P + "/" + P + P + P + P);
    EXPECT_TRUE(field->isEmpty());
    EXPECT_EQ(field->mode(), PLAIN);
    EXPECT_EQ(field->noteNumber(), tonarix::NOTE_NOT_SET);
    EXPECT_EQ(field->promptChar(), '\r');
    EXPECT_EQ(field->engine().positionCount(), 7);
    EXPECT_TRUE(field->insertMode());
    EXPECT_TRUE(field->stepBackAdjust());
    EXPECT_FALSE(field->autoAdvance());
    // The octaves start at -2: note 60 is 5 * 12 + 0, so it is a C in octave -2 + 5 = 3. In the
    // same way 127 is 10 * 12 + 7, which gives G8.
    EXPECT_EQ(field->noteNames()[60], "C3");

    // Six characters are given for seven positions, so the last one keeps the prompt. The input
    // data leaves out the slash and is six characters long.
    auto* given = new MyTextCtrl(panel, wxID_ANY, "--/147");
    EXPECT_EQ(given->text(), "--/147" + P);
    EXPECT_EQ(given->getInputData(), "--147" + P);
}

// The prompt has no glyph: on screen it is a blank, in the text it stays the
// carriage return the setting model reads.
TEST_F(FieldTest, ScreenShowsPromptsAsBlanksAndNoStaleCharacter) {
    // This text fills all seven positions. The next one has six characters, so the '2' would still
    // stand at the end if the last position were not reset.
    show(NOTE, "01/C#-2", 1);
    EXPECT_EQ(field->GetValue(), "01/C#-2");
    show(CTL, "01/074");
    EXPECT_EQ(field->GetValue(), "01/074 ");
    EXPECT_EQ(field->text(), "01/074" + P);
    show(NOTE, "16/C3", 60);
    EXPECT_EQ(field->GetValue(), "16/C3  ");
}

TEST_F(FieldTest, ColourFollowsTheMode) {
    struct Case {
        int mode;
        wxColour colour;
    };
    // Note mode comes twice so that red is also checked after the field has been blue, not just
    // after the controller colour.
    const std::vector<Case> cases = {
        {CTL, wxColour(0, 125, 26)}, {NOTE, *wxRED}, {PGM, *wxBLUE}, {PLAIN, *wxBLUE}, {NOTE, *wxRED}};
    for (const auto& c : cases) {
        show(c.mode, "01/060", 60);
        // The mode's colour, or the shade of it that reads on the theme's field background.
        EXPECT_EQ(field->GetForegroundColour(), readableOn(c.colour, field->GetBackgroundColour())) << "mode " << c.mode;
    }
}

TEST_F(FieldTest, DisabledFieldIsGreyAndGetsItsColourBack) {
    show(NOTE, "01/C3", 60);
    field->Disable();
    EXPECT_EQ(field->GetForegroundColour(), wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
    // The mode changes while the field is disabled, so enabling it has to bring the blue of the
    // current mode and not the red from before Disable().
    show(PGM, "01/005", 60);
    EXPECT_EQ(field->GetForegroundColour(), wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT))
        << "a new mode while disabled stays grey";
    field->Enable();
    EXPECT_EQ(field->GetForegroundColour(), *wxBLUE);
}

TEST_F(FieldTest, ClearDeletesTheSelectedInputOnly) {
    show(CTL, "05/074");
    // An empty selection: Clear() has nothing to delete and the text stays whole.
    field->SetSelection(2, 2);
    field->Clear();
    EXPECT_EQ(field->text(), "05/074" + P);
    // Positions 3 to 6 hold "074". They turn into prompts instead of being removed, so with the
    // prompt already in the last position four follow the slash, and the cursor drops to the start
    // of the old selection.
    field->SetSelection(3, 6);
    field->clearField();
    EXPECT_EQ(field->text(), "05/" + P + P + P + P);
    EXPECT_EQ(selection(), std::make_pair(3L, 3L));
}

// --- the wheel ------------------------------------------------------------------------

struct WheelCase {
    // Also becomes the last part of the test's name, so it must be unique among the cases and
    // consist of letters, digits and underscores.
    const char* name;
    int mode;
    const char* text;
    int note;
    long cursor;  // where the selection ends before the wheel turns
    int clicks;   // positive: up
    std::string after;
    // Left empty where the hook must stay silent, as for channel steps and the plain mode.
    // Otherwise it has one number per step: 200 turned up twice gives 201, then 0.
    std::vector<int> hook;  // numbers handed to onNumberWheeled
};

// The test framework finds this by argument lookup, so it has to stay in the namespace of
// WheelCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const WheelCase& c, std::ostream* os) { *os << c.name; }

class FieldWheel : public FieldTest, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(FieldWheel, StepsTheHalfUnderTheCursor) {
    const WheelCase& c = GetParam();
    show(c.mode, c.text, c.note);
    std::vector<int> hook;
    // Set after show(), so the list holds just the numbers reported from here on, in their order.
    field->onNumberWheeled = [&](int number) { hook.push_back(number); };
    field->SetSelection(c.cursor, c.cursor);

    wxUIActionSimulator sim;
    ASSERT_TRUE(pointAt(sim, field));
    ASSERT_TRUE(guitest::wheel(c.clicks));

    // Every step selects the half it acted on, so the selection shows that the
    // events arrived even where the text must stay as it was.
    const bool numberHalf = c.cursor >= 3;
    // The number half is expected as 3 to 6 in each mode, even for "C#-2", which fills the
    // positions up to 7.
    const auto halfSelected = numberHalf ? std::make_pair(3L, 6L) : std::make_pair(0L, 2L);
    const size_t steps = static_cast<size_t>(c.clicks > 0 ? c.clicks : -c.clicks);
    // Text, selection and hook count are awaited together. Text and selection alone may match
    // before the last step has reported its number, and an unchanged text matches before the wheel
    // has turned at all.
    EXPECT_TRUE(guitest::waitFor([&] {
        return field->text() == c.after && selection() == halfSelected &&
               (c.hook.empty() || hook.size() == steps);
    })) << field->text();
    // Leaves time for a surplus step to arrive; the checks are then repeated on the settled field.
    guitest::pump(50);
    EXPECT_EQ(field->text(), c.after);
    EXPECT_EQ(hook, c.hook);
    if (c.mode == NOTE && !c.hook.empty()) {
        EXPECT_EQ(field->noteNumber(), c.hook.back());
    }
}

// The cases sit on the edges of each range: channels run from 1 to 16, controllers from 0 to 201,
// programs from 1 to 128 and notes from 0 to 127. Channel 15 turned up twice goes to 16 and then
// to 1, while "--" stays as it is in both directions. Cursor 0 to 2 selects the channel half, 3 to
// 7 the number half.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldWheel,
    ::testing::Values(
        WheelCase{"ChannelUp", CTL, "05/074", 0, 0, 1, "06/074" + P, {}},
        WheelCase{"Channel16UpWraps", CTL, "15/074", 0, 1, 2, "01/074" + P, {}},
        WheelCase{"Channel1DownWraps", NOTE, "01/C#-2", 1, 2, -1, "16/C#-2", {}},
        WheelCase{"NoChannelUp", CTL, "--/147", 0, 1, 2, "--/147" + P, {}},
        WheelCase{"NoChannelDown", PGM, "--/001", 0, 0, -2, "--/001" + P, {}},
        WheelCase{"Controller201UpWraps", CTL, "01/200 ", 0, 3, 2, "01/000" + P, {201, 0}},
        WheelCase{"Controller0DownWraps", CTL, "01/000", 0, 6, -1, "01/201" + P, {201}},
        WheelCase{"Program128UpWraps", PGM, "01/128", 0, 4, 1, "01/001" + P, {1}},
        WheelCase{"Program1DownWraps", PGM, "01/001", 0, 7, -1, "01/128" + P, {128}},
        WheelCase{"Note127UpWraps", NOTE, "01/G8", 127, 3, 1, "01/C-2" + P, {0}},
        WheelCase{"Note0DownWraps", NOTE, "01/C-2", 0, 5, -1, "01/G8" + P + P, {127}},
        WheelCase{"NoteToFourCharacters", NOTE, "02/C-2", 0, 5, 1, "02/C#-2", {1}},
        WheelCase{"PlainNumberNeverChanges", PLAIN, "01/001", 0, 4, 1, "01/001" + P, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FieldTest, WheelUpThenDownComesBackToTheNote) {
    show(NOTE, "01/G8", 127);
    std::vector<int> hook;
    field->onNumberWheeled = [&](int number) { hook.push_back(number); };
    field->SetSelection(4, 4);
    wxUIActionSimulator sim;
    ASSERT_TRUE(pointAt(sim, field));
    ASSERT_TRUE(guitest::wheel(1));
    // The first step has to be seen before the wheel turns back. At the end the text reads "01/G8"
    // again, just as before the first step, so the final text alone would not show that anything
    // moved.
    ASSERT_TRUE(guitest::waitFor([&] { return field->text() == "01/C-2" + P; })) << field->text();
    ASSERT_TRUE(guitest::wheel(-1));
    EXPECT_TRUE(guitest::waitFor([&] { return field->text() == "01/G8" + P + P; })) << field->text();
    EXPECT_EQ(hook, (std::vector<int>{0, 127}));
    EXPECT_EQ(field->GetForegroundColour(), readableOn(*wxRED, field->GetBackgroundColour()));
}

// A sideways scroll or a rotation too small to count is no step.
TEST_F(FieldTest, OnlyAVerticalTurnSteps) {
    show(CTL, "01/074");
    field->SetSelection(4, 4);
    // Hands the event straight to the field's handler. ProcessEvent() returns after the handling,
    // so the checks below need no waiting.
    auto send = [&](int rotation, wxMouseWheelAxis axis) {
        wxMouseEvent e(wxEVT_MOUSEWHEEL);
        e.SetEventObject(field);
        e.m_wheelRotation = rotation;
        // Rotation is measured against this delta: -120 / 120 is one step down, from 074 to 073.
        e.m_wheelDelta = 120;
        e.m_wheelAxis = axis;
        field->GetEventHandler()->ProcessEvent(e);
    };
    send(0, wxMOUSE_WHEEL_VERTICAL);
    send(120, wxMOUSE_WHEEL_HORIZONTAL);
    EXPECT_EQ(field->text(), "01/074" + P);
    // This turn counts, which shows that the two ignored events went down a path that does reach
    // the field.
    send(-120, wxMOUSE_WHEEL_VERTICAL);
    EXPECT_EQ(field->text(), "01/073" + P);
}

// --- keyboard -------------------------------------------------------------------------

TEST_F(FieldTest, TypingChangesNothing) {
    show(CTL, "01/074");
    wxUIActionSimulator sim;
    ASSERT_TRUE(pointAt(sim, field));
    ASSERT_TRUE(focus(field));
    field->SetSelection(3, 3);
    sim.Text("5a/");
    sim.Char(WXK_BACK);
    sim.Char(WXK_DELETE);
    sim.Char(' ');
    // The keys arrive in order: once Home has moved the cursor, the others were handled.
    sim.Char(WXK_HOME);
    ASSERT_TRUE(guitest::waitFor([&] { return selection() == std::make_pair(0L, 0L); }));
    EXPECT_EQ(field->text(), "01/074" + P);
    EXPECT_EQ(field->GetValue(), "01/074 ");
}

TEST_F(FieldTest, CursorKeysMoveOverTheInputPositions) {
    show(CTL, "12/074");
    wxUIActionSimulator sim;
    ASSERT_TRUE(pointAt(sim, field));
    ASSERT_TRUE(focus(field));
    field->SetSelection(0, 0);

    struct Step {
        int key;
        int modifiers;
        long from, to;
    };
    // Each row starts from the selection the row before it left, so rows cannot be moved or
    // dropped singly. The slash is crossed differently by direction: Right goes from 1 straight to
    // 3, but Left from 3 stops at 2.
    const std::vector<Step> walk = {
        {WXK_RIGHT, wxMOD_NONE, 1, 1},
        {WXK_RIGHT, wxMOD_NONE, 3, 3},   // over the slash
        {WXK_LEFT, wxMOD_NONE, 2, 2},    // just after the channel
        {WXK_LEFT, wxMOD_NONE, 1, 1},
        {WXK_LEFT, wxMOD_NONE, 0, 0},
        {WXK_LEFT, wxMOD_NONE, 0, 0},    // stays at the start
        {WXK_RIGHT, wxMOD_NONE, 1, 1},   // (Up and Down step the value instead)
        {WXK_END, wxMOD_NONE, 7, 7},     // not a mask key: the ordinary handling
        {WXK_RIGHT, wxMOD_NONE, 7, 7},   // the end of the text stays the end
        {WXK_LEFT, wxMOD_NONE, 6, 6},
        {WXK_LEFT, wxMOD_NONE, 5, 5},
        {WXK_HOME, wxMOD_NONE, 0, 0},
        {WXK_RIGHT, wxMOD_SHIFT, 0, 1},  // with Shift the ordinary selection
        {WXK_RIGHT, wxMOD_SHIFT, 0, 2},
    };
    for (size_t i = 0; i < walk.size(); ++i) {
        const Step& s = walk[i];
        const auto before = selection();
        sim.Char(s.key, s.modifiers);
        const auto expected = std::make_pair(s.from, s.to);
        // When the selection should stay, waitFor() would succeed at once, before the key is
        // handled. The pump gives a wrong move time to show.
        if (expected == before) guitest::pump(150);  // a key that must not move the cursor
        EXPECT_TRUE(guitest::waitFor([&] { return selection() == expected; }))
            << "step " << i << ": at " << selection().first << "-" << selection().second;
    }
    EXPECT_EQ(field->text(), "12/074" + P);
}

TEST_F(FieldTest, InsertTogglesTheInsertMode) {
    wxUIActionSimulator sim;
    ASSERT_TRUE(pointAt(sim, field));
    ASSERT_TRUE(focus(field));
    sim.Char(WXK_INSERT);
    EXPECT_TRUE(guitest::waitFor([&] { return !field->insertMode(); }));
    // Shift+Insert is a common paste shortcut; here it has to toggle the mode like the plain key.
    sim.Char(WXK_INSERT, wxMOD_SHIFT);
    EXPECT_TRUE(guitest::waitFor([&] { return field->insertMode(); }));
}

// Cut and paste would put text past the mask; a plain control shows that the
// clipboard path itself works here.
TEST_F(FieldTest, PasteIsRefusedWithAMaskOnly) {
    auto* plain = new wxMaskedTextCtrl(panel, wxID_ANY, "ab");
    panel->GetSizer()->Add(plain, 0, wxALL, 5);
    panel->Layout();
    ASSERT_TRUE(wxTheClipboard->Open());
    // The clipboard takes ownership of the data object, so it is not deleted here.
    wxTheClipboard->SetData(new wxTextDataObject("99/999"));
    wxTheClipboard->Close();

    wxUIActionSimulator sim;
    ASSERT_TRUE(pointAt(sim, plain));
    ASSERT_TRUE(focus(plain));
    plain->SetInsertionPointEnd();
    sim.Char('v', wxMOD_CONTROL);
    ASSERT_TRUE(guitest::waitFor([&] { return plain->GetValue() == "ab99/999"; })) << plain->GetValue();

    show(CTL, "01/074");
    ASSERT_TRUE(pointAt(sim, field));
    ASSERT_TRUE(focus(field));
    // With "074" selected, a paste would have something to replace and a cut something to remove.
    field->SetSelection(3, 6);
    sim.Char('v', wxMOD_CONTROL);
    sim.Char('x', wxMOD_CONTROL);
    sim.Char(WXK_HOME);
    ASSERT_TRUE(guitest::waitFor([&] { return selection() == std::make_pair(0L, 0L); }));
    // A paste may fetch the clipboard text asynchronously and change the field after the key
    // itself was handled, so Home having arrived is not enough.
    guitest::pump(200);
    EXPECT_EQ(field->text(), "01/074" + P);
    EXPECT_EQ(field->GetValue(), "01/074 ");
}

// The X primary selection is pasted with the middle button; the field is always
// as long as its mask allows, so nothing fits in.
TEST_F(FieldTest, MiddleClickPastesOnlyWithoutAMask) {
    auto* plain = new wxMaskedTextCtrl(panel, wxID_ANY, "ab");
    panel->GetSizer()->Add(plain, 0, wxALL, 5);
    panel->Layout();
    show(CTL, "01/074");
    ASSERT_TRUE(focus(other));
    other->SetSelection(-1, -1);  // "other" becomes the primary selection
    guitest::pump(50);

    wxUIActionSimulator sim;
    // At 90 percent of the width the click lies beyond "ab", so the pasted text goes to the end
    // and gives "abother".
    ASSERT_TRUE(pointAt(sim, plain, 90));
    sim.MouseClick(wxMOUSE_BTN_MIDDLE);
    ASSERT_TRUE(guitest::waitFor([&] { return plain->GetValue() == "abother"; })) << plain->GetValue();

    ASSERT_TRUE(pointAt(sim, field, 90));
    sim.MouseClick(wxMOUSE_BTN_MIDDLE);
    sim.MouseClick();  // an ordinary click after it shows that both arrived
    ASSERT_TRUE(guitest::waitFor([&] { return field->HasFocus(); }));
    guitest::pump(200);
    EXPECT_EQ(field->text(), "01/074" + P);
}

// --- mouse ------------------------------------------------------------------------------

TEST_F(FieldTest, ClickOnAnEmptyFieldPutsTheCursorOnTheFirstInput) {
    wxUIActionSimulator sim;
    // The focus starts elsewhere, so that the field having it afterwards is the work of the click.
    ASSERT_TRUE(focus(other));
    ASSERT_TRUE(pointAt(sim, field, 80));
    sim.MouseClick();
    EXPECT_TRUE(guitest::waitFor([&] { return field->HasFocus(); }));
    EXPECT_TRUE(guitest::waitFor([&] { return selection() == std::make_pair(0L, 0L); }));
}

TEST_F(FieldTest, ClickOnAFilledFieldIsAnOrdinaryClick) {
    show(CTL, "01/074");
    wxUIActionSimulator sim;
    ASSERT_TRUE(focus(other));
    ASSERT_TRUE(pointAt(sim, field, 90));  // beyond the text
    sim.MouseClick();
    EXPECT_TRUE(guitest::waitFor([&] { return field->HasFocus(); }));
    // Position 7 lies behind the trailing prompt: the cursor goes to the end of the whole text and
    // not to the end of "074".
    EXPECT_TRUE(guitest::waitFor([&] { return selection() == std::make_pair(7L, 7L); }))
        << selection().first << "-" << selection().second;
}

// --- the generic control ------------------------------------------------------------------

TEST_F(FieldTest, AutoAdvanceMovesTheFocusOnAtTheEnd) {
    // A panel of their own makes the second control the direct successor of the masked one when
    // the focus moves on.
    auto* box = new wxPanel(panel);
    auto* masked = new wxMaskedTextCtrl(box, wxID_ANY);
    auto* next = new wxTextCtrl(box, wxID_ANY, "next");
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(masked);
    sizer->Add(next);
    box->SetSizer(sizer);
    panel->GetSizer()->Add(box, 0, wxALL, 5);
    panel->Layout();
    masked->setPromptChar('_');
    masked->setMask("##:##");
    masked->setAutoAdvance(true);
    EXPECT_EQ(masked->GetValue(), "__:__");

    wxUIActionSimulator sim;
    ASSERT_TRUE(pointAt(sim, masked));
    ASSERT_TRUE(focus(masked));
    // "##:##" has positions 0 to 4. From 3 the first Right goes to 4, still inside the mask; the
    // second passes the last position and hands the focus on.
    masked->SetSelection(3, 3);
    sim.Char(WXK_RIGHT);
    // A focus that moves on too early also ends this wait, and the next line then reports it.
    EXPECT_TRUE(guitest::waitFor([&] { return masked->GetInsertionPoint() == 4 || next->HasFocus(); }));
    EXPECT_TRUE(masked->HasFocus());
    sim.Char(WXK_RIGHT);
    EXPECT_TRUE(guitest::waitFor([&] { return next->HasFocus(); }));
}

TEST_F(FieldTest, WithoutAMaskTheControlIsPlain) {
    auto* plain = new wxMaskedTextCtrl(panel, wxID_ANY);
    panel->GetSizer()->Add(plain, 0, wxALL, 5);
    panel->Layout();
    EXPECT_TRUE(plain->isEmpty());

    wxUIActionSimulator sim;
    ASSERT_TRUE(pointAt(sim, plain));
    ASSERT_TRUE(focus(plain));
    sim.Text("a1");
    // Puts the cursor between "a" and "1", so that Delete removes the "1".
    sim.Char(WXK_LEFT);
    sim.Char(WXK_DELETE);
    EXPECT_TRUE(guitest::waitFor([&] { return plain->GetValue() == "a"; })) << plain->GetValue();
    EXPECT_EQ(plain->getInputData(), "a");
    EXPECT_FALSE(plain->isEmpty());
    // Nothing is selected, and still the whole text goes. With a mask, Clear() deletes the
    // selected input only.
    plain->Clear();
    EXPECT_EQ(plain->GetValue(), "");
}

TEST_F(FieldTest, SetInputDataShowsAndReportsSkippedCharacters) {
    auto* masked = new wxMaskedTextCtrl(panel, wxID_ANY);
    masked->setPromptChar('_');
    masked->setMask(">>-#");
    EXPECT_EQ(masked->GetValue(), "__-_");
    // True because each of the three characters found a position: the letters are stored in upper
    // case and the '1' goes behind the literal '-'.
    EXPECT_TRUE(masked->setInputData("ab1"));
    EXPECT_EQ(masked->GetValue(), "AB-1");
    // The '?' is skipped and the text runs out: the second position keeps its B.
    EXPECT_FALSE(masked->setInputData("c?"));
    EXPECT_EQ(masked->GetValue(), "CB-_");
    // The literal is left out but an open position still counts, so three input positions give
    // three characters. The last one has lost its '1' and is a prompt again.
    EXPECT_EQ(masked->getInputData(), "CB_");
    masked->setSeparators(tonarix::MaskSeparators{',', '.', '.', '-'});
    EXPECT_EQ(masked->GetValue(), "CB-_");  // '-' is a plain literal, not a separator
}
