// The setting checker in the editor: a sign on each control of the picture that has
// something to check on the layer shown (with the finding as its tooltip, which is also
// what a screen reader reads), the "Check" window listing every finding, the question
// before Send, and the "Check" and "Export sheet…" buttons of the command row. The main
// window composes one SettingCheckUi and tells it when the setting or the layer changed.
#pragma once

#include <wx/dialog.h>
#include <wx/weakref.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "app/check_prompt.h"
#include "model/controls.h"
#include "model/device_setting.h"
#include "model/setting_check.h"

class wxCheckBox;
class wxListBox;
class wxStaticBitmap;
class wxSizeEvent;
class wxStaticText;
class CheckSign;

// What the checker asks of the main window.
struct CheckHost {
    std::function<tonarix::DeviceSetting()> setting;  // the working setting as shown
    std::function<int()> layer;                       // the layer the picture shows
    std::function<std::string()> settingName;         // for "Don't ask again for this setting"
    // Shows a control: its layer (0: stay), its page of the picture, its value field.
    std::function<void(int control, int layer)> showControl;
};

// The "Check" window: every finding, one a line; choosing one shows its control.
class CheckWindow : public wxDialog {
public:
    static constexpr int ID = 10190;
    static constexpr int ID_LIST = 10191;
    CheckWindow(wxWindow* parent, std::function<void(const tonarix::CheckFinding&)> chosen);
    void showFindings(const std::vector<tonarix::CheckFinding>& findings);
    void selectFirstAbout(int control);
    wxListBox* list() const { return list_; }

private:
    void choose(int index);
    std::function<void(const tonarix::CheckFinding&)> chosen_;
    std::vector<tonarix::CheckFinding> findings_;
    void showDetail();
    wxStaticText* summary_ = nullptr;
    wxListBox* list_ = nullptr;
    wxStaticText* detail_ = nullptr;  // the chosen finding whole, wrapped
};

// Its handlers on the frame and the pictures go with it (an event handler of its own).
class SettingCheckUi : public wxEvtHandler {
public:
    // frame: the window the buttons ID_CHECK and ID_EXPORT_SHEET stand in and the parent
    // of the windows. picture: the picture control of a picture index
    // (tonarix::pictureInfo), asked for only when its control has a sign, which is put at
    // its top right (its page may be built only then).
    SettingCheckUi(wxWindow& frame, std::function<wxStaticBitmap*(int pictureIndex)> picture, CheckHost host);
    SettingCheckUi(const SettingCheckUi&) = delete;
    SettingCheckUi& operator=(const SettingCheckUi&) = delete;

    // Checks the setting again: the signs and an open Check window follow. The frame
    // calls it first once the editor shows its first setting.
    void refresh();
    const std::vector<tonarix::CheckFinding>& findings() const { return findings_; }
    // The findings about a control on the layer shown, for its value field's tooltip.
    std::string findingsAbout(int control) const;

    // Opens (or raises) the Check window; selects the first finding about `control`.
    void openCheckWindow(int control = -1);
    // Before Send. True when the send may go on: nothing to check, the musician said not to
    // ask again for this setting, or answered "Send anyway".
    bool confirmSend();

    // "Export sheet…": the sheet of the working setting, with its preview.
    void exportSheet();

private:
    void onPictureSized(wxSizeEvent& event);
    void onCheckClick(wxCommandEvent& event);
    void onExportSheetClick(wxCommandEvent& event);
    void placeSigns();
    void placeSign(int control);

    wxWindow& window_;
    CheckHost host_;
    std::function<wxStaticBitmap*(int pictureIndex)> picture_;
    std::array<wxStaticBitmap*, tonarix::CONTROL_COUNT> pictures_{};  // by control, those with a sign
    std::array<CheckSign*, tonarix::CONTROL_COUNT> signs_{};          // by control, made when needed
    std::vector<tonarix::CheckFinding> findings_;
    int layer_ = 1;
    tonarix::CheckAcknowledgements acknowledged_;
    // The window goes when it is closed, or with the main window; the reference follows.
    wxWeakRef<CheckWindow> checkWindow_;
};

// "3 things to check — Send anyway?" with "Show", and the box "Don't ask again for this
// setting". ShowModal returns wxID_OK (send), ID_SHOW or wxID_CANCEL.
class SendCheckQuestion : public wxDialog {
public:
    static constexpr int ID_SHOW = 10192;
    SendCheckQuestion(wxWindow* parent, std::size_t count);
    bool dontAskAgain() const;
    // What a click on the box does, for the tests' answers.
    void setDontAskAgain(bool value);

private:
    wxCheckBox* dontAsk_ = nullptr;
};
