// Mylist's drag arming, driven by real pointer input under Xvfb.
#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include <memory>

#include "widgets/mylist_ui.h"
#include "support/gui_test_util.h"

namespace {

// A dialog with a Mylist on the left and free background on the right, like the
// main window's data list next to its picture.
class ListHost : public wxDialog {
public:
    ListHost() : wxDialog(nullptr, wxID_ANY, "host", wxDefaultPosition, wxSize(400, 260)) {
        const wxString names[] = {"000 Bank Select", "001 Modulation", "007 Channel Volume"};
        list = new Mylist(this, 10074, wxPoint(10, 10), wxSize(195, 192), 3, names,
                          wxLB_SINGLE | wxLB_ALWAYS_SB);
        Bind(EVT_MYLIST_DRAG_STARTED, [this](wxCommandEvent& e) {
            ++dragStarts;
            startedEntry = e.GetString();
            if (captureOnStart && !HasCapture()) CaptureMouse();
        });
        Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
            releasedHere = true;
            if (HasCapture()) ReleaseMouse();
            list->clearDragActive();
            e.Skip();
        });
        Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
    }
    ~ListHost() override {
        if (HasCapture()) ReleaseMouse();
    }

    // Screen position of an entry's middle.
    wxPoint entryOnScreen(int row) const {
        return list->ClientToScreen(wxPoint(40, 8 + row * 24));
    }
    wxPoint backgroundOnScreen() const { return ClientToScreen(wxPoint(320, 120)); }

    Mylist* list = nullptr;
    int dragStarts = 0;
    wxString startedEntry;
    bool captureOnStart = false;
    bool releasedHere = false;
};

struct ShownHost {
    ShownHost() : host(new ListHost) {
        host->Show();
        EXPECT_TRUE(guitest::waitFor([&] { return host->IsShownOnScreen(); }));
        guitest::pump(150);
    }
    ~ShownHost() { host->Destroy(); guitest::pump(50); }
    ListHost* host;
};

// Presses the left button on an entry (without letting go) and returns once the
// list has seen the press.
void pressOn(wxUIActionSimulator& sim, ListHost* host, int row) {
    sim.MouseMove(host->entryOnScreen(row));
    guitest::pump(50);
    sim.MouseDown();
    guitest::pump(100);
}

void moveBy(wxUIActionSimulator& sim, const wxPoint& to) {
    sim.MouseMove(to);
    guitest::pump(100);
}

}  // namespace

TEST(Mylist, StartsIdle) {
    ShownHost shown;
    EXPECT_FALSE(shown.host->list->dragArmed());
    EXPECT_FALSE(shown.host->list->dragActive());
    EXPECT_FALSE(shown.host->list->mouseCaptured());
    EXPECT_EQ(shown.host->list->GetName(), "listBox");
}

// Choosing and dragging are one gesture: a press on an entry of a list without a
// selection selects it and the drag carries it.
TEST(Mylist, PressOnAnUnselectedEntrySelectsAndDragsIt) {
    ShownHost shown;
    ListHost* host = shown.host;
    // GTK selects the first entry when the list takes the focus; start with none.
    host->list->SetSelection(wxNOT_FOUND);
    guitest::pump(50);
    ASSERT_EQ(host->list->GetSelection(), wxNOT_FOUND);
    wxUIActionSimulator sim;
    pressOn(sim, host, 1);
    EXPECT_TRUE(host->list->dragArmed());
    sim.MouseMove(host->entryOnScreen(1) + wxPoint(6, 3));
    ASSERT_TRUE(guitest::waitFor([&] { return host->list->dragActive(); }));
    EXPECT_EQ(host->dragStarts, 1);
    EXPECT_EQ(host->startedEntry, "001 Modulation");
    EXPECT_EQ(host->list->GetSelection(), 1);
    sim.MouseUp();
    EXPECT_TRUE(guitest::waitFor([&] { return !host->list->dragActive(); }));
    EXPECT_FALSE(host->list->mouseCaptured());
}

// A press beside the entries of a list without a selection has nothing to drag.
TEST(Mylist, PressBesideTheEntriesOfAnUnselectedListArmsNothing) {
    ShownHost shown;
    ListHost* host = shown.host;
    host->list->SetSelection(wxNOT_FOUND);
    guitest::pump(50);
    wxUIActionSimulator sim;
    const wxPoint below = host->list->ClientToScreen(wxPoint(40, host->list->GetClientSize().y - 6));
    ASSERT_EQ(host->list->HitTest(host->list->ScreenToClient(below)), wxNOT_FOUND);
    sim.MouseMove(below);
    guitest::pump(50);
    sim.MouseDown();
    guitest::pump(100);
    EXPECT_FALSE(host->list->dragArmed());
    moveBy(sim, below + wxPoint(8, -4));
    EXPECT_FALSE(host->list->dragActive());
    EXPECT_EQ(host->dragStarts, 0);
    sim.MouseUp();
    guitest::pump(50);
    EXPECT_FALSE(host->list->mouseCaptured());
}

TEST(Mylist, PressWithSelectionArmsAndMovementActivates) {
    ShownHost shown;
    ListHost* host = shown.host;
    host->list->SetSelection(2);
    wxUIActionSimulator sim;
    pressOn(sim, host, 2);
    EXPECT_TRUE(host->list->dragArmed());
    EXPECT_TRUE(host->list->mouseCaptured());
    EXPECT_FALSE(host->list->dragActive());

    sim.MouseMove(host->entryOnScreen(2) + wxPoint(6, 3));
    ASSERT_TRUE(guitest::waitFor([&] { return host->list->dragActive(); }));
    EXPECT_FALSE(host->list->dragArmed());
    EXPECT_FALSE(host->list->mouseCaptured());
    EXPECT_EQ(host->dragStarts, 1);
    EXPECT_EQ(host->startedEntry, "007 Channel Volume");

    // More movement neither restarts the drag nor announces it again.
    moveBy(sim, host->entryOnScreen(1));
    EXPECT_TRUE(host->list->dragActive());
    EXPECT_EQ(host->dragStarts, 1);

    // Letting go over the list ends the drag without a drop anywhere.
    sim.MouseUp();
    EXPECT_TRUE(guitest::waitFor([&] { return !host->list->dragActive(); }));
    EXPECT_FALSE(host->releasedHere);
}

TEST(Mylist, ClickWithSelectionWithoutMovementLeavesNoDrag) {
    ShownHost shown;
    ListHost* host = shown.host;
    host->list->SetSelection(0);
    wxUIActionSimulator sim;
    pressOn(sim, host, 1);
    EXPECT_TRUE(host->list->dragArmed());
    sim.MouseUp();
    EXPECT_TRUE(guitest::waitFor([&] { return !host->list->dragArmed(); }));
    EXPECT_FALSE(host->list->dragActive());
    EXPECT_FALSE(host->list->mouseCaptured());
    EXPECT_EQ(host->dragStarts, 0);
}

TEST(Mylist, ReceiverThatCapturesOnDragStartGetsTheRelease) {
    // The way the main window takes a drag out of the list: capture on the start
    // notice, then the release lands on the receiver even though the press began a
    // native grab in the list.
    ShownHost shown;
    ListHost* host = shown.host;
    host->captureOnStart = true;
    host->list->SetSelection(1);
    wxUIActionSimulator sim;
    pressOn(sim, host, 1);
    sim.MouseMove(host->entryOnScreen(1) + wxPoint(5, 0));
    ASSERT_TRUE(guitest::waitFor([&] { return host->list->dragActive(); }));
    moveBy(sim, host->backgroundOnScreen());
    EXPECT_TRUE(host->HasCapture());
    EXPECT_TRUE(host->list->dragActive());
    sim.MouseUp();
    EXPECT_TRUE(guitest::waitFor([&] { return host->releasedHere; }));
    EXPECT_FALSE(host->list->dragActive());
    EXPECT_FALSE(host->HasCapture());
    EXPECT_EQ(host->list->GetSelection(), 1);

    // The list is not left in a pressed state: a later click selects as usual.
    sim.MouseMove(host->entryOnScreen(0));
    guitest::pump(50);
    sim.MouseClick();
    EXPECT_TRUE(guitest::waitFor([&] { return host->list->GetSelection() == 0; }));
    EXPECT_FALSE(host->list->dragActive());
}

TEST(Mylist, MultipleSelectionListArmsOnAnySelectedEntry) {
    auto* host = new wxDialog(nullptr, wxID_ANY, "multi", wxDefaultPosition, wxSize(300, 240));
    const wxString names[] = {"a.syx", "b.syx", "c.syx"};
    auto* list = new Mylist(host, wxID_ANY, wxPoint(10, 10), wxSize(198, 197), 3, names,
                            wxLB_EXTENDED | wxLB_ALWAYS_SB);
    host->Show();
    ASSERT_TRUE(guitest::waitFor([&] { return host->IsShownOnScreen(); }));
    guitest::pump(150);
    list->SetSelection(0);
    list->SetSelection(2);
    wxUIActionSimulator sim;
    sim.MouseMove(list->ClientToScreen(wxPoint(40, 8 + 24)));
    guitest::pump(50);
    sim.MouseDown();
    EXPECT_TRUE(guitest::waitFor([&] { return list->dragArmed(); }));
    sim.MouseMove(list->ClientToScreen(wxPoint(50, 12 + 24)));
    EXPECT_TRUE(guitest::waitFor([&] { return list->dragActive(); }));
    sim.MouseUp();
    EXPECT_TRUE(guitest::waitFor([&] { return !list->dragActive(); }));
    host->Destroy();
    guitest::pump(50);
}
