// The setting checker and the sheet in the main window, on a real display: the signs on
// the picture and what they say, the Check window showing the control of a finding, the
// question before Send with "Show" and "Don't ask again for this setting", and Export
// sheet with its preview.
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/statbmp.h>

#include <filesystem>

#include "app/check_window_ui.h"
#include "app/editor_window_fixture.h"
#include "app/flows.h"
#include "app/ids.h"
#include "app/sheet_export_ui.h"
#include "app/unsaved_changes.h"
#include "midi/remembered_ports.h"
#include "model/controls.h"
#include "support/file_bytes.h"
#include "support/gui_dialog_util.h"

using namespace tonarix;
using apptest::EditorWindowTest;
using guitest::press;

namespace {

constexpr int K1 = 0, K2 = 1, K4 = 3, F3 = FIRST_BUTTON + 2;

// Two knobs on one controller in layer 1, all notes off on F3 in layer 2.
DeviceSetting troubledSetting() {
    DeviceSetting s = startupDefaultSetting();
    s.at(K4, 1) = {KIND_CONTROLLER, 1, 74, 0};
    s.at(F3, 2) = {KIND_CONTROLLER, 1, 123, 0};
    return s;
}

void choose(wxChoice* choice, int item) {
    choice->SetSelection(item);
    wxCommandEvent e(wxEVT_CHOICE, choice->GetId());
    e.SetEventObject(choice);
    e.SetInt(item);
    choice->ProcessWindowEvent(e);
}

class CheckInEditor : public EditorWindowTest {
protected:
    void SetUp() override {
        // What an earlier run was told not to ask again about is not this test's.
        std::filesystem::remove(configFilePath(CHECK_ACKNOWLEDGEMENTS_FILE_NAME));
        openWindow();
    }

    wxWindow* sign(int control) const {
        return wxWindow::FindWindowByName(wxString("check-sign-") + controlInfo(control).label, window);
    }
    // The setting loaded behind the window's back and told to it, as a Load would.
    void load(const DeviceSetting& s) {
        window->settingEditor().showSetting(s, 1);
        window->changeGuard().noteChange(NO_MERGE_KEY);
        guitest::pump(30);
    }
    static CheckWindow* checkWindow() { return dynamic_cast<CheckWindow*>(wxWindow::FindWindowById(CheckWindow::ID)); }
};

}  // namespace

TEST_F(CheckInEditor, SignsMarkTheControlsOfTheLayerShown) {
    const auto shown = [&](int c) { return sign(c) && sign(c)->IsShown(); };
    for (int c = 0; c < CONTROL_COUNT; ++c)
        EXPECT_FALSE(shown(c)) << "the defaults have nothing to check: " << controlInfo(c).label;
    load(troubledSetting());
    EXPECT_TRUE(sign(K1)->IsShownOnScreen());
    EXPECT_TRUE(sign(K4)->IsShown());
    EXPECT_FALSE(shown(K2));
    EXPECT_FALSE(shown(F3));
    EXPECT_TRUE(sign(K4)->GetToolTipText().StartsWith("K1 and K4 both send CC 74 (Brightness) on ch 1"))
        << sign(K4)->GetToolTipText();
    // The sign sits on its picture, at the top right.
    wxRect picture = window->picturePanel().pictureControl(pictureIndexForControl(K4))->GetScreenRect();
    EXPECT_TRUE(picture.Inflate(8).Contains(sign(K4)->GetScreenRect().GetTopLeft())) << "sign away from its picture";

    // The value field tells it too, for the pointer and for the screen reader, already
    // when the focus first comes to it.
    MyTextCtrl* field = window->assignmentPanel().valueField(K4);
    EXPECT_TRUE(field->GetToolTipText().Contains("To check: K1 and K4")) << field->GetToolTipText();
    EXPECT_FALSE(window->assignmentPanel().valueField(K2)->GetToolTipText().Contains("To check"));

    window->assignmentPanel().layerRadio(1)->SetValue(true);
    wxCommandEvent layer2(wxEVT_RADIOBUTTON, ID_LAYER2);
    window->assignmentPanel().layerRadio(1)->ProcessWindowEvent(layer2);
    ASSERT_EQ(window->settingEditor().currentLayer(), 2);
    EXPECT_FALSE(shown(K1));
    EXPECT_TRUE(shown(F3));
    EXPECT_TRUE(sign(F3)->GetToolTipText().Contains("All Notes Off"));

    // A finding mended disappears with its sign.
    DeviceSetting mended = troubledSetting();
    mended.at(F3, 2) = {KIND_CONTROLLER, 1, 52, 0};
    window->settingEditor().showSetting(mended, 2);
    window->changeGuard().noteChange(NO_MERGE_KEY);
    EXPECT_FALSE(shown(F3));
}

TEST_F(CheckInEditor, ChoosingAFindingShowsItsControl) {
    load(troubledSetting());
    press(window, ID_CHECK);
    CheckWindow* check = checkWindow();
    ASSERT_NE(check, nullptr);
    ASSERT_TRUE(guitest::waitFor([&] { return check->IsShownOnScreen(); }));
    EXPECT_EQ(check->GetTitle(), "Check");
    wxListBox* list = check->list();
    ASSERT_EQ(list->GetCount(), 2u);
    EXPECT_TRUE(list->GetString(0).StartsWith("Layer 1: K1 and K4 both send")) << list->GetString(0);
    EXPECT_TRUE(list->GetString(1).EndsWith("(channel-mode)")) << list->GetString(1);

    list->SetSelection(1);
    wxCommandEvent chosen(wxEVT_LISTBOX, CheckWindow::ID_LIST);
    chosen.SetEventObject(list);
    chosen.SetInt(1);
    list->ProcessWindowEvent(chosen);
    EXPECT_EQ(window->settingEditor().currentLayer(), 2);
    EXPECT_TRUE(window->assignmentPanel().layerRadio(1)->GetValue());
    EXPECT_EQ(window->picturePanel().book()->GetSelection(), PAGE_TRANSPORT_BUTTON);
    EXPECT_TRUE(guitest::waitFor([&] { return wxWindow::FindFocus() == window->assignmentPanel().valueField(F3); }));

    // The window follows the setting while it is open.
    load(startupDefaultSetting());
    EXPECT_EQ(list->GetCount(), 0u);
    check->Close();
    EXPECT_TRUE(guitest::waitFor([&] { return checkWindow() == nullptr; }));
}

TEST_F(CheckInEditor, ASignClickedOpensTheCheckWindowAtItsFinding) {
    load(troubledSetting());
    guitest::click(*sim, sign(K4));
    ASSERT_TRUE(guitest::waitFor([&] { return checkWindow() && checkWindow()->IsShownOnScreen(); }));
    EXPECT_EQ(checkWindow()->list()->GetSelection(), 0);
    checkWindow()->Close();
}

TEST_F(CheckInEditor, SendAsksOnceAboutWhatIsFound) {
    load(troubledSetting());
    {
        // "Show": nothing is sent, the Check window opens.
        guitest::DialogScript script;
        script.dialog<SendCheckQuestion>("the question before Send", [](SendCheckQuestion* q) {
            EXPECT_EQ(q->GetTitle(), "Tonarix");
            EXPECT_NE(q->FindWindow(SendCheckQuestion::ID_SHOW), nullptr);
            bool asked = false;
            for (wxWindow* child : q->GetChildren())
                if (child->GetLabel() == wxString::FromUTF8("2 things to check \xE2\x80\x94 Send anyway?")) asked = true;
            EXPECT_TRUE(asked);
            return static_cast<int>(SendCheckQuestion::ID_SHOW);
        });
        press(window, ID_SEND);
        EXPECT_TRUE(script.done());
    }
    ASSERT_TRUE(guitest::waitFor([&] { return checkWindow() && checkWindow()->IsShown(); }));
    checkWindow()->Close();
    {
        // "Send anyway" and "Don't ask again for this setting": the send goes on.
        guitest::DialogScript script;
        script.dialog<SendCheckQuestion>("the question before Send", [](SendCheckQuestion* q) {
                  q->setDontAskAgain(true);
                  return static_cast<int>(wxID_OK);
              })
            .question(SAVE_SETTING_QUESTION, wxID_NO)
            .question(SEND_SETTING_QUESTION, wxID_NO);
        press(window, ID_SEND);
    }
    {
        // Not asked again for this setting with the same findings...
        guitest::DialogScript script;
        script.question(SAVE_SETTING_QUESTION, wxID_NO).question(SEND_SETTING_QUESTION, wxID_NO);
        press(window, ID_SEND);
    }
    {
        // ... but a new finding is asked about; Cancel ends the send.
        DeviceSetting worse = troubledSetting();
        worse.at(K2, 1) = {KIND_CONTROLLER, 1, 6, 0};
        window->settingEditor().showSetting(worse, 1);
        window->changeGuard().noteChange(NO_MERGE_KEY);
        guitest::DialogScript script;
        script.dialog<SendCheckQuestion>("the question about the new finding",
                                         [](SendCheckQuestion*) { return static_cast<int>(wxID_CANCEL); });
        press(window, ID_SEND);
    }
    {
        // The answer is kept for the next start of the editor.
        window->Destroy();
        window = nullptr;
        guitest::pump(50);
        sim.reset();
        cwd_.reset();
        openWindow();
        load(troubledSetting());
        guitest::DialogScript script;
        script.question(SAVE_SETTING_QUESTION, wxID_NO).question(SEND_SETTING_QUESTION, wxID_NO);
        press(window, ID_SEND);
    }
}

TEST_F(CheckInEditor, ExportSheetPreviewsAndWritesTheChosenSheet) {
    load(troubledSetting());
    const std::string path = (dir_.path() / "gig.html").string();
    bool previewed = false;
    guitest::Script inside_;
    inside_.when([] { return wxWindow::FindWindowById(SheetExportDialog::ID) != nullptr; },
                 [&] {
                     auto* d = dynamic_cast<SheetExportDialog*>(wxWindow::FindWindowById(SheetExportDialog::ID));
                     ASSERT_NE(d, nullptr);
                     EXPECT_EQ(d->pageCount(), 3);
                     EXPECT_EQ(d->previewLayer(), 1);  // the layer the editor shows
                     press(d, SheetExportDialog::ID_NEXT);
                     EXPECT_EQ(d->previewLayer(), 2);
                     choose(static_cast<wxChoice*>(d->FindWindow(SheetExportDialog::ID_LAYERS)), 3);
                     EXPECT_EQ(d->pageCount(), 1);
                     EXPECT_EQ(d->previewLayer(), 3);
                     choose(static_cast<wxChoice*>(d->FindWindow(SheetExportDialog::ID_FORMAT)), 3);
                     previewed = true;
                     press(d, SheetExportDialog::ID_EXPORT);
                 });
    guitest::DialogScript script;
    script.dialog<SheetExportDialog>("Export sheet", [&](SheetExportDialog*) {
        inside_.start();
        return static_cast<int>(wxID_NONE);
    });
    // The file dialog of GTK gives no path back unless it was shown: the test answers it.
    std::string proposed;
    SheetExportDialog::answerPathQuestionWith([&](const std::string& name, const std::string& wildcard) {
        proposed = name;
        EXPECT_EQ(wildcard, "HTML pages (*.html)|*.html");
        return path;
    });
    press(window, ID_EXPORT_SHEET);
    SheetExportDialog::answerPathQuestionWith({});
    EXPECT_TRUE(previewed);
    EXPECT_EQ(proposed, "untitled.html");
    const auto bytes = testsupport::readBytes(path);
    const std::string html(bytes.begin(), bytes.end());
    EXPECT_NE(html.find("<h2 id=\"layer3\">"), std::string::npos);
    EXPECT_EQ(html.find("<h2 id=\"layer1\">"), std::string::npos);
}
