/*
 * Builds one line of text from the focused row and sets it as the accessible description of the
 * list's child windows, again at each focus event.
 */
#include "widgets/list_reader_ui.h"

#include <wx/listctrl.h>

#include "widgets/gtk_runtime_ui.h"

namespace tonarix {

namespace {

wxString rowText(wxListCtrl* list, long row) {
    wxString said;
    // With no focused row, GetNextItem gives -1, and the empty result makes sayFocusedRow keep the
    // old description.
    if (row < 0 || row >= list->GetItemCount()) return said;
    for (int c = 0; c < list->GetColumnCount(); ++c) {
        wxListItem column;
        column.SetMask(wxLIST_MASK_TEXT);
        list->GetColumn(c, column);
        wxString header = column.GetText();
        header.Trim(true).Trim(false);
        // An empty cell (a bank never sent: no time) is passed over.
        const wxString cell = list->GetItemText(row, c);
        if (cell.empty()) continue;
        // Tests the text so far, not the column index: an empty first cell leaves "Size 385",
        // without a leading comma.
        if (!said.empty()) said += ", ";
        said += header + " " + cell;
    }
    return said;
}

}  // namespace

void readListAloud(wxListCtrl* list, const wxString& name) {
    if (!list) return;
    gtkSetAccessibleText(list, name, wxString());
    for (wxWindow* part : list->GetChildren()) gtkSetAccessibleText(part, name, wxString());
    // Call once per list: each call binds another handler.
    list->Bind(wxEVT_LIST_ITEM_FOCUSED, [list](wxListEvent& e) {
        e.Skip();
        sayFocusedRow(list);
    });
}

void sayFocusedRow(wxListCtrl* list) {
    if (!list) return;
    const wxString said = rowText(list, list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED));
    if (said.empty()) return;
    for (wxWindow* part : list->GetChildren()) gtkSetAccessibleDescription(part, said);
}

}  // namespace tonarix
