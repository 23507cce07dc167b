// The main window on a real display: its state right after start, its layout,
// the hidden button, the double-click menu and closing.
#include <algorithm>
#include "app_gui_test_util.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/settings.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>

#include <fstream>
#include <memory>
#include <vector>

#include "app/app_texts.h"
#include "app/editor_rules.h"
#include "app/main_window_layout_ui.h"
#include "app/picture_table.h"
#include "app/assignment_panel_ui.h"
#include "app/change_guard_ui.h"
#include "app/command_row_ui.h"
#include "app/library_panel_ui.h"
#include "app/picture_panel_ui.h"
#include "app/tonarix_ui.h"
#include "model/change_tracker.h"
#include "widgets/mylist_ui.h"
#include "midi/midi_ports.h"
#include "model/controls.h"
#include "model/setting_editor.h"
#include "support/temp_dir.h"
#include "widgets/my_text_ctrl_ui.h"

using namespace tonarix;
using guitest::click;

namespace {

// Short names keep the expected flags in the layout tables below on one line each. Inside find()
// the template parameter T hides the constant T.
constexpr int L = wxLEFT, R = wxRIGHT, T = wxTOP, B = wxBOTTOM, ALL = wxALL;
constexpr int CV = wxALIGN_CENTER_VERTICAL, CH = wxALIGN_CENTER_HORIZONTAL;

// The main window as the program creates it, in a scratch working directory (the
// library is read relative to it).
class MainWindow : public ::testing::Test {
protected:
    // The window is not created here: a test may first put files into the scratch directory, which
    // is already the working directory when its body starts.
    void SetUp() override { cwd_ = std::make_unique<testsupport::ScopedCwd>(dir_.path()); }

    // Destroy() on a top-level window only queues the deletion, so the events are pumped before
    // the working directory is given up. A test that never made a window leaves the pointer null.
    void TearDown() override {
        if (window) window->Destroy();
        guitest::pump(50);
        cwd_.reset();
    }

    // Builds the window without showing it, which is enough for tests that read sizer data or call
    // ShowModal() themselves. Call it once per test: a second call would overwrite the pointer
    // TearDown() destroys, and the first window would stay behind.
    Tonarix* create() {
        window = new Tonarix(nullptr, ID_TONARIX, "Tonarix", wxDefaultPosition, wxSize(399, 98),
                             Tonarix::STYLE);
        return window;
    }

    // Creates the window and waits until it is really on the screen, then lets the events that
    // follow run. The check is an EXPECT because gtest's ASSERT macros cannot be used in a
    // function that returns a value.
    Tonarix* show() {
        create()->Show();
        EXPECT_TRUE(guitest::waitFor([&] { return window->IsShownOnScreen(); }));
        guitest::pump(150);
        return window;
    }

    // Looks an id up among all descendants, so controls on the notebook pages are found too, and
    // checks the type. A missing id records two failures, since the cast of null is null as well,
    // and null is returned; callers have to test the result before using it.
    template <class T>
    T* find(int id) {
        wxWindow* w = window->FindWindow(id);
        EXPECT_NE(w, nullptr) << "no control " << id;
        T* t = dynamic_cast<T*>(w);
        EXPECT_NE(t, nullptr) << "control " << id << " is a " << (w ? w->GetClassInfo()->GetClassName() : L"-");
        return t;
    }

    // Cuts a field's text to its first six characters, such as "01/074"; whatever follows them is
    // not compared. A shorter text comes back whole.
    static std::string shown(const MyTextCtrl* field) { return field->text().substr(0, 6); }

    std::vector<std::string> allFieldTexts() const {
        std::vector<std::string> texts;
        for (auto* f : window->assignmentPanel().valueFields()) texts.push_back(f->text());
        return texts;
    }

    // Declared before cwd_ and therefore destroyed after it: the directory outlives the object
    // that made it the working directory.
    testsupport::TempDir dir_;
    std::unique_ptr<testsupport::ScopedCwd> cwd_;
    Tonarix* window = nullptr;
};

}  // namespace

TEST_F(MainWindow, StartsOnLayerOneWithTheControllerFunctions) {
    // A setting file already in the library is listed at start.
    std::filesystem::create_directories("Korvo/syx");
    std::ofstream("Korvo/syx/bank4.syx") << "x";
    // Tables left from an earlier device dialog are marked unbuilt again.
    midiPorts().resetDeviceTables(DEVICE_NONE);

    show();

    EXPECT_EQ(window->picturePanel().book()->GetSelection(), PAGE_KNOB_SLIDER);
    EXPECT_EQ(window->picturePanel().book()->GetPageText(0), "Knob/Slider");
    EXPECT_TRUE(window->assignmentPanel().layerRadio(0)->GetValue());
    EXPECT_FALSE(window->assignmentPanel().layerRadio(1)->GetValue());
    EXPECT_FALSE(window->assignmentPanel().layerRadio(2)->GetValue());
    EXPECT_EQ(window->assignmentPanel().dataTypeRadio(0)->GetLabel(), "Controller ");
    EXPECT_TRUE(window->assignmentPanel().dataTypeRadio(0)->GetValue());
    EXPECT_EQ(window->assignmentPanel().dataType(), MODE_CONTROLLER);

    EXPECT_EQ(window->assignmentPanel().channelBox()->GetValue(), "01");
    EXPECT_EQ(window->assignmentPanel().channelBox()->GetSelection(), 0);
    EXPECT_EQ(window->assignmentPanel().channelBox()->GetCount(), 16u);

    EXPECT_EQ(window->libraryPanel().kindChoice()->GetSelection(), 0);
    EXPECT_EQ(window->libraryPanel().kindChoice()->GetStringSelection(), wxString(' ', 36) + "*.syx");
    EXPECT_EQ(window->libraryPanel().libraryKind(), LibraryKind::Setting);
    ASSERT_EQ(window->libraryPanel().list()->GetCount(), 1u);
    EXPECT_EQ(window->libraryPanel().list()->GetString(0), "bank4.syx");

    ASSERT_EQ(window->assignmentPanel().dataList()->GetCount(), 173u);
    EXPECT_EQ(window->assignmentPanel().dataList()->GetString(0), "000 Bank Select");
    EXPECT_EQ(window->assignmentPanel().dataList()->GetString(147), "147 Master Volume");
    EXPECT_EQ(window->assignmentPanel().dataList()->GetString(172), "172 Pitch Bend ");
    EXPECT_EQ(window->assignmentPanel().dataList()->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(window->assignmentPanel().dataList()->GetForegroundColour(), wxColour(0, 125, 26));

    // The start-up defaults of layer 1.
    EXPECT_EQ(shown(window->assignmentPanel().valueField(FIRST_KNOB)), "01/074");
    EXPECT_EQ(shown(window->assignmentPanel().valueField(FIRST_BUTTON)), "01/001");
    EXPECT_EQ(window->assignmentPanel().valueField(FIRST_BUTTON)->mode(), MODE_PROGRAM);
    EXPECT_EQ(shown(window->assignmentPanel().valueField(FIRST_SLIDER)), "01/007");
    EXPECT_EQ(shown(window->assignmentPanel().valueField(FIRST_OTHER + OTHER_TOUCH)), "--/173");
    EXPECT_EQ(window->settingEditor().currentLayer(), 1);

    EXPECT_EQ(midiPorts().outputDeviceIds()[0], DEVICE_NOT_CHOSEN);
    EXPECT_EQ(midiPorts().inputDeviceIds()[0], DEVICE_NOT_CHOSEN);
}

TEST_F(MainWindow, StartsWithAnEmptyLibraryWhenTheFolderIsMissing) {
    show();
    EXPECT_EQ(window->libraryPanel().list()->GetCount(), 0u);
    EXPECT_EQ(window->assignmentPanel().dataList()->GetCount(), 173u);
}

TEST_F(MainWindow, IsFittedToItsSizerAndCannotBeResized) {
    show();
    EXPECT_EQ(window->GetId(), ID_TONARIX);
    EXPECT_EQ(window->GetTitle(), wxString::FromUTF8("Tonarix \u2014 untitled")) << "the setting's name follows the program's";
    EXPECT_EQ(window->GetName(), "dialog");
    // The constructor was given 399 by 98. The client area must equal what the sizer asks for, and
    // the two comparisons after it show that this is larger than the size passed in.
    const wxSize fitted = window->GetSizer()->ComputeFittingClientSize(window);
    EXPECT_EQ(window->GetClientSize(), fitted);
    EXPECT_GT(fitted.x, 399);
    EXPECT_GT(fitted.y, 98);
    // The minimum is the whole window including its frame, so it is compared with GetSize() and
    // not with the client size.
    EXPECT_EQ(window->GetMinSize(), window->GetSize());
    EXPECT_FALSE(window->HasFlag(wxRESIZE_BORDER));
    EXPECT_FALSE(window->HasFlag(wxMAXIMIZE_BOX));
    EXPECT_TRUE(window->HasFlag(wxMINIMIZE_BOX));
    EXPECT_TRUE(window->HasFlag(wxCLOSE_BOX));
    // With this style command events from the controls stop at the window and do not travel on to
    // a parent.
    EXPECT_TRUE(window->HasExtraStyle(wxWS_EX_BLOCK_EVENTS));
    EXPECT_TRUE(window->GetIcon().IsOk());
}

TEST_F(MainWindow, CommandRowHasItsButtonsInOrder) {
    create();
    struct Row {
        int id;
        const char* label;
        int flags;
        int border;
    };
    const Row rows[] = {
        {ID_SEND, "Send", R | T | B | CV, 3},      {ID_VCURVE, "V.Curve", ALL | CV, 2},
        {ID_RECEIVE, "Receive", L | R | CV, 2},    {ID_DEFAULT, "Default", ALL | CV, 2},
        {ID_DEVICE, "Device", L | R | CV, 2},      {ID_HOMEPAGE, "Homepage", L | R | CV, 2},
        {ID_HELP, "Help", L | R | CV, 2},          {ID_ABOUT, "About", L | R | CV, 2},
    };
    int lastX = -1;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        auto* button = find<wxButton>(row.id);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetParent(), window);
        EXPECT_EQ(button->GetLabel(), row.label);
        // 70 is the least width; the label keeps clear of the button's edges.
        EXPECT_GE(button->GetSize().x, 70);
        EXPECT_GE(button->GetSize().x, button->GetTextExtent(row.label).x + 2 * button->GetCharWidth());
        wxSizerItem* item = button->GetContainingSizer()->GetItem(button);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetFlag(), row.flags);
        EXPECT_EQ(item->GetBorder(), row.border);
        EXPECT_GT(button->GetPosition().x, lastX);
        lastX = button->GetPosition().x;
    }
}

TEST_F(MainWindow, EditorRowControlsAsLaidOut) {
    create();
    struct Row {
        int id;
        wxClassInfo* type;
        wxSize size;  // -1: the default extent
        int flags;
        int border;
        long style;   // style bits that must be set
        const char* label;
    };
    const Row rows[] = {
        {ID_FILE_KIND, wxCLASSINFO(wxChoice), {198, -1}, L | R | CH, 5, 0, nullptr},
        {ID_FILE_LIST, wxCLASSINFO(wxListBox), {198, 197}, L | R | T | CH, 5,
         wxLB_EXTENDED | wxLB_ALWAYS_SB, nullptr},
        {ID_CHANNEL, wxCLASSINFO(wxComboBox), {144, -1}, CV, 5, wxCB_READONLY, nullptr},
        {ID_DATA_SELECT_LIST, wxCLASSINFO(Mylist), {195, 192}, L | R | B | CH, 5,
         wxLB_SINGLE | wxLB_ALWAYS_SB, nullptr},
        {ID_LAYER1, wxCLASSINFO(wxRadioButton), {103, 17}, L | T | B, 5, wxRB_GROUP, "Layer1(Default)"},
        {ID_LAYER2, wxCLASSINFO(wxRadioButton), {-1, 17}, ALL, 5, 0, "Layer2(A)"},
        {ID_LAYER3, wxCLASSINFO(wxRadioButton), {-1, 17}, ALL, 5, 0, "Layer3(B)"},
        {ID_TYPE_CONTROLLER, wxCLASSINFO(wxRadioButton), {103, 17}, L | T | B, 5, wxRB_GROUP, "Controller "},
        {ID_TYPE_NOTE, wxCLASSINFO(wxRadioButton), {-1, 17}, L | T | B, 5, 0, "Note"},
        {ID_TYPE_PROGRAM, wxCLASSINFO(wxRadioButton), {-1, 17}, L | T | B, 5, 0, "Program"},
        {ID_PICTURE_BOOK, wxCLASSINFO(wxNotebook), {-1, -1}, L | R | wxEXPAND, 10, 0, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        wxWindow* w = window->FindWindow(row.id);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->IsKindOf(row.type)) << w->GetClassInfo()->GetClassName();
        EXPECT_EQ(w->GetParent(), window);
        // Every control takes the given size, or more where its text needs it.
        EXPECT_GE(w->GetSize().x, row.size.x);
        EXPECT_GE(w->GetSize().y, row.size.y);
        if (w->IsKindOf(wxCLASSINFO(wxRadioButton)) || w->IsKindOf(wxCLASSINFO(wxChoice))) {
            EXPECT_GE(w->GetSize().x, w->GetBestSize().x);
            EXPECT_GE(w->GetSize().y, w->GetBestSize().y);
        }
        wxSizerItem* item = w->GetContainingSizer()->GetItem(w);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetFlag(), row.flags);
        EXPECT_EQ(item->GetBorder(), row.border);
        EXPECT_EQ(w->GetWindowStyleFlag() & row.style, row.style);
        if (row.label) {
            EXPECT_EQ(w->GetLabel(), row.label);
        }
    }
    EXPECT_EQ(window->picturePanel().book()->GetContainingSizer()->GetItem(window->picturePanel().book())->GetProportion(), 1);

    // The two lists share the desktop's font.
    const wxFont font = window->libraryPanel().list()->GetFont();
    EXPECT_EQ(font.GetPointSize(), wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetPointSize());
    EXPECT_EQ(window->assignmentPanel().dataList()->GetFont(), font);
    EXPECT_EQ(window->assignmentPanel().dataList()->GetName(), "listBox");
}

TEST_F(MainWindow, PicturePagesHoldEveryPictureAboveItsValueField) {
    show();
    const struct {
        int id;
        const char* text;
    } pages[] = {{ID_PAGE_KNOB_SLIDER, "Knob/Slider"},
                 {ID_PAGE_TRANSPORT_BUTTON, "Transport/Button"},
                 {ID_PAGE_OTHER, "Other"}};
    ASSERT_EQ(window->picturePanel().book()->GetPageCount(), 3u);
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(window->picturePanel().book()->GetPage(p)->GetId(), pages[p].id);
        EXPECT_EQ(window->picturePanel().book()->GetPage(p), window->picturePanel().page(p));
        EXPECT_EQ(window->picturePanel().book()->GetPageText(p), pages[p].text);
    }

    for (int p = 0; p < CONTROL_COUNT; ++p) {
        const PictureInfo& info = pictureInfo(p);
        const ControlInfo& control = controlInfo(controlForPictureIndex(p));
        SCOPED_TRACE(control.label);
        // Each page as the user sees it: chosen, so built and laid out on screen.
        if (window->picturePanel().book()->GetSelection() != info.page) {
            window->picturePanel().showPage(info.page);
            guitest::pump(100);
        }
        wxStaticBitmap* picture = window->picturePanel().pictureControl(p);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->GetParent(), window->picturePanel().page(info.page));
        EXPECT_EQ(picture->GetId(), info.pictureId == PICTURE_ID_NONE ? wxID_STATIC : info.pictureId);
        EXPECT_EQ(picture->GetSize(), wxSize(info.width, info.height));
        EXPECT_TRUE(picture->GetBitmap().IsOk());
        EXPECT_EQ(picture->GetBitmap().GetSize(), wxSize(info.width, info.height));

        auto* field = find<MyTextCtrl>(control.valueFieldId);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field, window->assignmentPanel().valueField(controlForPictureIndex(p)));
        EXPECT_EQ(field->GetParent(), window->picturePanel().page(info.page));
        EXPECT_EQ(field->GetSize().x, 60);
        // the widest text fits inside the field's frame (shown in it: the toolkit counts
        // the offset of the centred text it shows as part of the frame)
        field->ChangeValue(wxT("16/C#-2"));
        EXPECT_LE(field->GetSizeFromTextSize(field->GetTextExtent("16/C#-2").x).x, 60);
        EXPECT_TRUE(field->HasFlag(wxTE_CENTRE));
        const bool editable = control.valueFieldId == ID_K1_VALUE ||
                              control.valueFieldId == ID_K2_VALUE || control.valueFieldId == ID_F1_VALUE;
        EXPECT_EQ(field->HasFlag(wxTE_READONLY), !editable);

        // The field lies under its picture.
        const wxRect pr = picture->GetRect();
        const wxRect fr = field->GetRect();
        EXPECT_GE(fr.GetTop(), pr.GetBottom());
        EXPECT_LE(std::abs((fr.x + fr.width / 2) - (pr.x + pr.width / 2)), 30)
            << "picture at " << pr.x << ", field at " << fr.x;
    }
    // Pictures of one row run left to right in index order.
    for (int p : {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16, 18, 19, 20, 21, 22, 24, 25, 26, 27, 28})
        EXPECT_LT(window->picturePanel().pictureControl(p)->GetPosition().x, window->picturePanel().pictureControl(p + 1)->GetPosition().x)
            << p;
    // Knobs above sliders, transport above F-buttons.
    EXPECT_LT(window->picturePanel().pictureControl(1)->GetPosition().y, window->picturePanel().pictureControl(9)->GetPosition().y);
    EXPECT_LT(window->picturePanel().pictureControl(18)->GetPosition().y, window->picturePanel().pictureControl(24)->GetPosition().y);
}

// The never shown "A.T Curve" has no control at all, so that a screen reader does not
// find it either; its id still opens the curve editor (curve editor tests).
// The pages not on show are built when first needed. What happened before (an
// assignment, another data type, another layer) is there when the page arrives: its
// fields show the model, are enabled as the data type says and tell their meaning.
TEST_F(MainWindow, APageBuiltLateShowsWhatHappenedBeforeIt) {
    show();
    PicturePages& pages = window->picturePanel().pages();
    ASSERT_FALSE(pages.built(PAGE_TRANSPORT_BUTTON));
    ASSERT_FALSE(pages.built(PAGE_OTHER));
    SettingEditor& editor = window->settingEditor();
    const int f2 = FIRST_BUTTON + 1, pedal = FIRST_OTHER + OTHER_PEDAL_A;
    ASSERT_TRUE(editor.assign(f2, KIND_NOTE, 3, 61));
    ASSERT_TRUE(editor.assign(pedal, KIND_CONTROLLER, 5, 64));
    // Notes go only to F1-F6: the data type greys every other field, on every page.
    wxRadioButton* note = window->assignmentPanel().dataTypeRadio(1);
    note->SetValue(true);
    wxCommandEvent chosen(wxEVT_RADIOBUTTON, note->GetId());
    chosen.SetEventObject(note);
    note->ProcessWindowEvent(chosen);
    guitest::pump(50);
    // The data type turned to the buttons' page, which is built now; the other is not.
    EXPECT_TRUE(pages.built(PAGE_TRANSPORT_BUTTON));
    EXPECT_FALSE(pages.built(PAGE_OTHER));
    window->picturePanel().showPage(PAGE_OTHER);
    guitest::pump(50);
    for (int c : {f2, pedal, FIRST_TRANSPORT, FIRST_OTHER + OTHER_TOUCH}) {
        SCOPED_TRACE(controlInfo(c).label);
        MyTextCtrl* field = pages.builtField(c);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(shown(field), shownFieldText(c, editor.shown(c)).substr(0, 6));
        EXPECT_EQ(field->IsEnabled(), fieldEnabledForDataType(c, MODE_NOTE));
        EXPECT_FALSE(field->GetToolTipText().empty());
        EXPECT_EQ(find<MyTextCtrl>(controlInfo(c).valueFieldId), field);
    }
    EXPECT_EQ(shown(pages.builtField(f2)), "03/C#3");
    EXPECT_EQ(shown(pages.builtField(pedal)), "05/064");
}

// The user's own way to a page never shown: Ctrl+Page Down in a field of the first page
// turns to the next page, which is built before it shows and shows the model.
TEST_F(MainWindow, TheKeyboardTurnsToAPageNeverBuilt) {
    show();
    PicturePages& pages = window->picturePanel().pages();
    ASSERT_FALSE(pages.built(PAGE_TRANSPORT_BUTTON));
    pages.builtField(FIRST_KNOB)->SetFocus();
    guitest::pump(50);
    wxUIActionSimulator sim;
    sim.Char(WXK_PAGEDOWN, wxMOD_CONTROL);
    ASSERT_TRUE(guitest::waitFor([&] { return pages.book()->GetSelection() == PAGE_TRANSPORT_BUTTON; }));
    EXPECT_TRUE(pages.built(PAGE_TRANSPORT_BUTTON));
    EXPECT_FALSE(pages.built(PAGE_OTHER));
    MyTextCtrl* f1 = pages.builtField(FIRST_BUTTON);
    ASSERT_NE(f1, nullptr);
    EXPECT_TRUE(guitest::waitFor([&] { return f1->IsShownOnScreen(); }));
    const SettingEditor& editor = window->settingEditor();
    EXPECT_EQ(shown(f1), shownFieldText(FIRST_BUTTON, editor.shown(FIRST_BUTTON)).substr(0, 6));
}

TEST_F(MainWindow, ATCurveHasNoControlAndTakesNoRoom) {
    show();
    EXPECT_EQ(window->FindWindow(ID_ATCURVE), nullptr);

    // "V.Curve" (border 2 all round) and "Receive" (border 2 left and right) meet
    // as if nothing stood between them.
    auto* vcurve = find<wxButton>(ID_VCURVE);
    auto* receive = find<wxButton>(ID_RECEIVE);
    EXPECT_EQ(receive->GetPosition().x - (vcurve->GetPosition().x + vcurve->GetSize().x), 4);
}

TEST_F(MainWindow, DoubleClickMenuOffersOpenUndoRedoAndExit) {
    show();
    wxUIActionSimulator sim;
    const auto before = allFieldTexts();

    struct Seen {
        std::vector<wxString> labels;  // "-" for a separator
        std::vector<int> ids;
        std::vector<bool> enabled;
        int opened = 0;
        bool closed = false;
    } seen;
    // Which entry to choose, by keys pressed once the menu is up.
    std::vector<int> keys;
    window->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
        event.Skip();
        wxMenu* menu = event.GetMenu();
        if (!menu || seen.opened++) return;
        for (const wxMenuItem* item : menu->GetMenuItems()) {
            seen.labels.push_back(item->IsSeparator() ? wxString("-") : item->GetItemLabel());
            seen.ids.push_back(item->IsSeparator() ? 0 : item->GetId());
            seen.enabled.push_back(item->IsSeparator() || item->IsEnabled());
        }
        window->CallAfter([&] {
            for (int key : keys) {
                sim.Char(key);
                guitest::pump(30);
            }
        });
    });
    window->Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent& event) {
        seen.closed = true;
        event.Skip();
    });

    // The empty strip under the notebook is the window's own background.
    const wxSize client = window->GetClientSize();
    const wxPoint background = window->ClientToScreen(wxPoint(client.x / 2, client.y - 8));

    apptest::FakeOpener opener(dir_.path());
    guitest::NoDialogs noDialogs;
    // "&Open" shows the library folder as Ctrl+O does and changes nothing in the window;
    // "E&xit" closes the window, at once without changes.
    for (const auto& choice : {std::make_pair(std::vector<int>{WXK_DOWN, WXK_RETURN}, false),
                               std::make_pair(std::vector<int>{WXK_UP, WXK_RETURN}, true)}) {
        keys = choice.first;
        seen = Seen{};
        sim.MouseMove(background);
        // Clicks closer together than the double-click time would make a triple click.
        guitest::pump(600);
        sim.MouseDblClick();
        ASSERT_TRUE(guitest::waitFor([&] { return seen.opened > 0; }, 5000));
        EXPECT_EQ(seen.labels, (std::vector<wxString>{"&Open", "-", "&Undo\tCtrl+Z", "&Redo\tCtrl+Shift+Z", "-",
                                                      "E&xit\tCtrl+Q"}));
        EXPECT_EQ(seen.ids, (std::vector<int>{wxID_OPEN, 0, wxID_UNDO, wxID_REDO, 0, wxID_EXIT}));
        EXPECT_EQ(seen.enabled, (std::vector<bool>{true, true, false, false, true, true})) << "nothing to undo yet";
        EXPECT_EQ(guitest::waitFor([&] { return seen.closed; }, choice.second ? 3000 : 500), choice.second);
        guitest::pump(100);
        if (!choice.second) {
            EXPECT_TRUE(guitest::waitFor([&] { return !opener.opened().empty(); }));
            EXPECT_EQ(opener.opened(), (std::filesystem::path(dir_.path()) / "Korvo" / "syx").string() + "\n");
        }

        EXPECT_EQ(window->IsShown(), !choice.second);
        EXPECT_EQ(allFieldTexts(), before);
        EXPECT_EQ(window->picturePanel().book()->GetSelection(), PAGE_KNOB_SLIDER);
        EXPECT_EQ(window->assignmentPanel().dataList()->GetCount(), 173u);
    }
}

TEST_F(MainWindow, CloseBoxEndsTheRunWithoutAQuestion) {
    create();
    guitest::NoDialogs noDialogs(window);
    // ShowModal() does not return until the dialog ends, so the close has to be queued beforehand;
    // it runs inside the modal loop. The pointer is copied into the lambda.
    window->CallAfter([w = window] { w->Close(); });
    // The window was created but not shown, as ShowModal() does the showing. Closing a modal
    // wxDialog ends it with wxID_CANCEL.
    EXPECT_EQ(window->ShowModal(), wxID_CANCEL);
    EXPECT_FALSE(window->IsShown());
}
