// The windows under other desktops: the dark theme, a 14-point font and double
// scale. GTK reads the theme, font and scale once at start, so each desktop runs in
// a fresh copy of this program (the "Desktop" tests start it with the desktop's
// environment); there the "Look" tests check that every text fits its control,
// every control sits inside its box, and the coloured texts read at 4.5:1 on the
// backgrounds the theme really gives.
#include "app_gui_test_util.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/assignment_panel_ui.h"
#include "app/change_guard_ui.h"
#include "app/command_row_ui.h"
#include "app/library_panel_ui.h"
#include "app/main_window_layout_ui.h"
#include "app/picture_table.h"
#include "app/picture_panel_ui.h"
#include "app/tonarix_ui.h"
#include "app/translations_ui.h"
#include "model/change_tracker.h"
#include "curve/ccurve_ui.h"
#include "widgets/mylist_ui.h"
#include "support/temp_dir.h"
#include "widgets/contrast.h"
#include "widgets/my_text_ctrl_ui.h"

using namespace tonarix;

namespace {

constexpr const char* CHILD_MARK = "TONARIX_LOOK_DESKTOP";

double contrastOf(const wxColour& a, const wxColour& b) {
    return contrastRatio({a.Red(), a.Green(), a.Blue()}, {b.Red(), b.Green(), b.Blue()});
}

// The text a control shows, and whether it has one to check.
bool labelOf(wxWindow* w, wxString& text) {
    if (wxDynamicCast(w, wxStaticBox)) return false;  // its frame is checked through its contents
    if (wxDynamicCast(w, wxStaticText) || wxDynamicCast(w, wxButton) || wxDynamicCast(w, wxCheckBox) ||
        wxDynamicCast(w, wxRadioButton)) {
        text = wxControl::RemoveMnemonics(w->GetLabel());
        return !text.empty();
    }
    if (auto* t = wxDynamicCast(w, wxTextCtrl)) {
        text = t->GetValue();
        text.Replace(wxString(wxChar(VALUE_FIELD_PROMPT)), wxT(" "));
        text.Trim();
        return !text.empty();
    }
    return false;
}

// Every shown control with a text: the text fits the control, the control fits the
// box it starts in.
void checkFits(wxWindow* top, const std::string& where) {
    std::vector<wxStaticBox*> boxes;
    std::function<void(wxWindow*)> collect = [&](wxWindow* w) {
        for (wxWindow* child : w->GetChildren()) {
            if (!child->IsShown() || child->IsTopLevel()) continue;
            if (auto* box = wxDynamicCast(child, wxStaticBox)) boxes.push_back(box);
            collect(child);
        }
    };
    collect(top);
    std::function<void(wxWindow*)> visit = [&](wxWindow* w) {
        for (wxWindow* child : w->GetChildren()) {
            if (!child->IsShownOnScreen() || child->IsTopLevel()) continue;
            wxString text;
            if (labelOf(child, text)) {
                // A multi-line label is as wide as its widest line.
                int width = 0, height = 0;
                child->GetTextExtent(text.BeforeFirst('\n'), &width, &height);
                for (const wxString& line : wxSplit(text, '\n')) width = std::max(width, child->GetTextExtent(line).x);
                height *= static_cast<int>(wxSplit(text, '\n').size());
                const wxSize room = child->GetClientSize();
                EXPECT_LE(width, room.x) << where << ": \"" << text << "\" is cut in its width";
                EXPECT_LE(height, room.y + 2) << where << ": \"" << text << "\" is cut in its height";
            }
            const wxRect r = child->GetScreenRect();
            for (wxStaticBox* box : boxes) {
                if (box == child || box->GetParent() != child->GetParent()) continue;
                const wxRect b = box->GetScreenRect();
                if (b.Contains(r.GetTopLeft()) || b.Contains(r.GetBottomRight())) {
                    EXPECT_TRUE(b.Contains(r)) << where << ": " << child->GetClassInfo()->GetClassName() << " \""
                                               << text << "\" sticks out of the box \"" << box->GetLabel() << "\"";
                }
            }
            visit(child);
        }
    };
    visit(top);
}

void checkReadable(wxWindow* text, const std::string& what) {
    EXPECT_GE(contrastOf(text->GetForegroundColour(), text->GetBackgroundColour()), READABLE_CONTRAST)
        << what << ": " << text->GetForegroundColour().GetAsString(wxC2S_HTML_SYNTAX) << " on "
        << text->GetBackgroundColour().GetAsString(wxC2S_HTML_SYNTAX);
}

bool inChild() { return std::getenv(CHILD_MARK) != nullptr; }

// The desktop's language, as the editor sets it up at start, with the catalogues the
// build compiled (under the C locale nothing changes).
void speakTheDesktopsLanguage() {
    static const bool once = [] {
        setUpTranslations(std::string(TONARIX_BINARY_DIR) + "/tonarix");
        return true;
    }();
    (void)once;
}

// The texts of every shown control below `top`, without their mnemonics.
std::vector<wxString> shownLabels(wxWindow* top) {
    std::vector<wxString> labels;
    std::function<void(wxWindow*)> visit = [&](wxWindow* w) {
        for (wxWindow* child : w->GetChildren()) {
            if (child->IsTopLevel()) continue;
            labels.push_back(wxControl::RemoveMnemonics(child->GetLabel()));
            visit(child);
        }
    };
    visit(top);
    return labels;
}

// The main window as the program opens it, on screen and settled (a window that never
// shows fails the test that asked for it).
Tonarix* shownMainWindow() {
    auto* window = new Tonarix(nullptr);
    window->Show();
    EXPECT_TRUE(guitest::waitFor([&] { return window->IsShownOnScreen(); }));
    guitest::pump(200);
    return window;
}

// Runs the "Look" tests in a copy of this program under another desktop; a copy that
// does not end within its ceiling counts as failed.
// With a screen size, on a display of its own that large (the windows at double
// scale need twice the room of the test display).
int runUnder(const std::string& environment, const std::string& screen = "") {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string display =
        screen.empty() ? "" : "xvfb-run -a -s '-screen 0 " + screen + "x24 -nolisten tcp' ";
    const std::string command = "timeout 300 " + display + "env " + environment + " " + CHILD_MARK +
                                "=1 NO_AT_BRIDGE=1 '" + self + "' --gtest_filter='Look.*' --gtest_brief=1";
    return std::system(command.c_str());
}

}  // namespace

TEST(Desktop, DarkTheme) {
    if (inChild()) GTEST_SKIP();
    EXPECT_EQ(runUnder("GTK_THEME=Adwaita:dark"), 0);
}

TEST(Desktop, FourteenPointFont) {
    if (inChild()) GTEST_SKIP();
    testsupport::TempDir config;
    std::filesystem::create_directories(config.path() / "gtk-3.0");
    std::ofstream(config.path() / "gtk-3.0" / "settings.ini") << "[Settings]\ngtk-font-name = Sans 14\n";
    EXPECT_EQ(runUnder("GTK_THEME=Adwaita XDG_CONFIG_HOME='" + config.str() + "'"), 0);
}

TEST(Desktop, DoubleScale) {
    if (inChild()) GTEST_SKIP();
    EXPECT_EQ(runUnder("GTK_THEME=Adwaita GDK_SCALE=2", "2600x2200"), 0);
}

TEST(Desktop, German) {
    if (inChild()) GTEST_SKIP();
    // The language comes from LANG alone, as on a desktop set up in German.
    ASSERT_EQ(std::system("locale -a 2>/dev/null | grep -qx de_DE.utf8"), 0)
        << "the locale de_DE.UTF-8 is not installed: tools/install-deps.sh test compiles it";
    EXPECT_EQ(runUnder("-u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=de_DE.UTF-8 GTK_THEME=Adwaita "
                       "TONARIX_LOOK_LANGUAGE=de"),
              0);
}

TEST(Look, SpeaksTheDesktopsLanguage) {
    if (!inChild() || std::getenv("TONARIX_LOOK_LANGUAGE") == nullptr) GTEST_SKIP() << "runs under German";
    speakTheDesktopsLanguage();
    testsupport::TempDir dir;
    testsupport::ScopedCwd cwd(dir.path());
    auto* window = new Tonarix(nullptr);
    auto* curves = new Ccurve(nullptr);
    // The pages not on show are built when first needed; here all of them are read.
    window->picturePanel().pages().buildAll();
    const std::vector<wxString> main = shownLabels(window);
    const std::vector<wxString> curve = shownLabels(curves);
    const auto has = [](const std::vector<wxString>& labels, const char* text) {
        return std::find(labels.begin(), labels.end(), wxString::FromUTF8(text)) != labels.end();
    };
    // The catalogue's words, and the instrument's own names as they are.
    for (const char* german : {"Senden", "Empfangen", "Prüfen", "Gerät", "Hilfe", "Kanal", "Datenauswahl", "Datentyp",
                               "Layer1(Standard)"})
        EXPECT_TRUE(has(main, german)) << "the main window shows no \"" << german << "\"";
    for (const char* kept : {"K1", "S9", "RTZ", "F1", "V.Curve", "KNOB", "Layer2(A)"})
        EXPECT_TRUE(has(main, kept)) << "the main window lost the instrument's name \"" << kept << "\"";
    for (const char* german : {"Sichern", "Laden", "Löschen", "Raster", "Echtzeit"})
        EXPECT_TRUE(has(curve, german)) << "the curve editor shows no \"" << german << "\"";
    EXPECT_EQ(window->picturePanel().book()->GetPageText(2), wxT("Weitere"));
    curves->Destroy();
    window->Destroy();
    guitest::pump(50);
}

TEST(Look, MainWindowReadsAndFitsOnEveryPage) {
    if (!inChild()) GTEST_SKIP() << "runs under the desktops above";
    speakTheDesktopsLanguage();
    testsupport::TempDir dir;
    testsupport::ScopedCwd cwd(dir.path());
    Tonarix* window = shownMainWindow();
    // Fitted: the window is as large as its content asks.
    EXPECT_EQ(window->GetClientSize(), window->GetSizer()->GetMinSize());
    for (int page = 0; page < 3; ++page) {
        window->picturePanel().book()->SetSelection(static_cast<size_t>(page));
        guitest::pump(150);
        checkFits(window, "main window, page " + std::to_string(page));
    }
    for (MyTextCtrl* field : window->assignmentPanel().valueFields()) {
        if (field->IsEnabled()) checkReadable(field, "value field " + field->GetName().ToStdString());
    }
    // The other data types' colours, in the fields and in the list.
    for (int type : {MODE_NOTE, MODE_PROGRAM, MODE_CONTROLLER}) {
        wxCommandEvent pick(wxEVT_RADIOBUTTON, window->assignmentPanel().dataTypeRadio(type - 1)->GetId());
        window->assignmentPanel().dataTypeRadio(type - 1)->SetValue(true);
        window->assignmentPanel().dataTypeRadio(type - 1)->ProcessWindowEvent(pick);
        checkReadable(window->assignmentPanel().dataList(), "data list of type " + std::to_string(type));
        MyTextCtrl* f1 = window->assignmentPanel().valueField(FIRST_BUTTON);
        f1->setMode(type);
        f1->setDisplayValue("01/001");
        checkReadable(f1, "F1 in mode " + std::to_string(type));
    }
    window->Destroy();
    guitest::pump(50);
}

// The pages not on show at start are built when first needed, into the room their
// controls were measured to take: under every desktop (and this test's own) nothing of
// the window changes size when they arrive.
TEST(Look, HiddenPagesArriveInTheRoomKeptForThem) {
    speakTheDesktopsLanguage();
    testsupport::TempDir dir;
    testsupport::ScopedCwd cwd(dir.path());
    Tonarix* window = shownMainWindow();
    PicturePages& pages = window->picturePanel().pages();
    EXPECT_FALSE(pages.built(PAGE_TRANSPORT_BUTTON));
    EXPECT_FALSE(pages.built(PAGE_OTHER));
    const wxSize windowSize = window->GetSize();
    const wxSize bookSize = pages.book()->GetSize();
    std::vector<wxSize> kept;
    for (int p = 0; p < PICTURE_PAGE_COUNT; ++p) kept.push_back(pages.page(p)->GetBestSize());
    for (int p : {PAGE_OTHER, PAGE_TRANSPORT_BUTTON}) {
        window->picturePanel().showPage(static_cast<PicturePage>(p));
        guitest::pump(100);
        EXPECT_TRUE(pages.built(p));
        pages.page(p)->InvalidateBestSize();
        EXPECT_EQ(pages.page(p)->GetBestSize(), kept[static_cast<std::size_t>(p)]) << "page " << p;
        EXPECT_EQ(window->GetSize(), windowSize) << "page " << p;
        EXPECT_EQ(window->GetSizer()->GetMinSize(), window->GetClientSize()) << "page " << p;
        EXPECT_EQ(pages.book()->GetSize(), bookSize) << "page " << p;
    }
    window->Destroy();
    guitest::pump(50);
}

TEST(Look, CurveEditorReadsAndFits) {
    if (!inChild()) GTEST_SKIP() << "runs under the desktops above";
    speakTheDesktopsLanguage();
    testsupport::TempDir dir;
    testsupport::ScopedCwd cwd(dir.path());
    auto* editor = new Ccurve(nullptr);
    editor->Show();
    ASSERT_TRUE(guitest::waitFor([&] { return editor->IsShownOnScreen(); }));
    guitest::pump(200);
    EXPECT_EQ(editor->GetClientSize(), editor->GetSizer()->GetMinSize());
    checkFits(editor, "curve editor");
    for (std::size_t row = 0; row < OUTPUT_COLUMN_ROWS; ++row) checkReadable(editor->outputBox(row), "output box");
    editor->Destroy();
    guitest::pump(50);
}

