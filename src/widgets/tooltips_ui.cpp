/*
 * Each tip is translated once, when it is set, so the wx locale must be ready before the call.
 */
#include "widgets/tooltips_ui.h"

#include <wx/intl.h>
#include <wx/window.h>

namespace tonarix {

wxString tr(const char* text) { return wxGetTranslation(wxString::FromUTF8(text)); }

void setToolTips(wxWindow& within, std::initializer_list<ToolTipFor> tips) {
    for (const ToolTipFor& t : tips)
        if (wxWindow* control = within.FindWindow(t.id)) control->SetToolTip(tr(t.tip));
}

}  // namespace tonarix
