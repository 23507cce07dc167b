// The main window's guard over the musician's work: the title with the setting's name
// and its changed mark, the question before unsaved changes are lost (closing, Load,
// Default for all layers), undo and redo with their keys, and the MIDI ports remembered
// from one run to the next.
#include <wx/accel.h>
#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/stdpaths.h>

#include "app/flows_ui.h"
#include "app/shortcuts.h"
#include "app/tonarix_ui.h"
#include "app/unsaved_changes.h"
#include "midi/midi_ports.h"
#include "midi/remembered_ports.h"
#include "model/change_tracker.h"
#include "model/setting_editor.h"

using namespace tonarix;

namespace {

wxString fromUtf8(const std::string& s) { return wxString::FromUTF8(s.c_str()); }

}  // namespace

void Tonarix::startChangeTracking(const wxString& programTitle) {
    programTitle_ = programTitle;
    changes_ = std::make_unique<ChangeTracker>(*settingEditor);
    Bind(wxEVT_CLOSE_WINDOW, &Tonarix::onCloseWindow, this);
    Bind(wxEVT_CHAR_HOOK, &Tonarix::onCharHook, this);
    showChangeState();
}

void Tonarix::showChangeState() {
    if (!changes_) return;
    SetTitle(fromUtf8(settingWindowTitle(programTitle_.utf8_string(), changes_->displayName(), changes_->isChanged())));
}

void Tonarix::noteChange(int mergeKey) {
    if (!changes_) return;  // the start-up values are no change
    changes_->changed(mergeKey);
    showChangeState();
}

void Tonarix::noteLoaded(const std::string& name) {
    changes_->loaded(name);
    showChangeState();
}

void Tonarix::noteSaved(const std::string& name) {
    changes_->saved(name);
    showChangeState();
}

void Tonarix::undoChange() {
    if (changes_->undo()) showRestoredSetting();
}

void Tonarix::redoChange() {
    if (changes_->redo()) showRestoredSetting();
}

void Tonarix::showRestoredSetting() {
    const int layer = settingEditor->currentLayer();
    if (layer >= 1 && layer <= LAYER_COUNT) layerRadio[layer - 1]->SetValue(true);
    resetPictureImages();
    showChangeState();
    Refresh(true);
    Update();
}

bool Tonarix::settleUnsavedChanges(LosingChanges why) {
    if (!changes_ || !changes_->isChanged()) return true;
    wxMessageDialog ask(this, fromUtf8(unsavedChangesQuestion(changes_->displayName(), why)), "Tonarix",
                        wxYES_NO | wxCANCEL | wxYES_DEFAULT | wxICON_WARNING);
    ask.SetExtendedMessage(wxGetTranslation(UNSAVED_CHANGES_DETAIL));
    ask.SetYesNoCancelLabels(wxGetTranslation(SAVE_ANSWER), wxGetTranslation(DONT_SAVE_ANSWER),
                             wxGetTranslation(CANCEL_ANSWER));
    switch (ask.ShowModal()) {
        case wxID_YES: return SettingFlows(*this, *settingEditor, *this, *this, settingName_).saveUnderAskedName();
        case wxID_NO: return true;
        default: return false;
    }
}

// The close box, the system menu's Close, Escape, Ctrl+Q and "E&xit" all come here.
void Tonarix::onCloseWindow(wxCloseEvent& event) {
    if (event.CanVeto() && !settleUnsavedChanges(LosingChanges::Close)) {
        event.Veto();
        return;
    }
    // The dialog's own handling ends the modal run with wxID_CANCEL.
    event.Skip();
}

// Closing, undo and redo from the shortcut table, read as the toolkit reads an
// accelerator's name; the key code of a letter is its capital.
void Tonarix::onCharHook(wxKeyEvent& event) {
    static_assert(int(wxMOD_ALT) == int(wxACCEL_ALT) && int(wxMOD_CONTROL) == int(wxACCEL_CTRL) &&
                      int(wxMOD_SHIFT) == int(wxACCEL_SHIFT),
                  "a key event's modifiers are compared with an accelerator's flags");
    for (const Shortcut& shortcut : mainWindowShortcuts()) {
        wxAcceleratorEntry keys;
        if (!keys.FromString(shortcut.keys) || keys.GetKeyCode() != event.GetKeyCode() ||
            keys.GetFlags() != event.GetModifiers())
            continue;
        switch (shortcut.command) {
            case WindowCommand::Close: Close(); return;
            case WindowCommand::Undo: undoChange(); return;
            case WindowCommand::Redo: redoChange(); return;
            default: break;  // the accelerators' commands arrive as menu commands
        }
    }
    event.Skip();
}

// ---------------------------------------------------------------------------
// Remembered MIDI ports

namespace {

wxString rememberedPortsFile() {
    wxStandardPaths& paths = wxStandardPaths::Get();
    paths.SetFileLayout(wxStandardPaths::FileLayout_XDG);
    wxFileName file(paths.GetUserConfigDir(), REMEMBERED_PORTS_FILE_NAME);
    file.AppendDir(REMEMBERED_PORTS_FOLDER);
    return file.GetFullPath();
}

std::unique_ptr<wxFileConfig> openPortsConfig(const wxString& path) {
    auto config = std::make_unique<wxFileConfig>(wxEmptyString, wxEmptyString, path, wxEmptyString,
                                                 wxCONFIG_USE_LOCAL_FILE);
    // Port names are kept as they are, "$" and all.
    config->SetExpandEnvVars(false);
    return config;
}

}  // namespace

void Tonarix::chooseRememberedPorts() {
    const wxString path = rememberedPortsFile();
    if (!wxFileName::FileExists(path)) return;
    const auto config = openPortsConfig(path);
    wxString input, output;
    config->Read(REMEMBERED_INPUT_KEY, &input);
    config->Read(REMEMBERED_OUTPUT_KEY, &output);
    midiPorts().chooseRemembered(input.utf8_string(), output.utf8_string());
}

void Tonarix::rememberChosenPorts() {
    const wxString path = rememberedPortsFile();
    const wxFileName file(path);
    if (!file.DirExists() && !wxFileName::Mkdir(file.GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL)) {
        wxLogWarning(wxGetTranslation("The chosen MIDI ports cannot be remembered: the folder %s cannot be created."),
                     file.GetPath());
        return;
    }
    const auto config = openPortsConfig(path);
    // A side with no device to choose (the keyboard unplugged) keeps what was remembered.
    const std::string input = midiPorts().chosenInputName();
    const std::string output = midiPorts().chosenOutputName();
    if (!input.empty()) config->Write(REMEMBERED_INPUT_KEY, fromUtf8(input));
    if (!output.empty()) config->Write(REMEMBERED_OUTPUT_KEY, fromUtf8(output));
    if (!config->Flush())
        wxLogWarning(wxGetTranslation("The chosen MIDI ports cannot be remembered in %s."), path);
}
