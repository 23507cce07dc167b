// The main window's "Send" and "Receive": saving the current setting in the library,
// sending it to one of the instrument's banks, and receiving a dump that can be kept in
// the library or loaded into the editor. The window's handlers (flows_ui.cpp) call them.
//
// Shared state: tonarix::currentSettingName, the send table and removeSentImage
// (model/flow_state.h); the Receive data dialog's outcome says what to do after it.
#pragma once

#include "model/file_result.h"

class LibraryView;
class wxWindow;
namespace tonarix {
class SettingEditor;
}

class SettingFlows {
public:
    // window: the parent of the dialogs.
    SettingFlows(wxWindow& window, tonarix::SettingEditor& editor, LibraryView& library)
        : window_(window), editor_(editor), library_(library) {}

    // "Send": asks "Save the current setting?" and "Send the setting to Tonarix now?",
    // takes the name from the Filename dialog, saves and/or sends; the raw image of a sent
    // setting is removed afterwards.
    void onSendButton();
    // Writes the current setting (the editor's layer included) as
    // "Korvo//syx//" + currentSettingName + ".syx". A failure is shown and returned.
    tonarix::FileResult saveCurrentSetting();
    // Writes the raw image "Korvo//syx//" + currentSettingName and opens the Send File
    // dialog for it. A failure is shown and nothing opens.
    void sendCurrentSetting();
    // "Receive": the Receive data dialog, then loading the dump or refreshing the library
    // as it asks.
    void onReceiveButton();

private:
    wxWindow& window_;
    tonarix::SettingEditor& editor_;
    LibraryView& library_;
};
