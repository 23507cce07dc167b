// The main window by keyboard alone, in the real window with simulated keys:
// assigning the data list's entry with Enter or the field's context menu, stepping
// a field with the arrow and page keys, type-ahead in the data list, the shortcuts
// and the fields' tooltips.
#include "app_gui_test_util.h"
#include "editor_window_fixture.h"

#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/statbmp.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/app_texts.h"
#include "app/flows.h"
#include "app/picture_table.h"
#include "app/assignment_panel_ui.h"
#include "app/change_guard_ui.h"
#include "app/command_row_ui.h"
#include "app/library_panel_ui.h"
#include "app/picture_panel_ui.h"
#include "app/tonarix_ui.h"
#include "model/change_tracker.h"
#include "widgets/mylist_ui.h"
#include "model/controls.h"
#include "model/setting_editor.h"
#include "support/temp_dir.h"
#include "widgets/my_text_ctrl_ui.h"
#include "widgets/type_ahead.h"

using namespace tonarix;
using apptest::shown;

namespace {

// Drives a real editor window with synthetic key presses and compares the value fields, and in
// places the setting record behind them, with expected text. The tests first set the state they
// depend on, such as the channel, the data type, the data list row and the focused field. A
// simulated key goes to whatever has the focus, so focusField has to come before key. Both helpers
// run the event loop afterwards, because the handlers must have finished before a test looks at
// the result.
constexpr int K1 = 1, K4 = 4, S1 = 9, RTZ = 18, F2 = 25;

class Keyboard : public apptest::EditorWindowTest {
protected:
    void SetUp() override {
        openWindow([this](Tonarix& w) {
            // Skip() passes the event on, so counting the menus does not keep other handlers from
            // seeing them.
            w.Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& e) {
                ++menusOpened;
                e.Skip();
            });
        });
    }

    // Puts the keyboard focus into a field with the cursor at `position`, as a click would.
    void focusField(int pictureIndex, long position) {
        window->picturePanel().book()->SetSelection(static_cast<size_t>(pictureInfo(pictureIndex).page));
        guitest::pump(50);
        MyTextCtrl* field = fieldOf(pictureIndex);
        field->SetFocus();
        ASSERT_TRUE(guitest::waitFor([&] { return wxWindow::FindFocus() == field; }));
        field->SetSelection(position, position);
        guitest::pump(30);
    }

    void key(int code, int modifiers = wxMOD_NONE) {
        sim->Char(code, modifiers);
        guitest::pump(60);
    }

    void chooseDataType(int type) {
        wxCommandEvent pick(wxEVT_RADIOBUTTON, window->assignmentPanel().dataTypeRadio(type - 1)->GetId());
        window->assignmentPanel().dataTypeRadio(type - 1)->SetValue(true);
        pick.SetEventObject(window->assignmentPanel().dataTypeRadio(type - 1));
        window->assignmentPanel().dataTypeRadio(type - 1)->ProcessWindowEvent(pick);
        ASSERT_EQ(window->assignmentPanel().dataType(), type);
    }

    // The context menu test binds a second counting handler to the field, so one menu may count
    // twice there; compare with "more than before", not with an exact number.
    int menusOpened = 0;
};

}  // namespace

TEST_F(Keyboard, EnterInAFieldAssignsTheSelectedEntryWhereThePictureWouldTakeIt) {
    const struct {
        const char* name;
        int type, position, picture;
        const char* text;  // nullptr: the field refuses and keeps its text
    } cases[] = {
        {"function with the channel", MODE_CONTROLLER, 7, K4, "03/007"},
        {"function without channel", MODE_CONTROLLER, 147, S1, "--/147"},
        {"switch function on a knob", MODE_CONTROLLER, 150, K4, nullptr},
        {"switch function without channel", MODE_CONTROLLER, 150, RTZ, "--/150"},
        {"note on F2", MODE_NOTE, 60, F2, "03/C3"},
        {"note on a transport button", MODE_NOTE, 60, RTZ, nullptr},
    };
    window->assignmentPanel().channelBox()->SetSelection(2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        chooseDataType(c.type);
        window->assignmentPanel().dataList()->SetSelection(c.position);
        MyTextCtrl* field = fieldOf(c.picture);
        if (!field->IsEnabled()) {
            // Notes leave the transport fields grey: they take the focus no more.
            EXPECT_EQ(c.text, nullptr);
            continue;
        }
        const std::string before = shown(field);
        focusField(c.picture, 0);
        key(WXK_RETURN);
        EXPECT_EQ(shown(field), c.text ? c.text : before);
        if (c.text && c.type != MODE_NOTE) {
            EXPECT_EQ(shownNumber(c.picture), std::string(c.text).substr(3, 3));
        }
    }
}

TEST_F(Keyboard, TheMenuKeyOffersAssignInTheFieldsContextMenu) {
    window->assignmentPanel().channelBox()->SetSelection(2);
    window->assignmentPanel().dataList()->SetSelection(7);
    focusField(K4, 0);
    wxString label;
    bool enabled = false;
    guitest::Script script;
    script.when([&] { return menusOpened > 0; }, [&] { sim->Char(WXK_DOWN); })
        .when([] { return true; }, [&] { sim->Char(WXK_RETURN); });
    fieldOf(K4)->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& e) {
        ++menusOpened;
        if (wxMenu* menu = e.GetMenu()) {
            wxMenuItem* first = menu->FindItemByPosition(0);
            label = first->GetItemLabel();
            enabled = first->IsEnabled();
        }
        e.Skip();
    });
    script.start();
    key(WXK_MENU);
    ASSERT_TRUE(guitest::waitFor([&] { return shown(fieldOf(K4)) == "03/007"; }, 5000))
        << "menus opened " << menusOpened << ", field " << shown(fieldOf(K4));
    EXPECT_EQ(label, "&Assign 007 Channel Volume");
    EXPECT_TRUE(enabled);
    EXPECT_EQ(shownNumber(K4), "007");
}

TEST_F(Keyboard, ArrowAndPageKeysStepTheHalfOfTheCursorAsTheWheelDoes) {
    MyTextCtrl* k1 = fieldOf(K1);
    const std::string start = shown(k1);  // the factory assignment, "01/074"
    ASSERT_EQ(start, "01/074");
    const struct {
        long cursor;
        int key;
        const char* text;
    } steps[] = {
        {4, WXK_UP, "01/075"},      {4, WXK_DOWN, "01/074"},  {4, WXK_PAGEUP, "01/084"},
        {4, WXK_PAGEDOWN, "01/074"}, {0, WXK_UP, "02/074"},    {0, WXK_DOWN, "01/074"},
        {0, WXK_DOWN, "16/074"},     // the channel wraps as under the wheel
    };
    for (const auto& s : steps) {
        focusField(K1, s.cursor);
        key(s.key);
        EXPECT_EQ(shown(k1), s.text) << "key " << s.key << " at " << s.cursor;
    }
    // Every step reached the record as a wheel notch does.
    focusField(K1, 4);
    key(WXK_UP);
    EXPECT_EQ(shownNumber(K1), "075");
}

TEST_F(Keyboard, TypingInTheDataListJumpsToTheEntry) {
    window->assignmentPanel().dataList()->SetFocus();
    ASSERT_TRUE(guitest::waitFor([&] { return wxWindow::FindFocus() == window->assignmentPanel().dataList(); }));
    sim->Text("147");
    EXPECT_TRUE(guitest::waitFor([&] { return window->assignmentPanel().dataList()->GetSelection() == 147; }))
        << "selection " << window->assignmentPanel().dataList()->GetSelection();
    guitest::pump(static_cast<int>(TypeAhead::PAUSE_MS) + 200);
    sim->Text("chan");
    EXPECT_TRUE(guitest::waitFor([&] { return window->assignmentPanel().dataList()->GetSelection() == 7; }))
        << "selection " << window->assignmentPanel().dataList()->GetSelection();
}

TEST_F(Keyboard, ShortcutsReachHelpSendAndTheLibraryFolder) {
    apptest::FakeOpener opener(dir_.path());
    // These variables point into the temporary folder, so the guide is found and the library is
    // created there and not in the user's own folders.
    apptest::ScopedEnv dataHome("XDG_DATA_HOME", dir_.str());
    apptest::ScopedEnv dataDirs("XDG_DATA_DIRS", dir_.str());
    apptest::ScopedEnv configHome("XDG_CONFIG_HOME", dir_.str());
    // Help opens the guide only where it is: without it, it explains instead.
    const std::filesystem::path guide = std::filesystem::path(dir_.path()) / HELP_FILE_PATH;
    std::filesystem::create_directories(guide.parent_path());
    std::ofstream(guide) << "<html></html>\n";
    focusField(K4, 0);

    key(WXK_F1);
    EXPECT_TRUE(guitest::waitFor([&] { return opener.opened().find("Index.htm") != std::string::npos; }));
    key('O', wxMOD_CONTROL);
    EXPECT_TRUE(guitest::waitFor([&] { return opener.opened().find("syx") != std::string::npos; }));
    const std::string folder = (std::filesystem::path(dir_.path()) / "Korvo" / "syx").string();
    // The opener records one path per line in the order of the calls. Comparing the whole record
    // also shows that neither shortcut opened something twice.
    EXPECT_EQ(opener.opened(), guide.lexically_normal().string() + "\n" + folder + "\n");
    EXPECT_TRUE(std::filesystem::is_directory(folder));

    guitest::DialogScript dialogs;
    // The question is modal, so its answer has to be prepared before the shortcut is sent.
    dialogs.question(SAVE_SETTING_QUESTION, wxID_CANCEL);
    key('S', wxMOD_CONTROL);
    EXPECT_TRUE(guitest::waitFor([&] { return dialogs.done(); }));
}

TEST_F(Keyboard, AFieldsTooltipTellsItsPresentMeaning) {
    window->assignmentPanel().channelBox()->SetSelection(2);
    window->assignmentPanel().dataList()->SetSelection(7);
    focusField(K4, 0);
    key(WXK_RETURN);
    ASSERT_EQ(shown(fieldOf(K4)), "03/007");
    // The tooltip is written when the pointer or the focus arrives.
    focusField(S1, 0);
    focusField(K4, 0);
    ASSERT_NE(fieldOf(K4)->GetToolTip(), nullptr);
    EXPECT_EQ(fieldOf(K4)->GetToolTipText(),
              wxString::FromUTF8("K4 \xC2\xB7 layer 1 \xC2\xB7 Controller 007 Channel Volume \xC2\xB7 channel 03"));
    for (int i = 0; i < CONTROL_COUNT; ++i) {
        EXPECT_FALSE(window->picturePanel().pictureControl(static_cast<std::size_t>(i))->GetToolTipText().empty()) << i;
        EXPECT_FALSE(window->assignmentPanel().valueField(static_cast<std::size_t>(i))->GetToolTipText().empty()) << i;
    }
    for (int id : {ID_SEND, ID_VCURVE, ID_RECEIVE, ID_DEFAULT, ID_DEVICE, ID_HOMEPAGE, ID_HELP, ID_ABOUT})
        EXPECT_FALSE(window->FindWindow(id)->GetToolTipText().empty()) << id;
}

TEST_F(Keyboard, TabGoesThroughTheWindowFromTopToBottom) {
    wxWindow* send = window->FindWindow(ID_SEND);
    send->SetFocus();
    ASSERT_TRUE(guitest::waitFor([&] { return wxWindow::FindFocus() == send; }));
    std::vector<wxWindow*> reached{send};
    for (int i = 0; i < 40 && reached.back() != fieldOf(1); ++i) {
        wxWindow* before = wxWindow::FindFocus();
        sim->Char(WXK_TAB);
        guitest::waitFor([&] { return wxWindow::FindFocus() != before; }, 1000);
        if (wxWindow::FindFocus() == before) break;
        reached.push_back(wxWindow::FindFocus());
    }
    std::string path;
    for (wxWindow* w : reached) path += (w ? wxString(w->GetClassInfo()->GetClassName()) : wxString("(tab strip)")).ToStdString() + " ";
    SCOPED_TRACE(path);
    // Each stop lies below the previous one's top, or to its right: the command row,
    // then the editor row left to right, then the picture. (Inside a choice or combo
    // box GTK stops once more on a part wx does not know; those stops are skipped.)
    std::vector<wxWindow*> known;
    for (wxWindow* w : reached)
        if (w) known.push_back(w);
    for (std::size_t i = 1; i < known.size(); ++i) {
        const wxRect a = known[i - 1]->GetScreenRect(), b = known[i]->GetScreenRect();
        const bool below = b.y >= a.GetBottom();
        const bool toTheRight = b.x >= a.x;
        EXPECT_TRUE(below || toTheRight) << "stop " << i << " (" << known[i]->GetClassInfo()->GetClassName()
                                         << ") comes after " << known[i - 1]->GetClassInfo()->GetClassName();
    }
    EXPECT_EQ(std::count(known.begin(), known.end(), window->assignmentPanel().dataList()), 1);
    EXPECT_EQ(reached.back(), fieldOf(1)) << "the first value field after " << reached.size() << " stops";
}

// The window opens with the focus on the first stop of the Tab cycle, not inside it.
TEST_F(Keyboard, TheFocusStartsOnTheFirstControl) {
    EXPECT_EQ(wxWindow::FindFocus(), window->FindWindow(ID_SEND));
}

// Choosing a data type with the arrow keys keeps the focus in the group, so that the
// next arrow chooses again, although the picture turns to the buttons' page.
TEST_F(Keyboard, ArrowsInTheDataTypeGroupStayThere) {
    wxRadioButton* controller = window->assignmentPanel().dataTypeRadio(0);
    controller->SetFocus();
    ASSERT_TRUE(guitest::waitFor([&] { return wxWindow::FindFocus() == controller; }));
    key(WXK_DOWN);
    ASSERT_TRUE(guitest::waitFor([&] { return window->assignmentPanel().dataType() == MODE_NOTE; }));
    guitest::pump(100);
    EXPECT_EQ(wxWindow::FindFocus(), window->assignmentPanel().dataTypeRadio(1));
    key(WXK_DOWN);
    EXPECT_TRUE(guitest::waitFor([&] { return window->assignmentPanel().dataType() == MODE_PROGRAM; }));
    guitest::pump(100);
    EXPECT_EQ(wxWindow::FindFocus(), window->assignmentPanel().dataTypeRadio(2));
}

// In both groups the arrow keys go down to the last button and up again to the first, and
// the focus follows the button chosen each time (the picture turns pages meanwhile).
TEST_F(Keyboard, ArrowsGoUpAndDownEachGroupWithTheFocus) {
    AssignmentPanel& panel = window->assignmentPanel();
    const struct {
        const char* group;
        std::function<wxRadioButton*(int)> radio;
    } groups[] = {
        {"State", [&](int i) { return panel.layerRadio(i); }},
        {"Date Type", [&](int i) { return panel.dataTypeRadio(i); }},
    };
    for (const auto& g : groups) {
        SCOPED_TRACE(g.group);
        g.radio(0)->SetFocus();
        ASSERT_TRUE(guitest::waitFor([&] { return wxWindow::FindFocus() == g.radio(0); }));
        for (int step : {1, 2, 1, 0}) {
            key(step == 0 || (step == 1 && g.radio(2)->GetValue()) ? WXK_UP : WXK_DOWN);
            EXPECT_TRUE(guitest::waitFor([&] { return g.radio(step)->GetValue(); })) << "to button " << step;
            guitest::pump(100);
            EXPECT_EQ(wxWindow::FindFocus(), g.radio(step)) << "on button " << step;
        }
    }
}

// Escape closes an unchanged main window at once; but Escape that closes a pop-up menu or
// a drop-down list, or ends a type-ahead in the data list, is theirs and never reaches
// the window.
TEST_F(Keyboard, EscapeInAPopUpOrATypeAheadStaysThere) {
    std::filesystem::create_directories("Korvo/syx");
    std::ofstream("Korvo/syx/a.syx") << "x";  // an entry for the library's menu
    window->libraryPanel().refreshLibrary();
    int menusClosed = 0;
    for (wxWindow* w : {static_cast<wxWindow*>(window), static_cast<wxWindow*>(fieldOf(K4))}) {
        w->Bind(wxEVT_MENU_CLOSE, [&](wxMenuEvent& e) {
            ++menusClosed;
            e.Skip();
        });
    }
    fieldOf(K4)->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& e) {
        ++menusOpened;
        e.Skip();
    });
    guitest::NoDialogs noQuestion;  // nothing is changed: a close would come without one
    // Opens a menu, presses Escape in it once it is open, and waits for it to close.
    const auto escapeMenu = [&](const std::function<void()>& open) {
        const int opened = menusOpened, closed = menusClosed;
        guitest::Script script;
        script.when([&] { return menusOpened > opened; }, [&] { sim->Char(WXK_ESCAPE); });
        script.start();
        open();
        EXPECT_TRUE(guitest::waitFor([&] { return script.finished() && menusClosed > closed; }, 5000));
        guitest::pump(300);
    };
    const struct Case {
        const char* what;
        std::function<void()> act;
    } cases[] = {
        {"the background menu",
         [&] {
             escapeMenu([&] {
                 const wxSize client = window->GetClientSize();
                 sim->MouseMove(window->ClientToScreen(wxPoint(client.x / 2, client.y - 8)));
                 guitest::pump(600);
                 sim->MouseDblClick();
             });
         }},
        {"the library's menu",
         [&] {
             escapeMenu([&] {
                 window->libraryPanel().list()->SetSelection(0);
                 window->libraryPanel().list()->SetFocus();
                 ASSERT_TRUE(guitest::waitFor([&] { return window->libraryPanel().list()->HasFocus(); }));
                 sim->Char(WXK_MENU);
             });
         }},
        {"a value field's menu",
         [&] {
             escapeMenu([&] {
                 focusField(K4, 0);
                 sim->Char(WXK_MENU);
             });
         }},
        {"the channel's drop-down",
         [&] {
             window->assignmentPanel().channelBox()->SetFocus();
             ASSERT_TRUE(guitest::waitFor([&] { return window->assignmentPanel().channelBox()->HasFocus(); }));
             window->assignmentPanel().channelBox()->Popup();
             guitest::pump(300);
             sim->Char(WXK_ESCAPE);
             guitest::pump(300);
         }},
        {"the file kind's drop-down",
         [&] {
             guitest::click(*sim, window->libraryPanel().kindChoice());
             guitest::pump(400);
             sim->Char(WXK_ESCAPE);
             guitest::pump(300);
         }},
        {"the data list's type-ahead",
         [&] {
             window->assignmentPanel().dataList()->SetFocus();
             ASSERT_TRUE(guitest::waitFor([&] { return window->assignmentPanel().dataList()->HasFocus(); }));
             sim->Text("cha");
             ASSERT_TRUE(guitest::waitFor([&] { return window->assignmentPanel().dataList()->GetSelection() == 7; }));
             sim->Char(WXK_ESCAPE);
             guitest::pump(200);
             EXPECT_EQ(window->assignmentPanel().dataList()->GetSelection(), 7) << "the entry found stays chosen";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        EXPECT_TRUE(window->IsShown());
        if (!window->IsShown()) return;
    }
    // Outside them, Escape still closes the unchanged window, also in the data list once
    // its type-ahead has ended.
    sim->Char(WXK_ESCAPE);
    EXPECT_TRUE(guitest::waitFor([&] { return !window->IsShown(); }));
}
