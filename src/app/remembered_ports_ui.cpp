// The MIDI ports remembered from one run to the next (remembered_ports_ui.h).
#include "app/remembered_ports_ui.h"

#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

#include <memory>

#include "midi/midi_ports.h"
#include "midi/remembered_ports.h"

using namespace tonarix;

namespace {

wxString fromUtf8(const std::string& s) { return wxString::FromUTF8(s.c_str()); }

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

void chooseRememberedPorts() {
    const wxString path = rememberedPortsFile();
    if (!wxFileName::FileExists(path)) return;
    const auto config = openPortsConfig(path);
    wxString input, output;
    config->Read(REMEMBERED_INPUT_KEY, &input);
    config->Read(REMEMBERED_OUTPUT_KEY, &output);
    midiPorts().chooseRemembered(input.utf8_string(), output.utf8_string());
}

void rememberChosenPorts() {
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
