// The About box: the program's name, version and copyright beside its 32 × 32
// image, and "&OK".
#pragma once

#include <wx/dialog.h>

#include "app/ids.h"

class About : public wxDialog {
public:
    static constexpr long STYLE = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER;

    About() = default;
    // The size given here is replaced by the fitted size, which is also the least
    // size the user can shrink the box to.
    About(wxWindow* parent, wxWindowID id = tonarix::ID_ABOUT_DIALOG,
          const wxString& caption = wxASCII_STR("About"), const wxPoint& pos = wxDefaultPosition,
          const wxSize& size = wxSize(400, 300), long style = STYLE);

    bool Create(wxWindow* parent, wxWindowID id = tonarix::ID_ABOUT_DIALOG,
                const wxString& caption = wxASCII_STR("About"), const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxSize(400, 300), long style = STYLE);

    void CreateControls();

    // The box's own images: "tilo-icon.ico" is the program's 32 × 32 image; any
    // other name gives a null bitmap.
    static wxBitmap GetBitmapResource(const wxString& name);

private:
    wxDECLARE_DYNAMIC_CLASS(About);
    wxDECLARE_EVENT_TABLE();
};
