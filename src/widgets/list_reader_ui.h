// A list of rows and columns (wxListCtrl) as a screen reader hears it. wxWidgets draws such
// a list itself, so the toolkit offers a screen reader only its unnamed panels: they are
// given the list's name and, as their description, the row with the focus read column by
// column ("FileName bank5.syx, Size 385, No. 4"), renewed as the focus moves.
#pragma once

class wxListCtrl;
class wxString;

namespace tonarix {

void readListAloud(wxListCtrl* list, const wxString& name);

// Renews the description after the focused row's texts changed.
void sayFocusedRow(wxListCtrl* list);

}  // namespace tonarix
