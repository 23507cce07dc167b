// Assigning by drag and drop in the real main window: entries dragged from the data
// list with the pointer onto the instrument's picture, the highlight on the way,
// what lands in the value fields and records, the enabling rules, the layers and
// the Default button.
#include "app_gui_test_util.h"
#include "editor_window_fixture.h"

#include <wx/button.h>
#include <wx/choicdlg.h>
#include <wx/combobox.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/statbmp.h>

#include <memory>
#include <string>
#include <vector>

#include "app/picture_rules.h"
#include "app/picture_table.h"
#include "app/assignment_panel_ui.h"
#include "app/change_guard_ui.h"
#include "app/command_row_ui.h"
#include "app/library_panel_ui.h"
#include "app/picture_panel_ui.h"
#include "app/tonarix_ui.h"
#include "model/change_tracker.h"
#include "app/unsaved_changes.h"
#include "widgets/mylist_ui.h"
#include "images/images_ui.h"
#include "model/controls.h"
#include "model/change_tracker.h"
#include "model/setting_editor.h"
#include "support/temp_dir.h"
#include "widgets/my_text_ctrl_ui.h"
#include "widgets/theme_colours_ui.h"

using namespace tonarix;
using apptest::shown;
using guitest::click;

namespace {

// Picture indexes used below.
constexpr int BC = 0, K1 = 1, K4 = 4, S1 = 9, RTZ = 18, F1 = 24, F2 = 25, F4 = 27, PITCH_BEND = 30,
              PEDAL_A = 32;

bool samePixels(const wxBitmap& a, const wxBitmap& b) {
    if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize()) return false;
    const wxImage ia = a.ConvertToImage(), ib = b.ConvertToImage();
    const size_t n = static_cast<size_t>(ia.GetWidth()) * static_cast<size_t>(ia.GetHeight()) * 3;
    return std::equal(ia.GetData(), ia.GetData() + n, ib.GetData());
}

// What the Default button's choice dialog showed, and the answer to give.
struct ChoiceSeen {
    bool shown = false;
    wxWindow* parent = nullptr;
    wxString title;
    wxString message;
    std::vector<wxString> choices;
    int initialSelection = -1;
};

void collectTexts(wxWindow* w, wxString& message, std::vector<wxString>& choices) {
    for (wxWindow* child : w->GetChildren()) {
        if (auto* text = dynamic_cast<wxStaticText*>(child)) {
            if (!message.empty()) message += "\n";
            message += text->GetLabel();
        }
        if (auto* list = dynamic_cast<wxListBox*>(child))
            for (unsigned i = 0; i < list->GetCount(); ++i) choices.push_back(list->GetString(i));
        collectTexts(child, message, choices);
    }
}

class ExpectLayerChoice : public wxExpectModalBase<wxSingleChoiceDialog, ExpectLayerChoice> {
public:
    // answer: the index to pick, or -1 to cancel
    ExpectLayerChoice(ChoiceSeen* seen, int answer) : seen_(seen), answer_(answer) {}

protected:
    int OnInvoked(wxSingleChoiceDialog* dlg) const override {
        seen_->shown = true;
        seen_->parent = dlg->GetParent();
        seen_->title = dlg->GetTitle();
        seen_->initialSelection = dlg->GetSelection();
        collectTexts(dlg, seen_->message, seen_->choices);
        if (answer_ < 0) return wxID_CANCEL;
        dlg->SetSelection(answer_);
        return wxID_OK;
    }

private:
    ChoiceSeen* seen_;
    int answer_;
};

class Assign : public apptest::EditorWindowTest {
protected:
    void SetUp() override {
        // Every motion the window receives, in its client coordinates, so that a
        // test knows when the pointer has arrived.
        openWindow([this](Tonarix& w) {
            w.Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
                lastMotion = e.GetPosition();
                e.Skip();
            });
        });
    }

    void TearDown() override {
        if (sim) sim->MouseUp();
        apptest::EditorWindowTest::TearDown();
    }

    bool showsImage(int pictureIndex, bool highlight) const {
        const PictureInfo& info = pictureInfo(pictureIndex);
        const wxBitmap expected =
            GetBitmapResource(wxString::FromAscii(highlight ? info.highlightImage : info.normalImage));
        return samePixels(window->picturePanel().pictureControl(static_cast<std::size_t>(pictureIndex))->GetBitmap(), expected);
    }

    // Scrolls the data list to the entry and returns the screen point of its middle.
    wxPoint rowOnScreen(int position) {
        Mylist* list = window->assignmentPanel().dataList();
        list->SetFirstItem(position);
        // The list scrolls when it next lays itself out; find the row after that.
        guitest::pump(200);
        wxPoint found(-1, -1);
        EXPECT_TRUE(guitest::waitFor([&] {
            const wxSize size = list->GetClientSize();
            int first = -1, last = -1;
            for (int y = 0; y < size.y; ++y)
                if (list->HitTest(wxPoint(30, y)) == position) {
                    if (first < 0) first = y;
                    last = y;
                }
            if (first < 0) return false;
            found = list->ClientToScreen(wxPoint(30, (first + last) / 2));
            return true;
        })) << "entry " << position << " not visible";
        return found;
    }

    void moveTo(const wxPoint& screen) {
        sim->MouseMove(screen);
        const wxPoint client = window->ScreenToClient(screen);
        guitest::waitFor([&] { return lastMotion == client; }, 1000);
    }

    // Where no picture lies: the window's own background at its top-left.
    wxPoint missOnScreen() const { return window->ClientToScreen(wxPoint(2, 2)); }

    wxPoint pictureOnScreen(int pictureIndex) const {
        const wxRect r = window->picturePanel().pictureControl(static_cast<std::size_t>(pictureIndex))->GetScreenRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }

    void showPage(int page) {
        window->picturePanel().book()->SetSelection(static_cast<size_t>(page));
        guitest::pump(50);
    }

    // Presses on the entry and moves a little, as one gesture whether or not the entry
    // was selected: the list starts the drag and the window takes the pointer.
    void startDrag(int position) {
        const wxPoint row = rowOnScreen(position);
        sim->MouseMove(row);
        guitest::pump(30);
        sim->MouseDown();
        ASSERT_TRUE(guitest::waitFor([&] { return window->assignmentPanel().dataList()->dragArmed(); }));
        sim->MouseMove(row + wxPoint(6, 3));
        ASSERT_TRUE(guitest::waitFor([&] { return window->assignmentPanel().dataList()->dragActive() && window->HasCapture(); }));
        EXPECT_TRUE(PictureState::pictureCaptured);
        EXPECT_EQ(window->assignmentPanel().dataList()->GetSelection(), position) << "the drag carries the pressed entry";
    }

    // Whether the list shows its first entry at the top, all of it: entry 0 is as tall
    // on screen as entry 1.
    bool firstEntryShownWhole() const {
        Mylist* list = window->assignmentPanel().dataList();
        if (list->HitTest(wxPoint(30, 0)) != 0) return false;
        int y = 0;
        while (y < 200 && list->HitTest(wxPoint(30, y)) == 0) ++y;
        const int firstEnd = y;
        while (y < 200 && list->HitTest(wxPoint(30, y)) == 1) ++y;
        return firstEnd >= (y - firstEnd) - 1;
    }

    void releaseHere() {
        sim->MouseUp();
        ASSERT_TRUE(guitest::waitFor([&] { return !window->HasCapture() && !window->picturePanel().dragState().dropPending; }));
        guitest::pump(30);
    }

    // A whole drag of the entry onto a picture, passing over the background first.
    void drop(int position, int pictureIndex) {
        showPage(pictureInfo(pictureIndex).page);
        startDrag(position);
        moveTo(missOnScreen());
        moveTo(pictureOnScreen(pictureIndex));
        EXPECT_TRUE(guitest::waitFor([&] { return window->picturePanel().dragState().highlightedIndex == pictureIndex; }))
            << "picture " << pictureIndex << " was not highlighted";
        releaseHere();
    }

    void chooseDataType(int type) {
        click(*sim, window->assignmentPanel().dataTypeRadio(type - 1));
        ASSERT_TRUE(guitest::waitFor([&] { return window->assignmentPanel().dataType() == type; }));
        guitest::pump(600);  // the next click elsewhere must not pair with this one
    }

    std::vector<std::string> allTexts() const {
        std::vector<std::string> t;
        for (auto* f : window->assignmentPanel().valueFields()) t.push_back(shown(f));
        return t;
    }
    DeviceSetting workingSetting() const { return window->settingEditor().workingSetting(); }

    wxPoint lastMotion{-1, -1};
};

}  // namespace

TEST_F(Assign, HitRectanglesAreWhereThePicturesAreOnEveryPage) {
    // Taken when a drag starts, from whichever page is on show.
    showPage(PAGE_OTHER);
    startDrag(7);
    for (int page = 0; page < PICTURE_PAGE_COUNT; ++page) {
        showPage(page);
        for (int i = 0; i < CONTROL_COUNT; ++i) {
            if (pictureInfo(i).page != page) continue;
            wxStaticBitmap* bitmap = window->picturePanel().pictureControl(static_cast<std::size_t>(i));
            ASSERT_NE(bitmap, nullptr);
            const wxRect onScreen = bitmap->GetScreenRect();
            const wxPoint inWindow = window->ScreenToClient(onScreen.GetPosition());
            const HitRect& r = window->picturePanel().dragState().hitRects[static_cast<std::size_t>(i)];
            EXPECT_EQ(wxRect(r.left, r.top, r.width, r.height), wxRect(inWindow, onScreen.GetSize()))
                << "picture " << i << " on page " << page;
        }
    }
    EXPECT_EQ(window->picturePanel().dragState().highlightedIndex, HIGHLIGHT_NONE);
    EXPECT_FALSE(window->picturePanel().dragState().highlightShown);
    moveTo(missOnScreen());
    releaseHere();
}

TEST_F(Assign, RoadOfOneAssignmentFromListToRecordAndBackThroughALayerSwitch) {
    window->assignmentPanel().channelBox()->SetSelection(2);
    ASSERT_EQ(window->assignmentPanel().channelBox()->GetStringSelection(), "03");
    const auto textsBefore = allTexts();

    showPage(PAGE_KNOB_SLIDER);
    startDrag(7);
    EXPECT_EQ(window->assignmentPanel().dataList()->GetStringSelection(), "007 Channel Volume");
    moveTo(missOnScreen());
    moveTo(pictureOnScreen(K4));
    ASSERT_TRUE(guitest::waitFor([&] { return window->picturePanel().dragState().highlightedIndex == K4; }));
    EXPECT_TRUE(window->picturePanel().dragState().highlightShown);
    EXPECT_TRUE(showsImage(K4, true));
    EXPECT_TRUE(showsImage(K1, false));
    // Nothing is assigned before the release.
    EXPECT_EQ(allTexts(), textsBefore);

    releaseHere();
    EXPECT_FALSE(PictureState::pictureCaptured);
    EXPECT_FALSE(window->assignmentPanel().dataList()->dragActive());
    MyTextCtrl* k4 = fieldOf(K4);
    EXPECT_EQ(shown(k4), "03/007");
    EXPECT_EQ(k4->mode(), MODE_CONTROLLER);
    EXPECT_EQ(k4->GetForegroundColour(), wxColour(0, 125, 26));
    EXPECT_EQ(shownNumber(K4), "007");
    EXPECT_TRUE(showsImage(K4, false));
    EXPECT_FALSE(window->picturePanel().dragState().highlightShown);
    EXPECT_EQ(window->picturePanel().dragState().dropIndex, 0);
    EXPECT_FALSE(window->picturePanel().dragState().dropReady);
    // Only K4 changed.
    auto expected = textsBefore;
    expected[static_cast<std::size_t>(controlForPictureIndex(K4))] = "03/007";
    EXPECT_EQ(allTexts(), expected);

    // Layer 2 shows its own values; back on layer 1 the drop is still there and
    // has been stored in the working copy.
    guitest::pump(600);
    click(*sim, window->assignmentPanel().layerRadio(1));
    ASSERT_TRUE(guitest::waitFor([&] { return window->settingEditor().currentLayer() == 2; }));
    EXPECT_EQ(shown(fieldOf(K4)), "04/010");
    EXPECT_EQ(shown(fieldOf(K1)), "01/010");
    guitest::pump(600);
    click(*sim, window->assignmentPanel().layerRadio(0));
    ASSERT_TRUE(guitest::waitFor([&] { return window->settingEditor().currentLayer() == 1; }));
    EXPECT_EQ(allTexts(), expected);
    const Assignment& stored = window->settingEditor().setting().at(controlForPictureIndex(K4), 1);
    EXPECT_EQ(stored.channel, 3);
    EXPECT_EQ(stored.number, 7);
}

TEST_F(Assign, DropsOfFunctionsNotesAndPrograms) {
    struct Case {
        const char* name;
        int dataType;
        int position;
        int channelIndex;
        int target;
        const char* text;
        int mode;
        wxColour colour;
        const char* record;
    } cases[] = {
        {"FunctionOnPitchBendHasNoChannel", MODE_CONTROLLER, 7, 2, PITCH_BEND, "--/007", MODE_CONTROLLER,
         wxColour(0, 125, 26), "007"},
        {"MasterVolumeOnS1HasNoChannel", MODE_CONTROLLER, 147, 4, S1, "--/147", MODE_CONTROLLER,
         wxColour(0, 125, 26), "147"},
        {"SwitchFunctionOnPedal", MODE_CONTROLLER, 150, 4, PEDAL_A, "--/150", MODE_CONTROLLER,
         wxColour(0, 125, 26), "150"},
        {"FunctionOnBreathKeepsTheChannel", MODE_CONTROLLER, 2, 15, BC, "16/002", MODE_CONTROLLER,
         wxColour(0, 125, 26), "002"},
        {"NoteOnF2", MODE_NOTE, 60, 0, F2, "01/C3", MODE_NOTE, *wxRED, "060"},
        {"ProgramOnF4", MODE_PROGRAM, 0, 0, F4, "01/001", MODE_PROGRAM, *wxBLUE, "001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (window->assignmentPanel().dataType() != c.dataType) chooseDataType(c.dataType);
        if (c.dataType != MODE_CONTROLLER) {
            EXPECT_EQ(window->picturePanel().book()->GetSelection(), PAGE_TRANSPORT_BUTTON);
        }
        window->assignmentPanel().channelBox()->SetSelection(c.channelIndex);
        drop(c.position, c.target);
        MyTextCtrl* field = fieldOf(c.target);
        EXPECT_EQ(shown(field), c.text);
        EXPECT_EQ(field->mode(), c.mode);
        // The data type's colour, or its shade that reads on the theme's field background.
        EXPECT_EQ(field->GetForegroundColour(), readableOn(c.colour, field->GetBackgroundColour()));
        EXPECT_EQ(shownNumber(c.target), c.record);
        if (c.mode == MODE_NOTE) {
            EXPECT_EQ(field->noteNumber(), 60);
        }
        EXPECT_TRUE(showsImage(c.target, false));
        guitest::pump(600);
    }
    // The note and the program reach the working copy as a note and a program.
    guitest::pump(600);
    click(*sim, window->assignmentPanel().layerRadio(1));
    ASSERT_TRUE(guitest::waitFor([&] { return window->settingEditor().currentLayer() == 2; }));
    const DeviceSetting& s = window->settingEditor().setting();
    EXPECT_EQ(s.at(controlForPictureIndex(F2), 1).kind, KIND_NOTE);
    EXPECT_EQ(s.at(controlForPictureIndex(F2), 1).number, 60);
    EXPECT_EQ(s.at(controlForPictureIndex(F4), 1).kind, KIND_PROGRAM);
    EXPECT_EQ(s.at(controlForPictureIndex(F4), 1).number, 1);
}

TEST_F(Assign, WhatEachPictureAcceptsAndHighlights) {
    struct Case {
        const char* name;
        int dataType;
        int position;
        std::vector<int> accepted;
    };
    std::vector<int> continuous = {0};
    for (int i = 1; i <= 17; ++i) continuous.push_back(i);
    continuous.insert(continuous.end(), {30, 31, 34});
    std::vector<int> switches;
    for (int i = 18; i <= 29; ++i) switches.push_back(i);
    switches.insert(switches.end(), {32, 33});
    std::vector<int> all;
    for (int i = 0; i < CONTROL_COUNT; ++i) all.push_back(i);
    const std::vector<int> fButtons = {24, 25, 26, 27, 28, 29};
    const Case cases[] = {
        {"ContinuousFunction", MODE_CONTROLLER, 147, continuous},
        {"SwitchFunction", MODE_CONTROLLER, 150, switches},
        {"MixedFunction", MODE_CONTROLLER, 7, all},
        {"Note", MODE_NOTE, 60, fButtons},
        {"Program", MODE_PROGRAM, 0, fButtons},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (window->assignmentPanel().dataType() != c.dataType) chooseDataType(c.dataType);
        const auto textsBefore = allTexts();
        const auto settingBefore = workingSetting();
        showPage(PAGE_KNOB_SLIDER);
        startDrag(c.position);
        int rejected = -1;
        for (int page = 0; page < PICTURE_PAGE_COUNT; ++page) {
            showPage(page);
            // The whole table of what each picture takes is the core's test
            // (PictureRules.WhatEachPictureTakes); on screen a sample of each page: its
            // first and last picture that takes the entry and its first that does not.
            std::vector<int> taking, refusing;
            for (int i = 0; i < CONTROL_COUNT; ++i)
                if (pictureInfo(i).page == page)
                    (std::find(c.accepted.begin(), c.accepted.end(), i) != c.accepted.end() ? taking : refusing)
                        .push_back(i);
            std::vector<int> sample;
            if (!taking.empty()) sample.push_back(taking.front());
            if (taking.size() > 1) sample.push_back(taking.back());
            if (!refusing.empty()) sample.push_back(refusing.front());
            for (const int i : sample) {
                moveTo(missOnScreen());
                moveTo(pictureOnScreen(i));
                const bool accepts = std::find(c.accepted.begin(), c.accepted.end(), i) != c.accepted.end();
                EXPECT_EQ(window->picturePanel().dragState().hoverIndex, accepts ? i : HIT_NONE) << "picture " << i;
                EXPECT_EQ(window->picturePanel().dragState().highlightShown, accepts) << "picture " << i;
                EXPECT_TRUE(showsImage(i, accepts)) << "picture " << i;
                if (!accepts) rejected = i;
            }
        }
        // Letting go over a picture that does not take the entry (or over the
        // background, when every picture takes it) assigns nothing.
        moveTo(missOnScreen());
        if (rejected >= 0) {
            showPage(pictureInfo(rejected).page);
            moveTo(pictureOnScreen(rejected));
        }
        releaseHere();
        EXPECT_EQ(allTexts(), textsBefore);
        EXPECT_EQ(workingSetting(), settingBefore);
        guitest::pump(600);
    }
}

TEST_F(Assign, ReleaseOutsideEveryPictureAndAPlainClickAssignNothing) {
    const auto textsBefore = allTexts();
    const auto settingBefore = workingSetting();
    showPage(PAGE_KNOB_SLIDER);
    startDrag(7);
    moveTo(missOnScreen());
    moveTo(pictureOnScreen(K4));
    ASSERT_TRUE(guitest::waitFor([&] { return window->picturePanel().dragState().highlightedIndex == K4; }));
    moveTo(missOnScreen());
    EXPECT_TRUE(guitest::waitFor([&] { return !window->picturePanel().dragState().highlightShown; }));
    releaseHere();
    EXPECT_FALSE(PictureState::pictureCaptured);
    EXPECT_FALSE(window->assignmentPanel().dataList()->dragActive());
    EXPECT_TRUE(showsImage(K4, false));
    EXPECT_EQ(allTexts(), textsBefore);
    EXPECT_EQ(workingSetting(), settingBefore);

    // The picture is only a drop target: clicking it selects nothing and assigns nothing.
    guitest::pump(600);
    sim->MouseMove(pictureOnScreen(K1));
    guitest::pump(30);
    sim->MouseClick();
    guitest::pump(200);
    EXPECT_FALSE(window->HasCapture());
    EXPECT_TRUE(showsImage(K1, false));
    EXPECT_EQ(allTexts(), textsBefore);
    EXPECT_EQ(workingSetting(), settingBefore);
}

// Swallows the main window's motion events while it lives: the X server does not
// always deliver the last motion before a release.
class LostMotions : public wxEventFilter {
public:
    explicit LostMotions(wxWindow* window) : window_(window) { wxEvtHandler::AddFilter(this); }
    ~LostMotions() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override {
        return event.GetEventType() == wxEVT_MOTION && event.GetEventObject() == window_ ? Event_Ignore
                                                                                       : Event_Skip;
    }

private:
    wxWindow* window_;
};

TEST_F(Assign, TheReleasePositionDecidesWhenTheLastMotionsAreLost) {
    struct Case {
        const char* name;
        int entry;
        bool lastSeenOverPicture;
        bool releasedOverPicture;
    } cases[] = {
        {"ReleasedOverAPictureNoMotionSeenThere", 10, false, true},
        {"ReleasedBesideAPictureLastSeenOverIt", 11, true, false},
    };
    showPage(PAGE_KNOB_SLIDER);
    ASSERT_NE(shownNumber(K4), "010");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto settingBefore = workingSetting();
        const auto textsBefore = allTexts();
        startDrag(c.entry);
        moveTo(missOnScreen());
        if (c.lastSeenOverPicture) {
            moveTo(pictureOnScreen(K4));
            ASSERT_TRUE(guitest::waitFor([&] { return window->picturePanel().dragState().highlightedIndex == K4; }));
        }
        {
            LostMotions lost(window);
            sim->MouseMove(c.releasedOverPicture ? pictureOnScreen(K4) : missOnScreen());
            guitest::pump(100);
            releaseHere();
        }
        EXPECT_FALSE(window->assignmentPanel().dataList()->dragActive());
        EXPECT_TRUE(showsImage(K4, false));
        if (c.releasedOverPicture) {
            EXPECT_EQ(shownNumber(K4), "010");
            EXPECT_NE(allTexts(), textsBefore);
        } else {
            EXPECT_EQ(workingSetting(), settingBefore);
            EXPECT_EQ(allTexts(), textsBefore);
        }
        guitest::pump(600);
    }
}

TEST_F(Assign, ReleaseRightAfterTheDragStartsGivesThePointerBack) {
    // The window takes the pointer when the drag starts; a release over the list
    // before any further movement still ends the drag there.
    const auto textsBefore = allTexts();
    startDrag(7);
    releaseHere();
    EXPECT_FALSE(PictureState::pictureCaptured);
    EXPECT_FALSE(window->assignmentPanel().dataList()->dragActive());
    EXPECT_EQ(allTexts(), textsBefore);
    // The list still selects on a later click.
    guitest::pump(600);
    sim->MouseMove(rowOnScreen(9));
    guitest::pump(30);
    sim->MouseClick();
    EXPECT_TRUE(guitest::waitFor([&] { return window->assignmentPanel().dataList()->GetSelection() == 9; }));
    EXPECT_FALSE(window->HasCapture());
}

TEST_F(Assign, EnablingRulesFollowTheSelectedEntryAndTheDataType) {
    auto enabled = [&](int control) { return window->assignmentPanel().valueField(static_cast<std::size_t>(control))->IsEnabled(); };
    auto isSwitch = [](int control) {
        const int p = pictureIndexForControl(control);
        return (p >= 18 && p <= 29) || p == 32 || p == 33;
    };
    struct Case {
        int position;
        bool channel;
        bool switches;
        bool continuous;
    } cases[] = {
        {150, false, true, false},  // "150 GM ON": the continuous fields grey
        {146, true, false, true},   // "146 Channel Pressure": the switch fields grey
        {100, true, true, true},    // "100 RPN LSB": everything enabled
        {155, false, true, false},  // "155 Start ": no channel
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        const wxPoint row = rowOnScreen(c.position);
        sim->MouseMove(row);
        guitest::pump(30);
        sim->MouseClick();
        ASSERT_TRUE(guitest::waitFor([&] {
            if (window->assignmentPanel().dataList()->GetSelection() != c.position) return false;
            if (window->assignmentPanel().channelBox()->IsEnabled() != c.channel) return false;
            for (int k = 0; k < CONTROL_COUNT; ++k)
                if (enabled(k) != (isSwitch(k) ? c.switches : c.continuous)) return false;
            return true;
        }));
        guitest::pump(600);
    }

    // With "146 Channel Pressure" the F-button fields are grey; notes and programs
    // go only to them, so choosing Note enables them and greys all others.
    const wxPoint row146 = rowOnScreen(146);
    sim->MouseMove(row146);
    guitest::pump(30);
    sim->MouseClick();
    ASSERT_TRUE(guitest::waitFor([&] { return !enabled(FIRST_BUTTON); }));
    guitest::pump(600);
    for (int type : {MODE_NOTE, MODE_PROGRAM}) {
        SCOPED_TRACE(type);
        showPage(PAGE_KNOB_SLIDER);
        chooseDataType(type);
        EXPECT_EQ(window->picturePanel().book()->GetSelection(), PAGE_TRANSPORT_BUTTON);
        EXPECT_EQ(window->assignmentPanel().dataList()->GetSelection(), wxNOT_FOUND);
        EXPECT_EQ(window->assignmentPanel().dataList()->GetCount(), 128u);
        EXPECT_EQ(window->assignmentPanel().dataList()->GetForegroundColour(),
                  readableOn(type == MODE_NOTE ? *wxRED : *wxBLUE, window->assignmentPanel().dataList()->GetBackgroundColour()));
        for (int k = 0; k < CONTROL_COUNT; ++k) EXPECT_EQ(enabled(k), isButton(k)) << k;
    }
    // A note keeps the fields as they are and gives the channel back.
    window->assignmentPanel().channelBox()->Disable();
    const wxPoint row5 = rowOnScreen(5);
    sim->MouseMove(row5);
    guitest::pump(30);
    sim->MouseClick();
    EXPECT_TRUE(guitest::waitFor([&] { return window->assignmentPanel().channelBox()->IsEnabled(); }));
    for (int k = 0; k < CONTROL_COUNT; ++k) EXPECT_EQ(enabled(k), isButton(k)) << k;
    guitest::pump(600);

    // Back to functions: everything enabled until a function is picked.
    chooseDataType(MODE_CONTROLLER);
    EXPECT_EQ(window->assignmentPanel().dataList()->GetCount(), 173u);
    EXPECT_EQ(window->assignmentPanel().dataList()->GetForegroundColour(),
              readableOn(wxColour(0, 125, 26), window->assignmentPanel().dataList()->GetBackgroundColour()));
    for (int k = 0; k < CONTROL_COUNT; ++k) EXPECT_TRUE(enabled(k)) << k;
}

// The first drag after start-up and after a data-type switch does what it shows: the
// press on an entry chooses it and starts the drag in the same gesture.
TEST_F(Assign, OneGestureChoosesAndDragsAnEntry) {
    window->assignmentPanel().channelBox()->SetSelection(0);
    window->assignmentPanel().dataList()->SetSelection(wxNOT_FOUND);
    drop(7, K4);
    EXPECT_EQ(shown(fieldOf(K4)), "01/007");

    guitest::pump(600);
    chooseDataType(MODE_NOTE);
    ASSERT_EQ(window->assignmentPanel().dataList()->GetSelection(), wxNOT_FOUND);
    drop(60, F2);
    EXPECT_EQ(shown(fieldOf(F2)), "01/C3");
}

// A list refilled for another data type starts at its first entry, wherever the user
// had scrolled the previous one.
TEST_F(Assign, RefilledDataListShowsItsFirstEntry) {
    for (int type : {MODE_NOTE, MODE_PROGRAM, MODE_CONTROLLER}) {
        SCOPED_TRACE(type);
        // The wheel scrolls by pixels, not by whole entries.
        sim->MouseMove(rowOnScreen(5));
        guitest::pump(100);
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(guitest::wheel(-1));
        ASSERT_TRUE(guitest::waitFor([&] { return !firstEntryShownWhole(); }));
        chooseDataType(type);
        EXPECT_TRUE(guitest::waitFor([&] { return firstEntryShownWhole(); }));
    }
}

// A function without a channel greys the channel box; notes and programs need one, so
// the next data type gives it back at once, before any entry is chosen.
TEST_F(Assign, ChannelBoxFollowsTheDataTypeOnceTheListIsRefilled) {
    for (int type : {MODE_NOTE, MODE_PROGRAM, MODE_CONTROLLER}) {
        SCOPED_TRACE(type);
        const wxPoint row155 = rowOnScreen(155);
        sim->MouseMove(row155);
        guitest::pump(30);
        sim->MouseClick();
        ASSERT_TRUE(guitest::waitFor([&] { return !window->assignmentPanel().channelBox()->IsEnabled(); })) << "\"155 Start \" has no channel";
        guitest::pump(600);
        chooseDataType(type);
        EXPECT_EQ(window->assignmentPanel().dataList()->GetSelection(), wxNOT_FOUND);
        EXPECT_TRUE(guitest::waitFor([&] { return window->assignmentPanel().channelBox()->IsEnabled(); }));
        if (type != MODE_CONTROLLER) {
            chooseDataType(MODE_CONTROLLER);
        }
    }
}

TEST_F(Assign, DefaultForOneLayerKeepsTransportAndOthers) {
    const int pitchBend = controlForPictureIndex(PITCH_BEND);
    const int rtz = controlForPictureIndex(RTZ);
    // Edits of a wheel and a transport button, taken in by the switch to layer 2;
    // then an edit on layer 2 and a picture left highlighted.
    ASSERT_TRUE(window->settingEditor().assign(pitchBend, KIND_CONTROLLER, CHANNEL_NONE, 1));
    ASSERT_TRUE(window->settingEditor().assign(rtz, KIND_CONTROLLER, 5, 20));
    click(*sim, window->assignmentPanel().layerRadio(1));
    ASSERT_TRUE(guitest::waitFor([&] { return window->settingEditor().currentLayer() == 2; }));
    ASSERT_TRUE(window->settingEditor().assign(0, KIND_CONTROLLER, 12, 99));
    window->picturePanel().pictureControl(K4)->SetBitmap(GetBitmapResource("K-B1.gif"));
    guitest::pump(600);

    ChoiceSeen seen;
    wxTEST_DIALOG(
        {
            click(*sim, window->FindWindow(ID_DEFAULT));
            EXPECT_TRUE(guitest::waitFor([&] { return seen.shown; }));
        },
        ExpectLayerChoice(&seen, 1));
    EXPECT_EQ(seen.parent, window);
    EXPECT_EQ(seen.title, "Tonarix");
    EXPECT_EQ(seen.message, "Please select a  value \nwhich you want reset the setting to default?");
    EXPECT_EQ(seen.choices, (std::vector<wxString>{"Layer1(Default) ", "Layer2(A) ", "Layer3(B) ", "All layer "}));
    EXPECT_EQ(seen.initialSelection, 1);

    EXPECT_EQ(window->settingEditor().currentLayer(), 2);
    EXPECT_TRUE(window->assignmentPanel().layerRadio(1)->GetValue());
    for (int k = 0; k < KNOB_COUNT; ++k) EXPECT_EQ(shown(window->assignmentPanel().valueField(FIRST_KNOB + k)), "02/010") << k;
    EXPECT_EQ(shown(window->assignmentPanel().valueField(FIRST_BUTTON)), "02/050");
    EXPECT_EQ(shown(window->assignmentPanel().valueField(FIRST_SLIDER)), "01/147");
    EXPECT_EQ(shown(window->assignmentPanel().valueField(FIRST_SLIDER + 1)), "01/007");
    EXPECT_EQ(shown(window->assignmentPanel().valueField(pitchBend)), "--/001");
    EXPECT_EQ(shown(window->assignmentPanel().valueField(rtz)), "05/020");
    EXPECT_TRUE(showsImage(K4, false));

    // Cancel changes nothing.
    const auto texts = allTexts();
    guitest::pump(600);
    seen = ChoiceSeen{};
    wxTEST_DIALOG(
        {
            click(*sim, window->FindWindow(ID_DEFAULT));
            EXPECT_TRUE(guitest::waitFor([&] { return seen.shown; }));
        },
        ExpectLayerChoice(&seen, -1));
    EXPECT_EQ(allTexts(), texts);
    EXPECT_EQ(window->settingEditor().currentLayer(), 2);
}

TEST_F(Assign, DefaultForAllLayersEndsOnLayerThreeWithTheStartUpValues) {
    const int pitchBend = controlForPictureIndex(PITCH_BEND);
    ASSERT_TRUE(window->settingEditor().assign(pitchBend, KIND_CONTROLLER, CHANNEL_NONE, 1));
    ASSERT_TRUE(window->settingEditor().assign(0, KIND_CONTROLLER, 12, 99));

    // The edits above are unsaved changes: all layers ask before they go.
    ChoiceSeen seen;
    wxTEST_DIALOG(
        {
            click(*sim, window->FindWindow(ID_DEFAULT));
            EXPECT_TRUE(guitest::waitFor([&] { return seen.shown; }));
        },
        ExpectLayerChoice(&seen, 3),
        guitest::ExpectBox(unsavedChangesQuestion("untitled", LosingChanges::DefaultAll), "Tonarix", wxID_NO));
    EXPECT_EQ(seen.initialSelection, 0);
    EXPECT_EQ(window->settingEditor().currentLayer(), 3);
    EXPECT_TRUE(window->assignmentPanel().layerRadio(2)->GetValue());
    EXPECT_FALSE(window->assignmentPanel().layerRadio(0)->GetValue());
    EXPECT_EQ(shown(window->assignmentPanel().valueField(FIRST_KNOB)), "09/010");
    EXPECT_EQ(shown(window->assignmentPanel().valueField(FIRST_KNOB + 7)), "16/010");
    EXPECT_EQ(shown(window->assignmentPanel().valueField(FIRST_SLIDER)), "--/147");
    EXPECT_EQ(shown(window->assignmentPanel().valueField(pitchBend)), "01/172");
    EXPECT_EQ(shown(window->assignmentPanel().valueField(controlForPictureIndex(RTZ))), "01/115");
    EXPECT_EQ(shown(window->assignmentPanel().valueField(FIRST_OTHER + OTHER_TOUCH)), "--/173");

    // Layer 1 holds its start-up values again.
    guitest::pump(600);
    click(*sim, window->assignmentPanel().layerRadio(0));
    ASSERT_TRUE(guitest::waitFor([&] { return window->settingEditor().currentLayer() == 1; }));
    EXPECT_EQ(shown(window->assignmentPanel().valueField(FIRST_KNOB)), "01/074");
    EXPECT_EQ(shown(window->assignmentPanel().valueField(FIRST_BUTTON)), "01/001");
    EXPECT_EQ(window->assignmentPanel().valueField(FIRST_BUTTON)->mode(), MODE_PROGRAM);
}

TEST_F(Assign, WheelChangeSurvivesALayerSwitch) {
    // K3 is read-only and still steps with the wheel.
    const int k3 = FIRST_KNOB + 2;
    MyTextCtrl* field = window->assignmentPanel().valueField(k3);
    ASSERT_EQ(shown(field), "01/073");
    field->SetSelection(4, 4);
    sim->MouseMove(field->GetScreenRect().GetPosition() + wxPoint(30, 10));
    guitest::pump(50);
    ASSERT_TRUE(guitest::wheel(1));
    ASSERT_TRUE(guitest::waitFor([&] { return shown(field) == "01/074"; })) << shown(field);
    ASSERT_TRUE(guitest::wheel(1));
    ASSERT_TRUE(guitest::waitFor([&] { return shown(field) == "01/075"; })) << shown(field);
    EXPECT_EQ(window->settingEditor().shown(k3).number, 75);

    click(*sim, window->assignmentPanel().layerRadio(2));
    ASSERT_TRUE(guitest::waitFor([&] { return window->settingEditor().currentLayer() == 3; }));
    EXPECT_EQ(shown(field), "11/010");
    guitest::pump(600);
    click(*sim, window->assignmentPanel().layerRadio(0));
    ASSERT_TRUE(guitest::waitFor([&] { return window->settingEditor().currentLayer() == 1; }));
    EXPECT_EQ(shown(field), "01/075");
    EXPECT_EQ(window->settingEditor().setting().at(k3, 1).number, 75);
}

// ---------------------------------------------------------------------------
// Undo and redo

TEST_F(Assign, CtrlZTakesBackADropAndCtrlYAndCtrlShiftZBringItBack) {
    const std::string before = shown(fieldOf(K4));
    drop(7, K4);
    ASSERT_EQ(shown(fieldOf(K4)), "01/007");
    // The keys reach the window wherever its focus is.
    window->assignmentPanel().layerRadio(0)->SetFocus();
    ASSERT_TRUE(guitest::waitFor([&] { return window->assignmentPanel().layerRadio(0)->HasFocus(); }));
    struct Step {
        int modifiers;
        int key;
        std::string k4;
    };
    for (const Step& step : {Step{wxMOD_CONTROL, 'z', before}, Step{wxMOD_CONTROL, 'y', "01/007"},
                             Step{wxMOD_CONTROL, 'z', before}, Step{wxMOD_CONTROL | wxMOD_SHIFT, 'z', "01/007"}}) {
        sim->Char(step.key, step.modifiers);
        EXPECT_TRUE(guitest::waitFor([&] { return shown(fieldOf(K4)) == step.k4; }))
            << char(step.key) << " " << step.modifiers << ": " << shown(fieldOf(K4));
    }
    EXPECT_EQ(shownNumber(K4), "007");
}

TEST_F(Assign, CtrlZAfterADefaultShowsTheLayerItChanged) {
    // A wheel step on K3 of layer 1, not stored by any layer switch.
    const int k3 = FIRST_KNOB + 2;
    MyTextCtrl* field = window->assignmentPanel().valueField(k3);
    field->SetSelection(4, 4);
    sim->MouseMove(field->GetScreenRect().GetPosition() + wxPoint(30, 10));
    guitest::pump(50);
    ASSERT_TRUE(guitest::wheel(1));
    ASSERT_TRUE(guitest::waitFor([&] { return shown(field) == "01/074"; })) << shown(field);
    guitest::pump(600);

    // Default for layer 2 keeps the wheel change of layer 1.
    ChoiceSeen seen;
    wxTEST_DIALOG(
        {
            click(*sim, window->FindWindow(ID_DEFAULT));
            EXPECT_TRUE(guitest::waitFor([&] { return seen.shown; }));
        },
        ExpectLayerChoice(&seen, 1));
    ASSERT_EQ(window->settingEditor().currentLayer(), 2);
    EXPECT_EQ(window->settingEditor().setting().at(k3, 1).number, 74) << "layer 1 kept its change";
    const auto layer2Default = allTexts();

    window->assignmentPanel().layerRadio(1)->SetFocus();
    ASSERT_TRUE(guitest::waitFor([&] { return window->assignmentPanel().layerRadio(1)->HasFocus(); }));
    // The Default is undone where it was made: layer 2, as it was before.
    sim->Char('z', wxMOD_CONTROL);
    ASSERT_TRUE(guitest::waitFor([&] { return allTexts() != layer2Default; }));
    EXPECT_EQ(window->settingEditor().currentLayer(), 2);
    EXPECT_TRUE(window->assignmentPanel().layerRadio(1)->GetValue());
    // Then the wheel step, on layer 1.
    sim->Char('z', wxMOD_CONTROL);
    ASSERT_TRUE(guitest::waitFor([&] { return window->settingEditor().currentLayer() == 1 && shown(field) == "01/073"; }))
        << shown(field);
    EXPECT_TRUE(window->assignmentPanel().layerRadio(0)->GetValue());
    EXPECT_FALSE(window->changeGuard().tracker().isChanged());
}
