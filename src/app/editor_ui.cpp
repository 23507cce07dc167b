// The assignment editor of the main window: the data list with its three name
// tables, the layer and data-type radio buttons, the enabling rules, the drop of a
// data-list entry on a control and the "Default" button. The values themselves
// live in the SettingEditor; the rules in editor_rules.h.
#include <wx/choicdlg.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>

#include <algorithm>

#include "app/editor_rules.h"
#include "app/unsaved_changes.h"
#include "model/change_tracker.h"
#include "app/picture_rules.h"
#include "app/tonarix_ui.h"
#include "curve/mylist_ui.h"
#include "model/name_tables.h"
#include "model/setting_editor.h"
#include "widgets/fit_text_ui.h"
#include "widgets/my_text_ctrl_ui.h"
#include "widgets/theme_colours_ui.h"

using namespace tonarix;

namespace {

// The text colour of controller entries, in the data list and in the value fields.
const wxColour kControllerColour(0, 125, 26);

template <std::size_t N>
void fillList(Mylist* list, const wxColour& colour, const std::array<std::string, N>& entries) {
    // The data type's colour, as far as the theme's list background lets it be read.
    list->SetForegroundColour(readableOn(colour, shownBackground(list)));
    list->Clear();
    wxArrayString items;
    items.Alloc(N);
    for (const auto& entry : entries) items.Add(wxString::FromAscii(entry.c_str()));
    list->Append(items);
    // The list would keep its scroll position and hide the first entries of the new
    // table: a refilled list starts at the top.
    if (!list->IsEmpty()) list->SetFirstItem(0);
}

}  // namespace

void Tonarix::showNeutralTexts() { settingEditor->resetEditor(); }

void Tonarix::fillFunctionList() { fillList(dataList, kControllerColour, functionEntries()); }
void Tonarix::fillNoteList() { fillList(dataList, *wxRED, noteEntries()); }
void Tonarix::fillProgramList() { fillList(dataList, *wxBLUE, programEntries()); }

void Tonarix::showStartupDefaults() {
    // A turn of the wheel over a field changes the number the record stores, so
    // that it survives a layer switch and reaches a saved or sent setting.
    for (int c = 0; c < CONTROL_COUNT; ++c) {
        valueFields[static_cast<std::size_t>(c)]->onNumberWheeled = [this, c](int number) {
            settingEditor->onFieldNumberWheeled(c, number);
        };
        // Steps on one field in a row are one step to undo.
        valueFields[static_cast<std::size_t>(c)]->onWheeled = [this, c] { noteChange(c); };
    }
    settingEditor->applyStartupDefaults(3);
    settingEditor->applyStartupDefaults(2);
    settingEditor->applyStartupDefaults(1);
    settingEditor->refreshEditorTexts();
}

// ---------------------------------------------------------------------------
// Layers and the Default button

void Tonarix::switchLayer(int newLayer) {
    settingEditor->switchLayer(newLayer);
    if (changes_) changes_->layerSwitched();
    showCheckResults();
    Refresh(true);
    Update();
}

void Tonarix::resetToDefault(int choice) {
    const int layer = settingEditor->resetToDefault(choice);
    resetPictureImages();
    if (layer >= 1 && layer <= LAYER_COUNT) layerRadio[layer - 1]->SetValue(true);
    noteChange();
    Refresh(true);
    Update();
}

void Tonarix::onLayer1Selected(wxCommandEvent& event) {
    event.Skip();
    switchLayer(1);
}

void Tonarix::onLayer2Selected(wxCommandEvent& event) {
    event.Skip();
    switchLayer(2);
}

void Tonarix::onLayer3Selected(wxCommandEvent& event) {
    event.Skip();
    switchLayer(3);
}

void Tonarix::onDefaultClick(wxCommandEvent& event) {
    event.Skip();
    wxArrayString choices;
    for (const char* c : {"Layer1(Default) ", "Layer2(A) ", "Layer3(B) ", "All layer "})
        choices.Add(wxGetTranslation(wxString::FromAscii(c)));
    wxSingleChoiceDialog dialog(
        this, wxGetTranslation(wxT("Please select a  value \nwhich you want reset the setting to default?")),
        wxGetTranslation(wxT("Tonarix")), choices, static_cast<void**>(nullptr), wxCHOICEDLG_STYLE);
    dialog.SetSelection(settingEditor->currentLayer() - 1);
    // The dialog's list keeps a fixed height that cuts its last entry: show all four.
    for (wxWindow* child : dialog.GetChildren())
        if (auto* list = wxDynamicCast(child, wxListBox)) {
            const int rowHeight = list->GetCharHeight() + list->FromDIP(10);
            const int needed = static_cast<int>(list->GetCount()) * rowHeight + list->FromDIP(8);
            list->SetMinSize(wxSize(list->GetMinSize().x, std::max(list->GetMinSize().y, needed)));
            growToBestSize(list);
        }
    dialog.GetSizer()->SetSizeHints(&dialog);
    if (dialog.ShowModal() != wxID_OK) return;
    const int choice = dialog.GetSelection() + 1;
    // All layers replace the whole working setting, as a Load does.
    if (choice == 4 && !settleUnsavedChanges(LosingChanges::DefaultAll)) return;
    resetToDefault(choice);
}

// ---------------------------------------------------------------------------
// Data type and the enabling rules

void Tonarix::enableFieldsForDataType(int type) {
    for (int c = 0; c < CONTROL_COUNT; ++c)
        valueFields[static_cast<std::size_t>(c)]->Enable(fieldEnabledForDataType(c, type));
}

void Tonarix::onTypeControllerSelected(wxCommandEvent& event) {
    event.Skip();
    fillFunctionList();
    currentDataType = MODE_CONTROLLER;
    enableFieldsForDataType(MODE_CONTROLLER);
}

void Tonarix::onTypeNoteSelected(wxCommandEvent& event) {
    event.Skip();
    fillNoteList();
    currentDataType = MODE_NOTE;
    enableFieldsForDataType(MODE_NOTE);
    // Notes go only to F1–F6.
    pictureBook->SetSelection(PAGE_TRANSPORT_BUTTON);
}

void Tonarix::onTypeProgramSelected(wxCommandEvent& event) {
    event.Skip();
    fillProgramList();
    currentDataType = MODE_PROGRAM;
    enableFieldsForDataType(MODE_PROGRAM);
    pictureBook->SetSelection(PAGE_TRANSPORT_BUTTON);
}

void Tonarix::onDataListUpdateUI(wxUpdateUIEvent& WXUNUSED(event)) {
    selectionBuffer.Clear();
    // A list refilled for another data type has no selection: the channel box then
    // follows the data type alone, so that it is not left grey from a function without
    // a channel while notes and programs need one.
    const int position = dataList->GetSelections(selectionBuffer) == 0 ? -1 : selectionBuffer.Last();
    const FieldEnabling rule = enablingFor(currentDataType, position);
    channelBox->Enable(rule.channel);
    if (!rule.decidesFields) return;
    for (int c = 0; c < CONTROL_COUNT; ++c)
        valueFields[static_cast<std::size_t>(c)]->Enable(isSwitchControl(c) ? rule.switchFields
                                                                            : rule.continuousFields);
}

// ---------------------------------------------------------------------------
// The drop

void Tonarix::assignDroppedItem(int x, int y) {
    if (!picture.dropReady) return;
    picture.dropReady = false;
    picture.dropIndex = hitTest(x, y);
    assignSelectedEntry(picture.dropIndex);
}

bool Tonarix::assignSelectedEntry(int pictureIndex) {
    const int position = dataList->GetSelection();
    const std::string entry = dataList->GetStringSelection().ToStdString();
    // The rule of the picture decides for the keyboard as for the drag.
    if (!pictureAccepts(pictureIndex, currentDataType, entry)) return false;
    const std::string channel = channelBox->GetStringSelection().ToStdString();
    const DropPlan plan = planDrop(currentDataType, pictureIndex, entry, position, channel);
    if (plan.control < 0) return false;

    MyTextCtrl* field = valueFields[static_cast<std::size_t>(plan.control)];
    field->Clear();
    field->setMode(plan.mode);
    if (plan.mode == MODE_NOTE) field->setNoteNumber(plan.noteNumber);
    field->setDisplayValue(plan.text);
    settingEditor->setRecordNumber(plan.control, plan.recordNumber);
    noteChange();
    return true;
}
