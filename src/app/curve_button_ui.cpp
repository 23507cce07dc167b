// "V.Curve" and the never shown "A.T Curve": both open the same curve editor, which
// sends through the program's MIDI ports.
#include "app/tonarix_ui.h"
#include "curve/ccurve_ui.h"

namespace {

// The name of the curve saved last in the editor, "" when none was saved.
std::string openCurveEditor(wxWindow* mainWindow) {
    Ccurve editor(mainWindow, ID_CURVE_DIALOG, wxGetTranslation(wxT("V.Curve")), wxDefaultPosition,
                  wxSize(400, 300), Ccurve::STYLE);
    editor.ShowModal();
    return editor.savedName();
}

}  // namespace

void Tonarix::onVCurveClick(wxCommandEvent& event) {
    event.Skip();
    nameConfirmed(openCurveEditor(this));
}

void Tonarix::onATCurveClick(wxCommandEvent& event) {
    event.Skip();
    nameConfirmed(openCurveEditor(this));
}

void Tonarix::nameConfirmed(const std::string& name) {
    if (!name.empty()) settingName_ = name;
}
