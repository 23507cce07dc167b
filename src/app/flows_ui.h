// The main window's "Send" and "Receive": saving the current setting in the library,
// sending it to one of the instrument's banks, and receiving a dump that can be kept in
// the library or loaded into the editor. The window's handlers (flows_ui.cpp) call them.
//
// Each dialog is given what it works on (the Send File dialog a request) and says how it
// ended (the Receive data dialog an outcome); the name to save and send under is the
// window's, handed in.
#pragma once

#include <string>

#include "model/file_result.h"

class LibraryView;
class wxWindow;
namespace tonarix {
class ChangeNotes;
class SettingEditor;
}

class SettingFlows {
public:
    // window: the parent of the dialogs. settingName: the name last confirmed in the
    // Filename dialog, which the flows use and set.
    SettingFlows(wxWindow& window, tonarix::SettingEditor& editor, LibraryView& library,
                 tonarix::ChangeNotes& changes, std::string& settingName)
        : window_(window), editor_(editor), library_(library), changes_(changes), settingName_(settingName) {}

    // "Send": asks "Save the current setting?" and "Send the setting to Tonarix now?",
    // takes the name from the Filename dialog, saves and/or sends; the raw image of a sent
    // setting is removed afterwards.
    void onSendButton();
    // Writes the current setting (the editor's layer included) as
    // "Korvo//syx//" + the setting name + ".syx". A failure is shown and returned.
    tonarix::FileResult saveCurrentSetting();
    // The normal save: the name from the Filename dialog, then saveCurrentSetting and the
    // library of settings shown. True once saved; false when the name was cancelled or
    // the save failed (and said why).
    bool saveUnderAskedName();
    // Writes the raw image "Korvo//syx//" + the setting name and opens the Send File
    // dialog for it; the image is removed when the dialog closes, sent or not. A
    // failure is shown and nothing opens.
    void sendCurrentSetting();
    // "Receive": the Receive data dialog, then loading the dump or refreshing the library
    // as it asks.
    void onReceiveButton();

private:
    void showLibraryOfSettings();
    // The Filename dialog for a setting name; true when the user confirmed one.
    // forSaving: the name is that of a library file about to be written, so a file of
    // that name is asked about; a name only sent under replaces no library file.
    bool askName(bool forSaving);

    wxWindow& window_;
    tonarix::SettingEditor& editor_;
    LibraryView& library_;
    tonarix::ChangeNotes& changes_;
    std::string& settingName_;
};
