// The windows under other desktops: the dark theme, a 14-point font, an 18-point font
// on a laptop's 1366 x 768 screen, double scale and German. GTK reads the theme, font
// and scale once at start, so each desktop runs in a fresh copy of this program (the
// "Desktop" tests start it with the desktop's environment); there the "Look" tests open
// every window and dialog and check that every text fits its control as GTK lays it
// out, no two controls overlap, every control sits inside its box, every window lies
// on the screen with every control of the main window within reach, and the coloured
// texts read at 4.5:1 on the backgrounds the theme really gives.
#include "app_gui_test_util.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/display.h>
#include <wx/progdlg.h>
#include <wx/settings.h>
#include <wx/spinctrl.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/about_ui.h"
#include "app/assignment_panel_ui.h"
#include "app/banks_window_ui.h"
#include "app/check_window_ui.h"
#include "app/differences_ui.h"
#include "app/monitor_window_ui.h"
#include "app/sheet_export_ui.h"
#include "app/change_guard_ui.h"
#include "app/command_row_ui.h"
#include "app/library_panel_ui.h"
#include "app/main_window_layout_ui.h"
#include "app/picture_table.h"
#include "app/picture_panel_ui.h"
#include "app/picture_table.h"
#include "app/tonarix_ui.h"
#include "app/translations_ui.h"
#include "model/change_tracker.h"
#include "curve/ccurve_ui.h"
#include "widgets/mylist_ui.h"
#include "support/temp_dir.h"
#include "widgets/contrast.h"
#include "widgets/my_text_ctrl_ui.h"
#include "widgets/filename_ui.h"
#include "app/set_device_ui.h"
#include "model/library_files.h"
#include "model/setting_check.h"
#include "model/setting_format.h"
#include "support/simulated_rig.h"
#include "transfer/receive_data_ui.h"
#include "transfer/sendfile.h"
#include "transfer/sendfile_ui.h"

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

// What GTK itself needs at the least to draw the control's label, border and padding
// whole (a wx size hint does not count: it holds a default button width), in the window's
// own units; (0, 0) where GTK cannot be asked.
wxSize gtkLeastSize(wxWindow* w) {
    struct Requisition {
        int width, height;
    };
    using Preferred = void (*)(void*, Requisition*, Requisition*);
    static const auto preferred = reinterpret_cast<Preferred>(dlsym(RTLD_DEFAULT, "gtk_widget_get_preferred_size"));
    if (!preferred || !w->GetHandle()) return wxSize(0, 0);
    Requisition least{0, 0};
    preferred(w->GetHandle(), &least, nullptr);
    return wxSize(least.width, least.height);
}

// The size of a GTK label's text as GTK lays it out in the room it was given (broken
// into lines there when it wraps); (0, 0) where GTK cannot be asked.
wxSize gtkLabelTextSize(wxWindow* label) {
    using GetLayout = void* (*)(void*);
    using PixelSize = void (*)(void*, int*, int*);
    static const auto getLayout = reinterpret_cast<GetLayout>(dlsym(RTLD_DEFAULT, "gtk_label_get_layout"));
    static const auto pixelSize = reinterpret_cast<PixelSize>(dlsym(RTLD_DEFAULT, "pango_layout_get_pixel_size"));
    if (!getLayout || !pixelSize || !label->GetHandle()) return wxSize(0, 0);
    void* layout = getLayout(label->GetHandle());
    if (!layout) return wxSize(0, 0);
    int width = 0, height = 0;
    pixelSize(layout, &width, &height);
    return wxSize(width, height);
}

// The width of the part of a GTK entry that shows its text (the entry less its frame
// and padding); 0 where GTK cannot be asked.
int gtkEntryTextWidth(wxTextCtrl* field) {
    struct Rectangle {
        int x, y, width, height;
    };
    using TextArea = void (*)(void*, Rectangle*);
    static const auto textArea = reinterpret_cast<TextArea>(dlsym(RTLD_DEFAULT, "gtk_entry_get_text_area"));
    if (!textArea || !field->GetHandle()) return 0;
    Rectangle area{0, 0, 0, 0};
    textArea(field->GetHandle(), &area);
    return area.width;
}

// The text a field, list or spin box shows, measured in its own font, and the room the
// control needs around it.
bool entryText(wxWindow* w, wxString& text) {
    if (auto* t = wxDynamicCast(w, wxTextCtrl)) {
        if (t->IsMultiLine()) return false;  // it scrolls
        return labelOf(w, text);
    }
    if (auto* c = wxDynamicCast(w, wxComboBox)) {
        text = c->GetValue();
        return !text.empty();
    }
    if (auto* c = wxDynamicCast(w, wxChoice)) {
        text = c->GetStringSelection();
        return !text.empty();
    }
    if (auto* s = wxDynamicCast(w, wxSpinCtrl)) {
        text = wxString::Format("%d", s->GetMax());
        return true;
    }
    return false;
}

// The size a field, list or spin box needs for a text of that width, with its frame.
wxSize sizeFromTextSize(wxWindow* w, int width) {
    if (auto* c = wxDynamicCast(w, wxComboBox)) return c->GetSizeFromTextSize(width);
    if (auto* s = wxDynamicCast(w, wxSpinCtrl)) return s->GetSizeFromTextSize(width);
    if (auto* c = wxDynamicCast(w, wxChoice)) return c->GetSizeFromTextSize(width);
    return wxSize(width, 0);
}

// The longest line of a message, in average characters.
constexpr int LONGEST_LINE = 100;

// A button's label clear of its frame: a few pixels on either side.
constexpr int BUTTON_MARGIN = 8;

wxString describe(wxWindow* w, const wxString& text) {
    return wxString(w->GetClassInfo()->GetClassName()) + " \"" + text + "\"";
}

// Every shown control with a text: the text fits the control (GTK's own least size for
// labels, buttons and check boxes; the text's extent and the frame around it for fields,
// lists and spin boxes), the control fits the box it starts in, and no two controls of
// one parent cover each other.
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
        std::vector<wxWindow*> shown;
        for (wxWindow* child : w->GetChildren()) {
            if (!child->IsShownOnScreen() || child->IsTopLevel()) continue;
            shown.push_back(child);
            wxString text;
            const wxSize size = child->GetSize();
            if (labelOf(child, text) && wxDynamicCast(child, wxStaticText)) {
                // As GTK lays it out in the label's room: wrapped there when it wraps.
                const wxSize laid = gtkLabelTextSize(child);
                EXPECT_LE(laid.x, size.x) << where << ": " << describe(child, text) << " is " << size.x
                                          << " px wide, its text " << laid.x;
                EXPECT_LE(laid.y, size.y) << where << ": " << describe(child, text) << " is " << size.y
                                          << " px high, its text " << laid.y;
                // A long message breaks into lines of a readable length.
                EXPECT_LE(laid.x, LONGEST_LINE * child->GetCharWidth())
                    << where << ": " << describe(child, text) << " runs on in one line of " << laid.x << " px";
            } else if (labelOf(child, text) && !wxDynamicCast(child, wxTextCtrl)) {
                // A multi-line label is as wide as its widest line.
                int width = 0, height = 0;
                child->GetTextExtent(text.BeforeFirst('\n'), &width, &height);
                for (const wxString& line : wxSplit(text, '\n')) width = std::max(width, child->GetTextExtent(line).x);
                height *= static_cast<int>(wxSplit(text, '\n').size());
                const wxSize room = child->GetClientSize();
                EXPECT_LE(width, room.x) << where << ": " << describe(child, text) << " is cut in its width";
                EXPECT_LE(height, room.y + 2) << where << ": " << describe(child, text) << " is cut in its height";
                if (wxDynamicCast(child, wxButton)) {
                    // A button's frame takes a few pixels on either side of its label.
                    EXPECT_LE(width + BUTTON_MARGIN, size.x)
                        << where << ": " << describe(child, text) << " is " << size.x << " px wide, its label "
                        << width;
                } else {
                    // A check or radio button's mark beside its label.
                    const wxSize least = gtkLeastSize(child);
                    EXPECT_LE(least.x, size.x) << where << ": " << describe(child, text) << " is " << size.x
                                               << " px wide, with its mark it needs " << least.x;
                    EXPECT_LE(least.y, size.y) << where << ": " << describe(child, text) << " is " << size.y
                                               << " px high, it needs " << least.y;
                }
            } else if (entryText(child, text)) {
                // The line's height holds the letters that reach lowest and highest; an
                // editable field leaves room for the cursor after the text.
                const wxSize extent = child->GetTextExtent(text);
                if (auto* field = wxDynamicCast(child, wxTextCtrl)) {
                    const int cursor = field->IsEditable() ? 2 : 0;
                    EXPECT_LE(extent.x + cursor, gtkEntryTextWidth(field))
                        << where << ": " << describe(child, text) << " shows its text in "
                        << gtkEntryTextWidth(field) << " px, the text is " << extent.x;
                } else {
                    const int cursor = wxDynamicCast(child, wxChoice) ? 0 : 2;
                    const wxSize needed = sizeFromTextSize(child, extent.x + cursor);
                    EXPECT_LE(needed.x, size.x) << where << ": " << describe(child, text) << " is " << size.x
                                                << " px wide, its text needs " << needed.x;
                }
                EXPECT_LE(extent.y, size.y) << where << ": " << describe(child, text) << " is " << size.y
                                            << " px high, its line is " << extent.y;
            }
            // In the parent's coordinates, which both share: a box's place on the screen
            // is that of its inside, under its label.
            const wxRect r = child->GetRect();
            for (wxStaticBox* box : boxes) {
                if (box == child || box->GetParent() != child->GetParent()) continue;
                const wxRect b = box->GetRect();
                if (b.Contains(r.GetTopLeft()) || b.Contains(r.GetBottomRight())) {
                    EXPECT_TRUE(b.Contains(r)) << where << ": " << describe(child, text) << " sticks out of the box \""
                                               << box->GetLabel() << "\" (" << r.x << "," << r.y << " " << r.width << "x"
                                               << r.height << " in " << b.x << "," << b.y << " " << b.width << "x"
                                               << b.height << ")";
                }
            }
            visit(child);
        }
        // A box frames the controls beside it; any other two must not share a pixel.
        for (std::size_t i = 0; i < shown.size(); ++i) {
            if (wxDynamicCast(shown[i], wxStaticBox)) continue;
            for (std::size_t j = i + 1; j < shown.size(); ++j) {
                if (wxDynamicCast(shown[j], wxStaticBox)) continue;
                EXPECT_FALSE(shown[i]->GetRect().Intersects(shown[j]->GetRect()))
                    << where << ": " << describe(shown[i], shown[i]->GetLabel()) << " and "
                    << describe(shown[j], shown[j]->GetLabel()) << " overlap";
            }
        }
    };
    visit(top);
}

// The work area of the screen the window is on.
wxRect workAreaOf(wxWindow* window) {
    const int index = wxDisplay::GetFromWindow(window);
    return wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
}

// The window lies within the screen's work area.
void checkOnScreen(wxWindow* window, const std::string& where) {
    const wxRect area = workAreaOf(window);
    const wxRect r = window->GetScreenRect();
    EXPECT_TRUE(area.Contains(r)) << where << ": " << r.width << " x " << r.height << " at " << r.x << "," << r.y
                                  << " does not fit the screen's " << area.width << " x " << area.height;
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

// A desktop font of that many points, from a GTK settings file in a folder of its own.
// GTK reads the settings of the configuration folders (XDG_CONFIG_DIRS) as well as of the
// user's: every test program gets a configuration home of its own at start (which
// would hide one handed in), but keeps those folders.
class FontDesktop {
public:
    explicit FontDesktop(int points) : points_(points) {
        std::filesystem::create_directories(config_.path() / "gtk-3.0");
        std::ofstream(config_.path() / "gtk-3.0" / "settings.ini")
            << "[Settings]\ngtk-font-name = Sans " << points << "\n";
    }
    std::string environment() const {
        return "GTK_THEME=Adwaita XDG_CONFIG_DIRS='" + config_.str() +
               "' TONARIX_LOOK_POINTS=" + std::to_string(points_);
    }

private:
    int points_;
    testsupport::TempDir config_;
};

// Both on a laptop's screen, where the main window at 14 points is a little too high.
TEST(Desktop, FourteenPointFontOnASmallScreen) {
    if (inChild()) GTEST_SKIP();
    EXPECT_EQ(runUnder(FontDesktop(14).environment(), "1366x768"), 0);
}

TEST(Desktop, EighteenPointFontOnASmallScreen) {
    if (inChild()) GTEST_SKIP();
    EXPECT_EQ(runUnder(FontDesktop(18).environment(), "1366x768"), 0);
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

// The font desktops above really reach the windows (a settings file GTK does not read
// would leave every check at the usual font).
TEST(Look, TakesTheDesktopsFont) {
    const char* points = std::getenv("TONARIX_LOOK_POINTS");
    if (!inChild() || points == nullptr) GTEST_SKIP() << "runs under the font desktops";
    EXPECT_EQ(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetPointSize(), std::atoi(points));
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

// The main window as the editor shows it at start, in a working folder of its own.
struct ShownMainWindow {
    ShownMainWindow() {
        speakTheDesktopsLanguage();
        window = shownMainWindow();
        onScreen = window->IsShownOnScreen();
    }
    ~ShownMainWindow() {
        window->Destroy();
        guitest::pump(50);
    }
    testsupport::TempDir dir;
    testsupport::ScopedCwd cwd{dir.path()};
    Tonarix* window = nullptr;
    bool onScreen = false;
};

TEST(Look, MainWindowReadsAndFitsOnEveryPage) {
    if (!inChild()) GTEST_SKIP() << "runs under the desktops above";
    ShownMainWindow shown;
    ASSERT_TRUE(shown.onScreen);
    Tonarix* window = shown.window;
    // Fitted: the window is as large as its content asks, and within the screen (on a
    // small screen its pages scroll).
    EXPECT_EQ(window->GetClientSize(), window->GetSizer()->GetMinSize());
    checkOnScreen(window, "main window");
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
}

// Every control of the main window can be reached on the screen: a value field given the
// focus shows whole within its page and the screen, and each page scrolls as far as its
// last picture.
TEST(Look, MainWindowReachesEveryControl) {
    if (!inChild()) GTEST_SKIP() << "runs under the desktops above";
    ShownMainWindow shown;
    ASSERT_TRUE(shown.onScreen);
    Tonarix* window = shown.window;
    const wxRect screen = workAreaOf(window);
    for (int control = 0; control < tonarix::CONTROL_COUNT; ++control) {
        MyTextCtrl* field = window->assignmentPanel().valueField(control);
        wxWindow* page = field->GetParent();
        window->picturePanel().book()->SetSelection(static_cast<size_t>(window->picturePanel().book()->FindPage(page)));
        field->SetFocus();
        const wxRect shownPage(page->GetScreenPosition(), page->GetClientSize());
        const bool inSight = guitest::waitFor([&] {
            const wxRect r = field->GetScreenRect();
            return shownPage.Contains(r) && screen.Contains(r);
        }, 1000);
        EXPECT_TRUE(inSight) << "the value field of " << tonarix::controlInfo(control).label << " at "
                           << field->GetScreenRect().x << "," << field->GetScreenRect().y << " is out of sight";
    }
    for (int p = 0; p < tonarix::PICTURE_PAGE_COUNT; ++p) {
        auto* scrolled = wxDynamicCast(window->picturePanel().page(p), wxScrolledWindow);
        ASSERT_NE(scrolled, nullptr);
        const wxRect reach(wxPoint(0, 0), scrolled->GetVirtualSize());
        for (wxWindow* child : scrolled->GetChildren()) {
            const wxRect r(scrolled->CalcUnscrolledPosition(child->GetPosition()), child->GetSize());
            EXPECT_TRUE(reach.Contains(r)) << describe(child, child->GetLabel()) << " lies beyond its page's reach";
        }
    }
}

// A drop lands only on the part of a picture on show: on a page that scrolls, what lies
// outside the page's view (under the rows around the notebook) takes none.
TEST(Look, DropsLandOnlyOnPicturesOnShow) {
    if (!inChild()) GTEST_SKIP() << "runs under the desktops above";
    ShownMainWindow shown;
    ASSERT_TRUE(shown.onScreen);
    Tonarix* window = shown.window;
    guitest::pump(100);
    for (int p = 0; p < tonarix::PICTURE_PAGE_COUNT; ++p) {
        window->picturePanel().showPage(static_cast<tonarix::PicturePage>(p));
        guitest::pump(50);
        window->picturePanel().computeHitRects();
        wxWindow* page = window->picturePanel().page(p);
        const wxRect view(window->ScreenToClient(page->GetScreenPosition()), page->GetClientSize());
        for (int i = 0; i < tonarix::CONTROL_COUNT; ++i) {
            if (tonarix::pictureInfo(i).page != p) continue;
            const tonarix::HitRect& hit = window->picturePanel().dragState().hitRects[static_cast<std::size_t>(i)];
            if (hit.width == 0 || hit.height == 0) continue;  // wholly out of view
            EXPECT_TRUE(view.Contains(wxRect(hit.left, hit.top, hit.width, hit.height)))
                << "picture " << i << " takes drops at " << hit.left << "," << hit.top << " outside its page's view";
        }
    }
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
    // With a desktop's title bar (two lines of the font where the server draws none) the
    // editor still fits the screen: on a small one its empty send status gives up its
    // room, and a send that fails brings it back with every line of its text.
    const int titleBar =
        editor->GetSize().y > editor->GetClientSize().y ? 0 : 2 * editor->GetCharHeight() + editor->FromDIP(4);
    EXPECT_LE(editor->GetSize().y + titleBar, workAreaOf(editor).height)
        << "the curve editor, " << editor->GetSize().y << " px high, reaches past the screen's edge";
    editor->sendCurve(editor->editor().table);  // no output: the status line tells it
    guitest::pump(100);
    wxStaticText* status = editor->sendStatusLine();
    EXPECT_TRUE(status->IsShown());
    EXPECT_FALSE(status->GetLabelText().empty());
    const int lines = static_cast<int>(status->GetLabel().Freq('\n')) + 1;
    EXPECT_GE(status->GetSize().y, lines * status->GetCharHeight()) << status->GetLabel();
    EXPECT_LE(status->GetRect().GetBottom(), editor->GetClientSize().y) << status->GetLabel();
    editor->Destroy();
    guitest::pump(50);
}


namespace {

// A window or dialog of the editor as a user meets it, opened over the main window.
struct OpenedWindow {
    const char* name;
    std::function<wxTopLevelWindow*(Tonarix& main, testsupport::SimulatedRig& rig)> open;
};

tonarix::SendRequest librarySend(tonarix::LibraryKind kind, const std::vector<std::string>& names) {
    tonarix::SendRequest request;
    const tonarix::FileResult made = tonarix::requestLibrarySend(kind, names, request);
    EXPECT_TRUE(made) << made.error;
    return request;
}

// K4 doubles K1, the damper pedal on a knob, "Reset All Controllers" on F6: the Check
// window and the question before Send have findings to show.
tonarix::DeviceSetting settingWithFindings() {
    tonarix::DeviceSetting s = tonarix::startupDefaultSetting();
    s.at(3, 1) = {tonarix::KIND_CONTROLLER, 1, 74, 0};
    s.at(7, 1) = {tonarix::KIND_CONTROLLER, 1, 64, 0};
    s.at(tonarix::FIRST_BUTTON + 5, 1) = {tonarix::KIND_CONTROLLER, 1, 121, 0};
    return s;
}

const std::vector<OpenedWindow>& everyWindow() {
    static const std::vector<OpenedWindow> windows = {
        {"curve editor", [](Tonarix& main, testsupport::SimulatedRig&) { return new Ccurve(&main); }},
        {"Receive", [](Tonarix& main, testsupport::SimulatedRig&) { return new ReceiveData(&main); }},
        {"Receive with a dump",
         [](Tonarix& main, testsupport::SimulatedRig& rig) -> wxTopLevelWindow* {
             auto* dialog = new ReceiveData(&main);
             dialog->Show();
             // The main window starts with no port chosen, as the editor does.
             tonarix::chooseDevices(rig.ports);
             rig.sim.sendSettingDumpWhenListening(3);
             wxCommandEvent click(wxEVT_BUTTON, dialog->receiveButton()->GetId());
             dialog->receiveButton()->ProcessWindowEvent(click);
             EXPECT_TRUE(guitest::waitFor([&] { return !dialog->receiving() && dialog->saveButton()->IsEnabled(); }));
             return dialog;
         }},
        {"Filename",
         [](Tonarix& main, testsupport::SimulatedRig&) -> wxTopLevelWindow* {
             auto* dialog = new Filename(&main, tonarix::LibraryKind::Setting);
             // A name that reaches below the line and above the capitals.
             dynamic_cast<wxTextCtrl*>(dialog->FindWindow(ID_FILENAME_TEXT))->SetValue(wxT("Jpgqy Ärger"));
             return dialog;
         }},
        {"Device", [](Tonarix& main, testsupport::SimulatedRig& rig) { return new SetDevice(&main, rig.ports); }},
        {"Device without ports",
         [](Tonarix& main, testsupport::SimulatedRig&) -> wxTopLevelWindow* {
             static tonarix::SimulatedInstrument none{std::vector<tonarix::SimDevice>{}};
             none.setUnavailableReason("ALSA lib seq_hw.c:466:(snd_seq_hw_open) open /dev/snd/seq failed");
             static tonarix::RecordingNotifier notifier;
             static tonarix::MidiPorts ports(none, notifier);
             return new SetDevice(&main, ports);
         }},
        {"Send File with settings",
         [](Tonarix& main, testsupport::SimulatedRig&) {
             return new Sendfile(&main, librarySend(tonarix::LibraryKind::Setting, {"Studio.syx", "Live1.syx"}));
         }},
        {"Send File after failures",
         [](Tonarix& main, testsupport::SimulatedRig& rig) -> wxTopLevelWindow* {
             // A file gone from the library and one cut short: the report names both,
             // with what went wrong.
             std::vector<std::uint8_t> cut(50, 0xF0);
             std::ofstream("Korvo/syx/Cut short by a full disk.syx", std::ios::binary)
                 .write(reinterpret_cast<const char*>(cut.data()), static_cast<std::streamsize>(cut.size()));
             tonarix::SendRequest request{tonarix::LibraryKind::Setting,
                                          {"Studio.syx", "Gone since the list was made.syx",
                                           "Cut short by a full disk.syx"},
                                          {" 0.38K", " 0.38K", " 0.05K"},
                                          false};
             auto* dialog = new Sendfile(&main, request);
             dialog->Show();
             tonarix::chooseDevices(rig.ports);
             wxCommandEvent click(wxEVT_BUTTON, dialog->sendButton()->GetId());
             dialog->sendButton()->ProcessWindowEvent(click);
             EXPECT_TRUE(guitest::waitFor([&] { return !dialog->transferRunning(); }));
             return dialog;
         }},
        {"Banks",
         [](Tonarix& main, testsupport::SimulatedRig&) {
             return new BanksWindow(&main, main.settingEditor(), main.changeGuard(), main.libraryPanel());
         }},
        {"Check",
         [](Tonarix& main, testsupport::SimulatedRig&) -> wxTopLevelWindow* {
             auto* check = new CheckWindow(&main, [](const tonarix::CheckFinding&) {});
             check->showFindings(tonarix::checkSetting(settingWithFindings()));
             return check;
         }},
        {"question before Send", [](Tonarix& main, testsupport::SimulatedRig&) { return new SendCheckQuestion(&main, 3); }},
        {"Export sheet",
         [](Tonarix& main, testsupport::SimulatedRig&) {
             return new SheetExportDialog(&main, settingWithFindings(), "Live1", "2027-01-03", 1);
         }},
        {"Monitor", [](Tonarix& main, testsupport::SimulatedRig&) { return new MonitorWindow(&main, [](bool) {}); }},
        {"differences",
         [](Tonarix& main, testsupport::SimulatedRig&) {
             return new DifferencesDialog(&main, wxT("Live1 and Studio differ in 2 settings:"),
                                          wxT("K1\tlayer 1\t01/074\t01/075\nS9\tlayer 2\t01/007\t02/007"));
         }},
        {"About", [](Tonarix& main, testsupport::SimulatedRig&) { return new About(&main); }},
        {"import progress",
         [](Tonarix& main, testsupport::SimulatedRig&) -> wxTopLevelWindow* {
             // As the import shows it: the program's text in wx's own progress dialog.
             return new wxProgressDialog(wxT("Tonarix"), wxString::Format(wxGetTranslation("Importing file %d of %d"), 7, 120),
                                         120, &main, wxPD_CAN_ABORT | wxPD_ELAPSED_TIME | wxPD_REMAINING_TIME);
         }},
    };
    return windows;
}

}  // namespace

TEST(Look, EveryWindowAndDialogFits) {
    if (!inChild()) GTEST_SKIP() << "runs under the desktops above";
    speakTheDesktopsLanguage();
    testsupport::SimulatedRig rig;
    ASSERT_TRUE(tonarix::ensureLibraryFolders());
    for (const char* name : {"Studio", "Live1"})
        ASSERT_TRUE(tonarix::writeSettingSyx(name, tonarix::settingImageOf(tonarix::startupDefaultSetting())));
    auto* main = new Tonarix(nullptr);
    main->Show();
    ASSERT_TRUE(guitest::waitFor([&] { return main->IsShownOnScreen(); }));
    for (const OpenedWindow& opened : everyWindow()) {
        SCOPED_TRACE(opened.name);
        wxTopLevelWindow* window = opened.open(*main, rig);
        ASSERT_NE(window, nullptr);
        window->Show();
        ASSERT_TRUE(guitest::waitFor([&] { return window->IsShownOnScreen(); }));
        guitest::pump(100);
        checkFits(window, opened.name);
        checkOnScreen(window, opened.name);
        window->Destroy();
        guitest::pump(20);
    }
    main->Destroy();
    guitest::pump(50);
}
