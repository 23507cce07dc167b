// "V.Curve" and the never shown "A.T Curve": both open the same curve editor, which
// sends through the program's MIDI ports.
#include "app/tonarix_ui.h"
#include "curve/ccurve_ui.h"

#include <functional>
#include <utility>

namespace {

constexpr const char* CURVE_GUIDE_PAGE = "curve.htm";

// F1 in the editor shows the guide's page on curves. A curve's name stays the curve's:
// Save and Send of the main window never take it for the setting.
void openCurveEditor(wxWindow* mainWindow, std::function<void()> showHelp) {
    Ccurve editor(mainWindow, ID_CURVE_DIALOG, wxGetTranslation(wxT("V.Curve")), wxDefaultPosition,
                  wxSize(400, 300), Ccurve::STYLE);
    editor.setHelp(std::move(showHelp));
    editor.ShowModal();
}

}  // namespace

void Tonarix::onVCurveClick(wxCommandEvent& event) {
    event.Skip();
    openCurveEditor(this, [this] { showGuide(CURVE_GUIDE_PAGE); });
}

void Tonarix::onATCurveClick(wxCommandEvent& event) {
    event.Skip();
    openCurveEditor(this, [this] { showGuide(CURVE_GUIDE_PAGE); });
}
