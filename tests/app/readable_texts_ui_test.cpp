// Every text of every window reads at 4.5:1 against what it stands on, under the light
// and the dark theme, measured from the pixels the screen shows (a colour property may
// say one thing while the theme paints another, as on a selected row). GTK reads the
// theme once at start, so each theme runs in a fresh copy of this program.
#include "app_gui_test_util.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/menu.h>
#include <wx/frame.h>

#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/assignment_panel_ui.h"
#include "app/picture_panel_ui.h"
#include "app/tonarix_ui.h"
#include "support/every_window.h"
#include "support/temp_dir.h"
#include "widgets/contrast.h"
#include "widgets/my_text_ctrl_ui.h"
#include "widgets/mylist_ui.h"
#include "widgets/readable_style_ui.h"

using namespace tonarix;

namespace {

constexpr const char* CHILD_MARK = "TONARIX_READABLE_THEME";

bool inChild() { return std::getenv(CHILD_MARK) != nullptr; }

// The tests of `suite` in a copy of this program under `theme`; with none, under the theme
// the desktop's settings name, which the program may then switch as a desktop does.
int runUnder(const std::string& theme, const std::string& suite = "Shown") {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string env = theme.empty() ? "-u GTK_THEME" : "GTK_THEME=" + theme;
    const std::string command = "timeout 300 env " + env + " " + CHILD_MARK + "=1 NO_AT_BRIDGE=1 '" + self +
                                "' --gtest_filter='" + suite + ".*' --gtest_brief=1";
    return std::system(command.c_str());
}

// What a desktop does when its user picks another theme or its dark style.
void switchDesktopTheme(const char* name, bool dark) {
    using GetSettings = void* (*)();
    using Set = void (*)(void* object, const char* first, ...);
    const auto getSettings = reinterpret_cast<GetSettings>(dlsym(RTLD_DEFAULT, "gtk_settings_get_default"));
    const auto set = reinterpret_cast<Set>(dlsym(RTLD_DEFAULT, "g_object_set"));
    ASSERT_TRUE(getSettings && set && getSettings());
    set(getSettings(), "gtk-theme-name", name, "gtk-application-prefer-dark-theme", dark ? 1 : 0, nullptr);
}

// The part of the screen that shows `area` of `window` (its client coordinates).
double contrastOn(wxWindow* window, wxRect area) {
    area.SetPosition(window->ClientToScreen(area.GetPosition()));
    return guitest::textContrast(guitest::screenPixels(area));
}

// Where a list shows its entry (client coordinates), found by asking the list which
// entry each line of pixels shows; false when it is not in sight.
bool rowArea(wxListBox* list, int entry, wxRect& area) {
    const wxSize size = list->GetClientSize();
    int top = -1, bottom = -1;
    for (int y = 0; y < size.y; ++y)
        if (list->HitTest(wxPoint(list->FromDIP(4), y)) == entry) {
            if (top < 0) top = y;
            bottom = y;
        }
    if (top < 0) return false;
    area = wxRect(0, top, size.x, bottom - top + 1);
    return true;
}

// The selected row of a list (its entry 2) and a row not selected (entry 4) read; the
// selected row's area, in the list's client coordinates.
wxRect expectRowsReadable(wxListBox* list) {
    wxRect row, other;
    EXPECT_TRUE(rowArea(list, 2, row)) << "the selected row is not in sight";
    EXPECT_TRUE(rowArea(list, 4, other)) << "the row not selected is not in sight";
    EXPECT_GE(contrastOn(list, row), READABLE_CONTRAST) << "the selected row";
    EXPECT_GE(contrastOn(list, other), READABLE_CONTRAST) << "a row not selected";
    return row;
}

struct ShownText {
    wxRect area;  // in the control's client coordinates
    std::string text;
};

// What the control shows as text, and where; nothing for a control without text, or one
// whose text a test cannot tell from its frame. A list: its first row and its selected one.
std::vector<ShownText> shownTexts(wxWindow* w) {
    const wxSize size = w->GetClientSize();
    wxRect area(size);
    std::string text;
    std::vector<ShownText> out;
    const auto add = [&] {
        wxString trimmed = wxString::FromUTF8(text.c_str());
        if (!trimmed.Trim().Trim(false).empty() && area.width > 0 && area.height > 0) out.push_back({area, text});
    };
    if (wxDynamicCast(w, wxStaticBox)) return out;  // its frame holds other controls
    if (wxDynamicCast(w, wxStaticText)) {
        text = w->GetLabel().utf8_string();
    } else if (wxDynamicCast(w, wxButton) || wxDynamicCast(w, wxToggleButton) || wxDynamicCast(w, wxCheckBox) ||
               wxDynamicCast(w, wxRadioButton)) {
        text = wxControl::RemoveMnemonics(w->GetLabel()).utf8_string();
        // A button's frame and a check box's mark are no text.
        if (wxDynamicCast(w, wxCheckBox) || wxDynamicCast(w, wxRadioButton))
            area = wxRect(size.y, 0, size.x - size.y, size.y);
        else
            area.Deflate(w->FromDIP(4));
    } else if (auto* t = wxDynamicCast(w, wxTextCtrl)) {
        text = t->GetValue().utf8_string();
        area.Deflate(w->FromDIP(4));
    } else if (auto* c = wxDynamicCast(w, wxChoice)) {
        text = c->GetStringSelection().utf8_string();
        area.Deflate(w->FromDIP(4));
        area.width -= size.y;  // the arrow
    } else if (auto* l = wxDynamicCast(w, wxListBox)) {
        wxArrayInt selected;
        l->GetSelections(selected);
        for (int row : {0, selected.empty() ? -1 : selected[0]})
            if (row >= 0 && row < static_cast<int>(l->GetCount()) && rowArea(l, row, area)) {
                text = l->GetString(static_cast<unsigned>(row)).utf8_string();
                add();
            }
        return out;
    } else if (auto* lc = wxDynamicCast(w, wxListCtrl)) {
        for (long row : {0L, lc->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)})
            if (row >= 0 && row < lc->GetItemCount() && lc->GetItemRect(row, area)) {
                text = lc->GetItemText(row).utf8_string();
                // The rectangle is in the coordinates of the window that draws the rows.
                area.Intersect(wxRect(size));
                add();
            }
        return out;
    } else {
        return out;
    }
    add();
    return out;
}

// Every shown control with a text below `top` that the user can use (a greyed control
// tells that it is out of use, and needs no contrast).
void expectEveryTextReadable(wxWindow* top, const std::string& where) {
    std::function<void(wxWindow*)> visit = [&](wxWindow* w) {
        for (wxWindow* child : w->GetChildren()) {
            if (!child->IsShownOnScreen() || child->IsTopLevel()) continue;
            if (child->IsThisEnabled())
                for (const ShownText& shown : shownTexts(child)) {
                    const double contrast = contrastOn(child, shown.area);
                    EXPECT_GE(contrast, READABLE_CONTRAST)
                        << where << ": " << child->GetClassInfo()->GetClassName() << " \"" << shown.text
                        << "\" reads at " << contrast << ":1";
                }
            visit(child);
        }
    };
    visit(top);
}

template <class Window>
Window* shown(Window* window) {
    window->Show();
    EXPECT_TRUE(guitest::waitFor([&] { return window->IsShownOnScreen(); }));
    guitest::pump(200);
    return window;
}

class Shown : public ::testing::Test {
protected:
    void SetUp() override {
        if (!inChild()) GTEST_SKIP() << "runs under the themes below";
        // As the editor does at start.
        useReadableStyle();
    }

    testsupport::TempDir dir_;
    testsupport::ScopedCwd cwd_{dir_.path()};
};

}  // namespace

TEST(Readable, LightTheme) {
    if (inChild()) GTEST_SKIP();
    EXPECT_EQ(runUnder("Adwaita"), 0);
}

TEST(Readable, DarkTheme) {
    if (inChild()) GTEST_SKIP();
    EXPECT_EQ(runUnder("Adwaita:dark"), 0);
}

TEST(Readable, FollowsTheDesktopAsItSwitchesTheme) {
    if (inChild()) GTEST_SKIP();
    EXPECT_EQ(runUnder("", "Switching"), 0);
}

class Switching : public Shown {};

// A desktop switched to its dark style, to another theme and back while the editor runs:
// the selected row takes each theme's selection (made readable where it is not), and the
// rows and the window's texts stay readable on each theme's ground.
TEST_F(Switching, TheSelectionAndTheTextsFollowTheTheme) {
    switchDesktopTheme("Adwaita", false);
    auto* window = shown(new Tonarix(nullptr));
    Mylist* list = window->assignmentPanel().dataList();
    list->SetFocus();
    list->SetSelection(2);
    ASSERT_TRUE(guitest::waitFor([&] { return wxWindow::FindFocus() == list; }));
    const auto selectedRowAfter = [&](const char* theme, bool dark) {
        SCOPED_TRACE(std::string(theme) + (dark ? ", dark" : ""));
        switchDesktopTheme(theme, dark);
        guitest::pump(300);
        wxRect row = expectRowsReadable(list);
        expectEveryTextReadable(window, std::string("main window under ") + theme + (dark ? ", dark" : ""));
        row.SetPosition(list->ClientToScreen(row.GetPosition()));
        return guitest::groundColour(guitest::screenPixels(row));
    };
    const std::uint32_t light = selectedRowAfter("Adwaita", false);
    const std::uint32_t dark = selectedRowAfter("Adwaita", true);
    const std::uint32_t contrast = selectedRowAfter("HighContrast", false);
    const std::uint32_t lightAgain = selectedRowAfter("Adwaita", false);
    EXPECT_NE(dark, light) << "turned dark, the row kept the light theme's selection";
    EXPECT_NE(contrast, dark) << "under another theme, the row kept the dark one's selection";
    EXPECT_EQ(lightAgain, light) << "back in the light theme, its selection did not come back";
    window->Destroy();
    guitest::pump(50);
}

// The entry chosen in the data list stands out in the data type's colour and is read
// where the list has the focus (it was green on the theme's blue highlight).
TEST_F(Shown, TheDataListsSelectedRowWithTheFocus) {
    auto* window = shown(new Tonarix(nullptr));
    Mylist* list = window->assignmentPanel().dataList();
    for (int type : {MODE_CONTROLLER, MODE_NOTE, MODE_PROGRAM}) {
        SCOPED_TRACE(type);
        wxRadioButton* radio = window->assignmentPanel().dataTypeRadio(type - 1);
        radio->SetValue(true);
        wxCommandEvent pick(wxEVT_RADIOBUTTON, radio->GetId());
        radio->ProcessWindowEvent(pick);
        list->SetFocus();
        list->SetSelection(2);
        ASSERT_TRUE(guitest::waitFor([&] { return wxWindow::FindFocus() == list; }));
        guitest::pump(100);
        expectRowsReadable(list);
    }
    window->Destroy();
    guitest::pump(50);
}

TEST_F(Shown, EveryTextOfTheMainWindow) {
    auto* window = shown(new Tonarix(nullptr));
    for (int page = 0; page < 3; ++page) {
        window->picturePanel().book()->SetSelection(static_cast<size_t>(page));
        guitest::pump(150);
        expectEveryTextReadable(window, "main window, page " + std::to_string(page));
    }
    // The other data types' colours, in the list and in F1-F6 given a note and a program.
    window->picturePanel().book()->SetSelection(1);
    for (int type : {MODE_NOTE, MODE_PROGRAM}) {
        wxRadioButton* radio = window->assignmentPanel().dataTypeRadio(type - 1);
        radio->SetValue(true);
        wxCommandEvent pick(wxEVT_RADIOBUTTON, radio->GetId());
        radio->ProcessWindowEvent(pick);
        MyTextCtrl* f1 = window->assignmentPanel().valueField(FIRST_BUTTON);
        f1->setMode(type);
        f1->setDisplayValue("01/001");
        guitest::pump(150);
        expectEveryTextReadable(window, "main window, data type " + std::to_string(type));
    }
    window->Destroy();
    guitest::pump(50);
}

TEST_F(Shown, EveryTextOfTheDialogs) {
    auto* main = shown(new Tonarix(nullptr));
    testsupport::EveryWindow every([main]() -> SettingEditor& { return main->settingEditor(); });
    for (const auto& w : every.windows()) {
        SCOPED_TRACE(w.what);
        wxTopLevelWindow* window = shown(w.open());
        expectEveryTextReadable(window, w.what);
        window->Destroy();
        guitest::pump(50);
    }
    main->Destroy();
    guitest::pump(50);
}

// A menu's items and their shortcuts (the theme draws a shortcut paler than its item),
// measured on the menu as it is open.
TEST_F(Shown, AMenuAndItsShortcutsRead) {
    auto* window = shown(new wxFrame(nullptr, wxID_ANY, "menu", wxDefaultPosition, wxSize(500, 400)));
    wxMenu menu;
    menu.Append(wxID_UNDO, "&Undo\tCtrl+Z");
    menu.Append(wxID_REDO, "&Redo\tCtrl+Shift+Z");
    menu.Append(wxID_EXIT, "E&xit\tCtrl+Q");
    const wxPoint at(40, 40);
    const wxRect area(window->ClientToScreen(at), wxSize(420, 300));
    const wxImage before = guitest::screenPixels(area);
    wxImage open;
    wxTimer shoot;
    // Escape again each time until the menu has gone (the child's own time limit ends a
    // menu that never closes).
    shoot.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!open.IsOk()) open = guitest::screenPixels(area);
        wxUIActionSimulator().Char(WXK_ESCAPE);
    });
    shoot.Start(400);
    window->PopupMenu(&menu, at);
    shoot.Stop();
    ASSERT_TRUE(open.IsOk() && before.IsOk());
    // The menu is where the pictures differ.
    wxRect box;
    for (int y = 0; y < open.GetHeight(); ++y)
        for (int x = 0; x < open.GetWidth(); ++x)
            if (open.GetRed(x, y) != before.GetRed(x, y) || open.GetGreen(x, y) != before.GetGreen(x, y) ||
                open.GetBlue(x, y) != before.GetBlue(x, y))
                box.Union(wxRect(x, y, 1, 1));
    ASSERT_GT(box.width, 40) << "the menu did not open";
    // Its items' labels on the left, their shortcuts on the right; the first two rows.
    const int row = box.height / 3;
    const wxRect labels(box.x + 4, box.y + 4, box.width / 3, 2 * row - 8);
    const wxRect shortcuts(box.x + box.width * 3 / 5, box.y + 4, box.width * 2 / 5 - 6, 2 * row - 8);
    EXPECT_GE(guitest::textContrast(open.GetSubImage(labels)), READABLE_CONTRAST) << "the items";
    EXPECT_GE(guitest::textContrast(open.GetSubImage(shortcuts)), READABLE_CONTRAST) << "the shortcuts";
    window->Destroy();
    guitest::pump(50);
}
