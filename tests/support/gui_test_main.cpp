// Entry point of every GUI test program: a wxApp without a main loop, so that
// tests create real windows and pump events themselves (see gui_test_util.h).
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>
#include <cstring>

#include "app/toolkit_environment.h"
#include "support/fake_desktop.h"

namespace {
void failOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg) {
    ADD_FAILURE_AT(file.utf8_str(), line)
        << "wx assertion in " << func.utf8_str() << ": " << cond.utf8_str() << " " << msg.utf8_str();
}
}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests must work without a display.
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--gtest_list_tests", 18) == 0) return RUN_ALL_TESTS();

    // Before the toolkit starts: it reads the desktop's folders once.
    testsupport::FakeDesktop desktop;
    wxApp::SetInstance(new wxApp);
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    // The toolkit starts as it does in the editor.
    bool started = false;
    {
        const tonarix::ToolkitWithoutGl withoutGl;
        started = wxEntryStart(wxArgc, wxArgv);
    }
    if (!started) {
        std::fprintf(stderr, "cannot start wxWidgets: is DISPLAY (%s) a running X server?\n",
                     std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "unset");
        return 1;
    }
    wxTheApp->CallOnInit();
    wxSetAssertHandler(failOnAssert);
    delete wxLog::SetActiveTarget(new wxLogStderr);
    const int rc = RUN_ALL_TESTS();
    wxEntryCleanup();
    return rc;
}
