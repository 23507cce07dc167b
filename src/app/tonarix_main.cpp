#include <wx/app.h>
#include <wx/msgdlg.h>

class TonarixApp : public wxApp {
public:
    bool OnInit() override {
        wxMessageBox("Tonarix", "Tonarix");
        return false;
    }
};

wxIMPLEMENT_APP(TonarixApp);
