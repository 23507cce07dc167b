// The command row: "Send", "V.Curve" (and the id of the never shown "A.T Curve"), "Receive",
// "Device", "Homepage", "Help", "About", with their shortcuts (Ctrl+S, F1, and Ctrl+O
// for the library folder). It owns the name the setting is saved and sent under; the
// flows behind Send and Receive (flows_ui.h) are handed the working setting, the
// library and the change guard. "Default" stands in the row but belongs to the
// assignment editor.
#pragma once

#include <wx/event.h>

#include <functional>
#include <string>

class LibraryView;
class wxDialog;
namespace tonarix {
class ChangeNotes;
class SettingEditor;
}

class CommandRow : public wxEvtHandler {
public:
    // frame: the window the buttons stand in and the parent of the dialogs.
    CommandRow(wxDialog& frame, tonarix::SettingEditor& editor, LibraryView& library, tonarix::ChangeNotes& changes);

    // The normal save (the change guard's "Save" answer): the name from the Filename
    // dialog, then the setting saved and the library of settings shown. True once saved.
    bool saveUnderAskedName();
    // The user guide at a page ("" the index) in the desktop's program.
    void showGuide(const std::string& page);
    // The folder of the kind the library lists, made first if this is its first use,
    // in the desktop's file manager (Ctrl+O, and "&Open" of the window's own menu).
    void openLibraryFolder();

    // The setting name the user last confirmed in a Filename dialog of this window,
    // without folder and extension; Save and Send write under it. Starts empty.
    const std::string& settingName() const { return settingName_; }
    void setSettingName(const std::string& name) { settingName_ = name; }

    // Asked when Send is clicked, before anything else; false ends the Send there (the
    // setting checker's question).
    void askBeforeSend(std::function<bool()> ask) { askBeforeSend_ = std::move(ask); }

private:
    void onSend(wxCommandEvent& event);
    void onReceive(wxCommandEvent& event);
    void onCurve(wxCommandEvent& event);
    void onDevice(wxCommandEvent& event);
    void onHomepage(wxCommandEvent& event);
    void onHelp(wxCommandEvent& event);
    void onAbout(wxCommandEvent& event);
    void onOpenLibraryFolder(wxCommandEvent& event);

    wxDialog& frame_;
    tonarix::SettingEditor& editor_;
    LibraryView& library_;
    tonarix::ChangeNotes& changes_;
    std::string settingName_;
    std::function<bool()> askBeforeSend_;
};
