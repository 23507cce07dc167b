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

#include "app/tonarix_ui.h"
#include "midi/midi_notifier_ui.h"
#include "midi/midi_ports.h"
#include "midi/portmidi_driver.h"
#include "model/library_files.h"

namespace {
// Set when the main window has run and closed: the program then ends with status 0.
bool mainWindowClosed = false;
}  // namespace

class TonarixApp : public wxApp {
public:
    bool OnInit() override {
        wxImage::AddHandler(new wxXPMHandler);
        wxImage::AddHandler(new wxPNGHandler);
        wxImage::AddHandler(new wxJPEGHandler);
        wxImage::AddHandler(new wxGIFHandler);

        // The library lives in the working directory; a first run finds no folders.
        const tonarix::FileResult folders = tonarix::ensureLibraryFolders();
        if (!folders)
            wxLogWarning(wxGetTranslation(wxT("%s.\nSettings and curves cannot be saved or listed "
                                              "in this folder.")),
                         wxString::FromUTF8(folders.error.c_str()));

        // The device choice of this run goes through PortMidi; its messages are boxes.
        auto driver = tonarix::makePortMidiDriver();
        WxMidiNotifier notifier;
        tonarix::MidiPorts ports(*driver, notifier);
        tonarix::ScopedMidiPorts usePorts(ports);

        auto* window = new Tonarix(nullptr, tonarix::ID_TONARIX, wxGetTranslation(wxT("Tonarix")),
                                   wxDefaultPosition, wxSize(399, 98), Tonarix::STYLE);
        window->ShowModal();
        window->Destroy();
        mainWindowClosed = true;
        // No main loop: the program ends with its window.
        return false;
    }
};

wxIMPLEMENT_APP_NO_MAIN(TonarixApp);

int main(int argc, char** argv) {
    const int status = wxEntry(argc, argv);
    // wxWidgets reports a start-up whose OnInit returns false as a failure; closing
    // the main window is the normal end of the program.
    return mainWindowClosed ? 0 : status;
}
