// "V.Curve" and the never shown "A.T Curve": both open the same curve editor, which
// sends through the program's MIDI ports.
#include "app/tonarix_ui.h"
#include "curve/ccurve_ui.h"

#include <functional>
#include <string>
#include <utility>

namespace {

constexpr const char* CURVE_GUIDE_PAGE = "curve.htm";

// The name of the curve saved last in the editor, "" when none was saved. F1 in the
// editor shows the guide's page on curves.
std::string openCurveEditor(wxWindow* mainWindow, std::function<void()> showHelp) {
    Ccurve editor(mainWindow, ID_CURVE_DIALOG, wxGetTranslation(wxT("V.Curve")), wxDefaultPosition,
                  wxSize(400, 300), Ccurve::STYLE);
    editor.setHelp(std::move(showHelp));
    editor.ShowModal();
    return editor.savedName();
}

}  // namespace

void Tonarix::onVCurveClick(wxCommandEvent& event) {
    event.Skip();
    nameConfirmed(openCurveEditor(this, [this] { showGuide(CURVE_GUIDE_PAGE); }));
}

void Tonarix::onATCurveClick(wxCommandEvent& event) {
    event.Skip();
    nameConfirmed(openCurveEditor(this, [this] { showGuide(CURVE_GUIDE_PAGE); }));
}

void Tonarix::nameConfirmed(const std::string& name) {
    if (!name.empty()) settingName_ = name;
}
