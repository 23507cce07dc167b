// The baseline of the start-up measurement: a wxWidgets program that shows one
// empty modal dialog and ends with it, started the way the editor starts.
#include <wx/app.h>
#include <wx/dialog.h>

class BareApp : public wxApp {
public:
    bool OnInit() override {
        wxDialog dialog(nullptr, wxID_ANY, "Bare dialog", wxDefaultPosition, wxSize(400, 300),
                        wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX);
        dialog.ShowModal();
        return false;
    }
};

wxIMPLEMENT_APP(BareApp);
