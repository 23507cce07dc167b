// The editor's entry point: one modal main window; the program ends when it closes.
#include <wx/app.h>
#include <wx/image.h>
#include <wx/imaggif.h>
#include <wx/imagjpeg.h>
#include <wx/imagpng.h>
#include <wx/imagxpm.h>
#include <wx/init.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/radio_dot_ui.h"
#include "app/toolkit_environment.h"
#include "app/tonarix_ui.h"
#include "app/translations_ui.h"
#include "midi/midi_notifier_ui.h"
#include "midi/midi_ports.h"
#include "midi/portmidi_driver.h"
#include "model/catalogue_places.h"
#include "model/gettext_translations.h"
#include "model/library_files.h"
#include "model/message_text.h"
#include "version.h"
#include "widgets/readable_style_ui.h"

namespace {
// Set when the main window has run and closed: the program then ends with status 0.
bool mainWindowClosed = false;
// The setting file named on the command line, or empty.
std::string startFile;
}  // namespace

class TonarixApp : public wxApp {
public:
    // The toolkit is started under the application id (main() below); wx would take its
    // names from that, but they are the program's file name and "Tonarix" (the captions of
    // its message boxes, the windows' class name beside the id).
    TonarixApp() {
        SetAppName(wxT("tonarix"));
        SetAppDisplayName(wxT("Tonarix"));
    }

    // The toolkit starts here (it opens the display and reads its environment).
    bool Initialize(int& argc, wxChar** argv) override {
        const tonarix::ToolkitWithoutGl withoutGl;
        return wxApp::Initialize(argc, argv);
    }

    // Every window asks this once as it is made; the locale's answer comes from wxWidgets'
    // table of all languages, built for that one question (12 M instructions and 260 KB at
    // start-up). English reads left to right without it.
    wxLayoutDirection GetLayoutDirection() const override {
        if (tonarix::environmentKeepsEnglish(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")))
            return wxLayout_LeftToRight;
        return wxApp::GetLayoutDirection();
    }

    bool OnInit() override {
        // Before the first text is looked up: every window and message in the user's language.
        tonarix::setUpTranslations(wxStandardPaths::Get().GetExecutablePath().utf8_string());
        wxImage::AddHandler(new wxXPMHandler);
        wxImage::AddHandler(new wxPNGHandler);
        wxImage::AddHandler(new wxJPEGHandler);
        wxImage::AddHandler(new wxGIFHandler);
        // The theme's SVG reader would be loaded for the dot of the first radio button.
        drawRadioDotsFromPng();
        // A selected row or text and a menu's shortcuts read at 4.5:1 under any theme.
        useReadableStyle();

        // The library lives in the working directory; a first run finds no folders.
        const tonarix::FileResult folders = tonarix::ensureLibraryFolders();
        if (!folders)
            wxLogWarning(_("%s.\nSettings and curves cannot be saved or listed in this folder."),
                         wxString::FromUTF8(folders.error.c_str()));

        // The device choice of this run goes through PortMidi; its messages are boxes.
        auto driver = tonarix::makePortMidiDriver();
        WxMidiNotifier notifier;
        tonarix::MidiPorts ports(*driver, notifier);
        tonarix::ScopedMidiPorts usePorts(ports);

        auto* window = new Tonarix(nullptr, tonarix::ID_TONARIX, _("Tonarix"),
                                   wxDefaultPosition, wxSize(399, 98), Tonarix::STYLE);
        // Loaded once the window is up, so that a refusal shows over it.
        if (!startFile.empty()) window->CallAfter([window] { window->loadStartFile(startFile); });
        window->ShowModal();
        window->Destroy();
        mainWindowClosed = true;
        // No main loop: the program ends with its window.
        return false;
    }
};

wxIMPLEMENT_APP_NO_MAIN(TonarixApp);

int main(int argc, char** argv) {
    // The command line is read before the toolkit starts, so that --help and --version
    // work without a display and a wrong option opens no window.
    const std::vector<std::string> args(argv + 1, argv + argc);
    tonarix::EditorCommandLine line = tonarix::parseEditorCommandLine(args);
    if (line.action != tonarix::EditorCommandLine::Action::Run) {
        // Only what is printed before the toolkit starts: the windows' catalogue is the
        // toolkit's own, set up with it. Read again, the refusal is in the user's words.
        tonarix::setUpGettextTranslations();
        line = tonarix::parseEditorCommandLine(args);
    }
    switch (line.action) {
        case tonarix::EditorCommandLine::Action::Help:
            std::fputs(tonarix::editorHelpText().c_str(), stdout);
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
        case tonarix::EditorCommandLine::Action::Version:
            std::fputs(tonarix::versionNotice("tonarix").c_str(), stdout);
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
        case tonarix::EditorCommandLine::Action::UsageError:
            std::fprintf(stderr, "tonarix: %s\n%s%s\n", line.error.c_str(), tonarix::editorUsageHint().c_str(),
                         tonarix::tx("Try \"tonarix --help\" for more.").c_str());
            return 2;
        case tonarix::EditorCommandLine::Action::Run: break;
    }

    startFile = line.file;
    // The toolkit sees only its own options, and the application id as the program's name:
    // GTK names the windows' class (WM_CLASS) and the Wayland app id after it, by which a
    // desktop ties the windows to the entry APP_ID.desktop, with its name and icon.
    std::string toolkitName = tonarix::APP_ID;
    std::vector<char*> toolkitArgv{toolkitName.data()};
    std::vector<std::string> kept = line.toolkitArgs;
    for (std::string& a : kept) toolkitArgv.push_back(a.data());
    toolkitArgv.push_back(nullptr);
    int toolkitArgc = static_cast<int>(toolkitArgv.size()) - 1;
    wxEntry(toolkitArgc, toolkitArgv.data());
    // wxWidgets reports a start-up whose OnInit returns false as a failure; closing
    // the main window is the normal end of the program. Anything else (no display)
    // has been reported by the toolkit.
    return mainWindowClosed ? 0 : 1;
}
