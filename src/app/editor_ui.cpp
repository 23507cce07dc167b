// The assignment editor of the main window: the data list with its three name
// tables, the layer and data-type radio buttons, the enabling rules and the
// "Default" button. The values themselves live in the SettingEditor.
#include <wx/listbox.h>

#include "app/tonarix_ui.h"
#include "curve/mylist_ui.h"
#include "model/name_tables.h"
#include "model/setting_editor.h"

using namespace tonarix;

namespace {
// The text colour of controller entries, in the data list and in the value fields.
const wxColour kControllerColour(0, 125, 26);
}  // namespace

void Tonarix::showNeutralTexts() { settingEditor->resetEditor(); }

void Tonarix::fillFunctionList() {
    dataList->SetForegroundColour(kControllerColour);
    dataList->Clear();
    wxArrayString entries;
    entries.Alloc(FUNCTION_COUNT);
    for (const auto& entry : functionEntries()) entries.Add(wxString::FromAscii(entry.c_str()));
    dataList->Append(entries);
}

void Tonarix::showStartupDefaults() {
    settingEditor->applyStartupDefaults(3);
    settingEditor->applyStartupDefaults(2);
    settingEditor->applyStartupDefaults(1);
    settingEditor->refreshEditorTexts();
}

void Tonarix::onDefaultClick(wxCommandEvent& event) { event.Skip(); }
void Tonarix::onDataListUpdateUI(wxUpdateUIEvent& event) { event.Skip(); }
void Tonarix::onLayer1Selected(wxCommandEvent& event) { event.Skip(); }
void Tonarix::onLayer2Selected(wxCommandEvent& event) { event.Skip(); }
void Tonarix::onLayer3Selected(wxCommandEvent& event) { event.Skip(); }
void Tonarix::onTypeControllerSelected(wxCommandEvent& event) { event.Skip(); }
void Tonarix::onTypeNoteSelected(wxCommandEvent& event) { event.Skip(); }
void Tonarix::onTypeProgramSelected(wxCommandEvent& event) { event.Skip(); }
