// Makes wxTEST_DIALOG answer a dialog that no expectation matches with Cancel instead of
// showing it (which would block the test run until it is killed); the failure is still
// reported. Include it before anything else that includes <wx/testing.h>.
#pragma once

#define wxTEST_DIALOG_HOOK_CLASS guitest::CancelUnexpectedDialogs
#include <wx/testing.h>

namespace guitest {

class CancelUnexpectedDialogs : public wxTestingModalHook {
public:
    using wxTestingModalHook::wxTestingModalHook;

protected:
    int Enter(wxDialog* dlg) override {
        const int rc = wxTestingModalHook::Enter(dlg);
        return rc == wxID_NONE ? wxID_CANCEL : rc;
    }
};

}  // namespace guitest
