// The command row: Send, V.Curve, Receive, Device, Homepage, Help, About and their keys.
#include "app/command_row_ui.h"

#include <wx/accel.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/stdpaths.h>

#include <functional>
#include <utility>
#include <vector>

#include "app/about_ui.h"
#include "app/app_texts.h"
#include "app/desktop_open.h"
#include "app/desktop_open_ui.h"
#include "app/flows_ui.h"
#include "app/ids.h"
#include "app/library.h"
#include "app/library_view.h"
#include "app/remembered_ports_ui.h"
#include "app/set_device_ui.h"
#include "app/shortcuts.h"
#include "curve/ccurve_ui.h"
#include "midi/midi_loop.h"
#include "midi/midi_ports.h"
#include "model/library_files.h"
#include "widgets/tooltips_ui.h"
#include "model/translatable.h"

using namespace tonarix;

namespace {

constexpr const char* CURVE_GUIDE_PAGE = "curve.htm";

}  // namespace

CommandRow::CommandRow(wxDialog& frame, SettingEditor& editor, LibraryView& library, ChangeNotes& changes)
    : frame_(frame), editor_(editor), library_(library), changes_(changes) {
    frame_.Bind(wxEVT_BUTTON, &CommandRow::onSend, this, ID_SEND);
    frame_.Bind(wxEVT_BUTTON, &CommandRow::onCurve, this, ID_VCURVE);
    frame_.Bind(wxEVT_BUTTON, &CommandRow::onCurve, this, ID_ATCURVE);
    frame_.Bind(wxEVT_BUTTON, &CommandRow::onReceive, this, ID_RECEIVE);
    frame_.Bind(wxEVT_BUTTON, &CommandRow::onDevice, this, ID_DEVICE);
    frame_.Bind(wxEVT_BUTTON, &CommandRow::onHomepage, this, ID_HOMEPAGE);
    frame_.Bind(wxEVT_BUTTON, &CommandRow::onHelp, this, ID_HELP);
    frame_.Bind(wxEVT_BUTTON, &CommandRow::onAbout, this, ID_ABOUT);

    // Help, "Send" and the library folder (also the double-click menu's "&Open") from
    // the shortcut table. The accelerators arrive as menu commands with the ids of the
    // buttons they stand for; closing, undo and redo are the change guard's, read as typed.
    std::vector<wxAcceleratorEntry> keys;
    for (const Shortcut& shortcut : mainWindowShortcuts()) {
        int id = 0;
        switch (shortcut.command) {
            case WindowCommand::Help: id = ID_HELP; break;
            case WindowCommand::Send: id = ID_SEND; break;
            case WindowCommand::OpenLibraryFolder: id = wxID_OPEN; break;
            case WindowCommand::Banks: id = ID_LIBRARY_BANKS; break;
            case WindowCommand::Listen: id = ID_LISTEN; break;
            default: continue;
        }
        wxAcceleratorEntry entry;
        if (entry.FromString(shortcut.keys)) keys.emplace_back(entry.GetFlags(), entry.GetKeyCode(), id);
    }
    frame_.SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(keys.size()), keys.data()));
    // The command is done here: a shortcut's event that went on would be offered to
    // the window a second time.
    const auto done = [this](void (CommandRow::*handler)(wxCommandEvent&)) {
        return [this, handler](wxCommandEvent& event) {
            (this->*handler)(event);
            event.Skip(false);
        };
    };
    frame_.Bind(wxEVT_MENU, done(&CommandRow::onHelp), ID_HELP);
    frame_.Bind(wxEVT_MENU, done(&CommandRow::onSend), ID_SEND);
    frame_.Bind(wxEVT_MENU, done(&CommandRow::onOpenLibraryFolder), wxID_OPEN);

    setToolTips(frame_, {
                            {ID_SEND, N_("Save the setting in the library or send it to the instrument (Ctrl+S)")},
                            {ID_VCURVE, N_("Edit, keep and send the velocity curve")},
                            {ID_RECEIVE, N_("Receive the instrument's setting and keep it in the library")},
                            {ID_DEFAULT, N_("Reset one layer or all layers to the factory assignments")},
                            {ID_DEVICE, N_("Choose the MIDI ports the instrument is connected to")},
                            {ID_HOMEPAGE, N_("Open the maker's home page in the web browser")},
                            {ID_HELP, N_("Open the user guide (F1)")},
                            {ID_ABOUT, N_("Version and copyright")},
                        });
}

bool CommandRow::saveUnderAskedName() {
    return SettingFlows(frame_, editor_, library_, changes_, settingName_).saveUnderAskedName();
}

void CommandRow::onSend(wxCommandEvent& event) {
    event.Skip();
    if (askBeforeSend_ && !askBeforeSend_()) return;
    SettingFlows(frame_, editor_, library_, changes_, settingName_).onSendButton();
}

void CommandRow::onReceive(wxCommandEvent& event) {
    event.Skip();
    SettingFlows(frame_, editor_, library_, changes_, settingName_).onReceiveButton();
}

// "V.Curve" and the never shown "A.T Curve" open the same curve editor, which sends
// through the program's MIDI ports. F1 in the editor shows the guide's page on curves.
// A curve's name stays the curve's: Save and Send of the main window never take it for
// the setting.
void CommandRow::onCurve(wxCommandEvent& event) {
    event.Skip();
    Ccurve curveEditor(&frame_, ID_CURVE_DIALOG, _("V.Curve"), wxDefaultPosition,
                       wxSize(400, 300), Ccurve::STYLE);
    curveEditor.setHelp([this] { showGuide(CURVE_GUIDE_PAGE); });
    curveEditor.ShowModal();
}

void CommandRow::onDevice(wxCommandEvent& event) {
    event.Skip();
    auto* dialog = new SetDevice(&frame_, ID_SET_DEVICE_DIALOG, _("Set device"),
                                 wxDefaultPosition, wxSize(400, 300), SetDevice::STYLE);
    const int answer = dialog->ShowModal();
    dialog->Destroy();
    if (answer != wxID_OK) return;
    rememberChosenPorts(&frame_);
    // Once for each choice that may loop, not at every visit of the dialog.
    static std::string warnedFor;
    const std::string input = midiPorts().chosenInputName();
    if (formsMidiLoop(input, midiPorts().chosenOutputName()) && warnedFor != input) {
        warnedFor = input;
        wxMessageBox(wxString::FromUTF8(midiLoopWarningText(input)), "Tonarix", wxOK | wxICON_WARNING, &frame_);
    }
}

void CommandRow::onAbout(wxCommandEvent& event) {
    event.Skip();
    auto* about = new About(&frame_, ID_ABOUT_DIALOG, _("About"), wxDefaultPosition,
                            wxSize(400, 300), About::STYLE);
    about->ShowModal();
    about->Destroy();
}

void CommandRow::onHelp(wxCommandEvent& event) {
    event.Skip();
    showGuide("");
}

void CommandRow::showGuide(const std::string& page) {
    const HelpLocation where =
        locateHelp(wxGetCwd().utf8_string(), wxStandardPaths::Get().GetExecutablePath().utf8_string());
    if (!where.found) {
        tellNotOpened(wxString::FromUTF8(helpMissingText(where)));
        return;
    }
    const std::string shown = guidePage(where.guide, page);
    openWithDesktop(shown, helpNotShownText(shown));
}

void CommandRow::onHomepage(wxCommandEvent& event) {
    event.Skip();
    openWithDesktop(HOME_PAGE_ADDRESS, homePageNotShownText(HOME_PAGE_ADDRESS));
}

void CommandRow::onOpenLibraryFolder(wxCommandEvent& event) {
    event.Skip();
    openLibraryFolder();
}

void CommandRow::openLibraryFolder() {
    // Handed to the desktop's file manager as a whole path.
    const LibraryKind kind = library_.libraryKind();
    ensureLibraryFolder(kind);
    wxFileName folder = wxFileName::DirName(wxString::FromUTF8(libraryFolder(kind).c_str()));
    folder.MakeAbsolute();
    folder.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    const std::string path = folder.GetPath().utf8_string();
    openWithDesktop(path, folderNotShownText(path));
}
