// The program's texts are English in UTF-8 and are translated where they are shown;
// tooltips of a window's controls are written as a table by control id.
#pragma once

#include <wx/string.h>

#include <initializer_list>

class wxWindow;

namespace tonarix {

wxString tr(const char* text);

struct ToolTipFor {
    int id;
    const char* tip;
};

// Gives each control of `within` named in the table its translated tip. An id
// without a control is passed over: a window built without one of its optional
// controls still gets the tips of the others.
void setToolTips(wxWindow& within, std::initializer_list<ToolTipFor> tips);

}  // namespace tonarix
