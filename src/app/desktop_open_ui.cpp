// The desktop's opener for the windows (desktop_open_ui.h).
#include "app/desktop_open_ui.h"

#include <wx/app.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/process.h>
#include <wx/utils.h>

#include <cstdlib>

#include "app/desktop_open.h"

using namespace tonarix;

namespace {

// The desktop's opener, run without waiting for it. It usually ends as soon as the
// program it starts is running; an opener that ends in failure (no browser, no program
// for the file) is told when it ends.
class DesktopOpener : public wxProcess {
public:
    explicit DesktopOpener(const wxString& failure) : failure_(failure) {}

    void OnTerminate(int, int status) override {
        if (status != 0) {
            // Not from inside the notification: the box runs its own event loop.
            const wxString text = failure_;
            if (wxTheApp) wxTheApp->CallAfter([text] { tellNotOpened(text); });
        }
        delete this;
    }

private:
    wxString failure_;
};

}  // namespace

void tellNotOpened(const wxString& text) {
    wxMessageDialog box(nullptr, text, wxASCII_STR("Tonarix"), wxOK | wxICON_ERROR);
    box.ShowModal();
}

void openWithDesktop(const std::string& target, const std::string& failure) {
    const wxString failureText = wxString::FromUTF8(failure);
    const std::string opener = findProgramInPath(DESKTOP_OPENER, std::getenv("PATH"));
    if (opener.empty()) {
        tellNotOpened(failureText);
        return;
    }
    const wxString command[] = {wxString::FromUTF8(opener), wxString::FromUTF8(target)};
    const wchar_t* argv[] = {command[0].wc_str(), command[1].wc_str(), nullptr};
    auto* process = new DesktopOpener(failureText);
    wxLogNull quiet;  // the failure is told in the program's own words
    if (wxExecute(argv, wxEXEC_ASYNC, process) == 0) {
        delete process;
        tellNotOpened(failureText);
    }
}

