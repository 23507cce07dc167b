// The assignment editor: the data list, channel, layers, data type, "Default" and the
// value fields, turning what the user does into assignments on the typed model.
#include "app/assignment_panel_ui.h"

#include <wx/choicdlg.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/event.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/time.h>
#include <wx/utils.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/editor_rules.h"
#include "app/field_description.h"
#include "app/ids.h"
#include "app/picture_panel_ui.h"
#include "app/picture_rules.h"
#include "app/unsaved_changes.h"
#include "model/controls.h"
#include "model/name_tables.h"
#include "model/setting_editor.h"
#include "model/translatable.h"
#include "widgets/fit_text_ui.h"
#include "widgets/gtk_runtime_ui.h"
#include "widgets/my_text_ctrl_ui.h"
#include "widgets/mylist_ui.h"
#include "widgets/tooltips_ui.h"
#include "widgets/type_ahead.h"

using namespace tonarix;

namespace {

// The text colour of controller entries, in the data list and in the value fields.
const wxColour kControllerColour(0, 125, 26);

// The context menu entry of a value field.
constexpr int ID_ASSIGN_ENTRY = 10200;

template <std::size_t N>
void fillWith(Mylist* list, const wxColour& colour, const std::array<std::string, N>& entries) {
    list->showEntriesIn(colour);
    list->Clear();
    wxArrayString items;
    items.Alloc(N);
    for (const auto& entry : entries) items.Add(wxString::FromAscii(entry.c_str()));
    list->Append(items);
    // The list would keep its scroll position and hide the first entries of the new
    // table: a refilled list starts at the top.
    if (!list->IsEmpty()) list->SetFirstItem(0);
}

// A menu label shows "&" as a mnemonic marker; entries such as "088 Bass&Ld" keep theirs.
wxString menuText(const wxString& text) {
    wxString out = text;
    out.Replace(wxT("&"), wxT("&&"));
    return out;
}

std::vector<std::string> listEntries(const wxListBox& list) {
    std::vector<std::string> out;
    out.reserve(list.GetCount());
    for (unsigned i = 0; i < list.GetCount(); ++i) out.push_back(list.GetString(i).ToStdString());
    return out;
}

}  // namespace

AssignmentPanel::AssignmentPanel(wxDialog& frame, const AssignmentControls& controls, PicturePanel& picture,
                                 SettingEditor& editor, ChangeNotes& changes)
    : frame_(frame), controls_(controls), picture_(picture), editor_(editor), changes_(changes) {
    frame_.Bind(wxEVT_BUTTON, &AssignmentPanel::onDefaultClick, this, ID_DEFAULT);
    frame_.Bind(wxEVT_UPDATE_UI, &AssignmentPanel::onDataListUpdateUI, this, ID_DATA_SELECT_LIST);
    const int layerIds[3] = {ID_LAYER1, ID_LAYER2, ID_LAYER3};
    for (int i = 0; i < 3; ++i)
        frame_.Bind(wxEVT_RADIOBUTTON, [this, i](wxCommandEvent& event) {
            event.Skip();
            switchLayer(i + 1);
        }, layerIds[i]);
    const int typeIds[3] = {ID_TYPE_CONTROLLER, ID_TYPE_NOTE, ID_TYPE_PROGRAM};
    for (int i = 0; i < 3; ++i)
        frame_.Bind(wxEVT_RADIOBUTTON, [this, i](wxCommandEvent& event) {
            event.Skip();
            chooseDataType(MODE_CONTROLLER + i);
        }, typeIds[i]);
    // Enter in a field, or "Assign" from its context menu, gives it the data list's entry.
    frame_.Bind(EVT_VALUE_FIELD_ASSIGN, &AssignmentPanel::onAssignRequest, this);

    controls_.channelBox->SetToolTip(tr("The MIDI channel the next assignment sends on"));
    controls_.dataList->SetToolTip(tr("Drag an entry onto a control of the picture, or select a value field and press "
                                      "Enter; type a number or name to jump to it"));
    setToolTips(frame_, {
        {ID_LAYER1, "Show and edit layer 1, the default layer of the knobs, sliders and F1–F6"},
        {ID_LAYER2, "Show and edit layer 2 (A)"},
        {ID_LAYER3, "Show and edit layer 3 (B)"},
        {ID_TYPE_CONTROLLER, "List the controller functions in the data list"},
        {ID_TYPE_NOTE, "List the notes in the data list; they go to F1–F6"},
        {ID_TYPE_PROGRAM, "List the programs in the data list; they go to F1–F6"},
    });
    fieldEnabled_.fill(true);
    PicturePages& pages = picture_.pages();
    for (int c = 0; c < CONTROL_COUNT; ++c)
        if (pages.builtField(c)) setUpField(c);
    pages.whenBuilt([this](int page) {
        for (int c = 0; c < CONTROL_COUNT; ++c)
            if (pictureInfo(pictureIndexForControl(c)).page == page) {
                setUpField(c);
                joinField(c);
            }
    });
    setUpTypeAhead();
}

MyTextCtrl* AssignmentPanel::valueField(int control) const { return picture_.pages().field(control); }

std::array<MyTextCtrl*, CONTROL_COUNT> AssignmentPanel::valueFields() const {
    std::array<MyTextCtrl*, CONTROL_COUNT> fields{};
    for (int c = 0; c < CONTROL_COUNT; ++c) fields[static_cast<std::size_t>(c)] = valueField(c);
    return fields;
}

void AssignmentPanel::enableField(int control, bool enable) {
    fieldEnabled_[static_cast<std::size_t>(control)] = enable;
    if (MyTextCtrl* field = picture_.pages().builtField(control)) field->Enable(enable);
}

void AssignmentPanel::startUp() {
    dataType_ = MODE_CONTROLLER;
    fillList(MODE_CONTROLLER);
    // The model takes its first steps in the fields that stand in for the window's, and
    // the built fields join it then: each shows one text instead of one for each step.
    editor_.startUp();
    for (int c = 0; c < CONTROL_COUNT; ++c)
        if (picture_.pages().builtField(c)) joinField(c);
}

void AssignmentPanel::joinField(int control) {
    MyTextCtrl* field = picture_.pages().builtField(control);
    picture_.pages().attachField(control);
    editor_.showField(control);
    field->Enable(fieldEnabled_[static_cast<std::size_t>(control)]);
    describe(control);
}

void AssignmentPanel::describeFields() {
    // A page built later describes its fields then.
    for (int c = 0; c < CONTROL_COUNT; ++c)
        if (picture_.pages().builtField(c)) describe(c);
}

void AssignmentPanel::describe(int control) {
    // A screen reader reads the tooltip as the field's description.
    valueField(control)->SetToolTip(describeField(control));
}

void AssignmentPanel::showControl(int control, int layer) {
    if (control < 0 || control >= CONTROL_COUNT) return;
    if (layer >= 1 && layer <= LAYER_COUNT && layer != editor_.currentLayer()) {
        layerRadio(layer - 1)->SetValue(true);
        switchLayer(layer);
    }
    picture_.showPage(pictureInfo(pictureIndexForControl(control)).page);
    valueField(control)->SetFocus();
}

void AssignmentPanel::showEditorLayer() {
    const int layer = editor_.currentLayer();
    if (layer >= 1 && layer <= LAYER_COUNT) layerRadio(layer - 1)->SetValue(true);
    picture_.resetImages();
    repaint();
}

void AssignmentPanel::repaint() {
    frame_.Refresh(true);
    frame_.Update();
}

void AssignmentPanel::fillList(int dataType) {
    switch (dataType) {
        case MODE_CONTROLLER: fillWith(controls_.dataList, kControllerColour, functionEntries()); break;
        case MODE_NOTE: fillWith(controls_.dataList, *wxRED, noteEntries()); break;
        case MODE_PROGRAM: fillWith(controls_.dataList, *wxBLUE, programEntries()); break;
        default: break;
    }
}

// ---------------------------------------------------------------------------
// The value fields: the wheel, the keyboard and the tooltips

void AssignmentPanel::setUpField(int c) {
    {
        MyTextCtrl* field = picture_.pages().builtField(c);
        // A turn of the wheel over a field is an edit of the setting, so that it
        // survives a layer switch and reaches a saved or sent setting.
        field->onNumberWheeled = [this, c](int number) { editor_.onFieldNumberWheeled(c, number); };
        field->onChannelWheeled = [this, c](int channel) { editor_.onFieldChannelWheeled(c, channel); };
        // Steps on one field in a row are one step to undo.
        field->onWheeled = [this, c] { changes_.noteChange(c); };
        // The field is named after its control ("K4 value"); its tooltip, which is also
        // its description, follows every text it shows. A step shows its text before
        // the model has taken it, so the meaning is read once the step is done.
        gtkSetAccessibleText(field, wxString::Format(tr("%s value"), wxString::FromUTF8(controlInfo(c).label)),
                             wxString());
        field->onShownChanged = [this, field, c] { field->CallAfter([this, c] { describe(c); }); };

        // Bound with the panel as the handler, so that they go with it.
        field->Bind(wxEVT_CONTEXT_MENU, &AssignmentPanel::onFieldMenu, this);
        // The tooltip tells the field's present assignment: it is written anew when
        // the pointer or the focus comes to the field.
        field->Bind(wxEVT_ENTER_WINDOW, &AssignmentPanel::onFieldApproached<wxMouseEvent>, this);
        field->Bind(wxEVT_SET_FOCUS, &AssignmentPanel::onFieldApproached<wxFocusEvent>, this);
    }
}

void AssignmentPanel::onFieldMenu(wxContextMenuEvent& event) {
    const int control = controlForValueFieldId(event.GetId());
    if (control < 0) return;
    MyTextCtrl* field = valueField(control);
    const wxString entry = controls_.dataList->GetStringSelection();
    wxMenu menu;
    const bool takes = !entry.empty() && pictureAccepts(pictureIndexForControl(control), dataType_, selectedPosition());
    // TRANSLATORS: the value field's menu item that assigns the data list's entry ("&Assign 007 Channel Volume").
    menu.Append(ID_ASSIGN_ENTRY, entry.empty() ? _("&Assign") : wxString::Format(_("&Assign %s"), menuText(entry)))
        ->Enable(takes);
    menu.Bind(wxEVT_MENU, [field](wxCommandEvent&) { field->requestAssign(); }, ID_ASSIGN_ENTRY);
    // From the keyboard the event has no position: the menu opens at the field.
    field->PopupMenu(&menu, 0, field->GetSize().y);
}

template <typename Event>
void AssignmentPanel::onFieldApproached(Event& event) {
    event.Skip();
    const int control = controlForValueFieldId(event.GetId());
    if (control >= 0) describe(control);
}

wxString AssignmentPanel::describeField(int control) const {
    const int layer = editor_.currentLayer();
    std::string text = describeValueField(control, layer, editor_.shown(control));
    if (fieldNote_) text += fieldNote_(control);
    return wxString::FromUTF8(text.c_str());
}

void AssignmentPanel::onAssignRequest(wxCommandEvent& event) {
    const int control = controlForValueFieldId(event.GetId());
    if (control >= 0 && !assignSelectedEntry(pictureIndexForControl(control))) wxBell();
}

// Typing in the data list chooses the entry whose number or name starts with what
// was typed.
void AssignmentPanel::setUpTypeAhead() {
    auto typing = std::make_shared<TypeAhead>();
    Mylist* list = controls_.dataList;
    // Escape while a prefix is being typed ends the typing, and only that: it must not
    // go on to the window, where it would close it. The key reaches the focused list
    // before the window.
    list->Bind(wxEVT_CHAR_HOOK, [typing](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers() &&
            typing->typing(wxGetLocalTimeMillis().GetValue())) {
            typing->cancel();
            return;
        }
        event.Skip();
    });
    list->Bind(wxEVT_CHAR, [list, typing](wxKeyEvent& event) {
        const wxChar typed = event.GetUnicodeKey();
        // A space counts only inside a name being typed ("channel v").
        const bool printable = typed > 32 || (typed == 32 && !typing->prefix().empty());
        if (typed == WXK_NONE || !printable || typed > 126 || event.HasAnyModifiers()) {
            event.Skip();
            return;
        }
        const int found =
            typing->feed(static_cast<char>(typed), wxGetLocalTimeMillis().GetValue(), listEntries(*list));
        if (found < 0) return;
        list->SetSelection(found);
        list->EnsureVisible(found);
        wxCommandEvent selected(wxEVT_LISTBOX, list->GetId());
        selected.SetEventObject(list);
        selected.SetInt(found);
        selected.SetString(list->GetString(static_cast<unsigned>(found)));
        list->ProcessWindowEvent(selected);
    });
}

// ---------------------------------------------------------------------------
// Layers and the Default button

void AssignmentPanel::switchLayer(int newLayer) {
    editor_.switchLayer(newLayer);
    changes_.noteLayerSwitched();
    repaint();
}

void AssignmentPanel::resetToDefault(int choice) {
    const int layer = editor_.resetToDefault(choice);
    picture_.resetImages();
    if (layer >= 1 && layer <= LAYER_COUNT) layerRadio(layer - 1)->SetValue(true);
    changes_.noteChange(NO_MERGE_KEY);
    repaint();
}

void AssignmentPanel::onDefaultClick(wxCommandEvent& event) {
    event.Skip();
    wxArrayString choices;
    for (const char* c : {N_("Layer1(Default) "), N_("Layer2(A) "), N_("Layer3(B) "), N_("All layer ")})
        choices.Add(wxGetTranslation(wxString::FromAscii(c)));
    wxSingleChoiceDialog dialog(
        &frame_, _("Please select a  value \nwhich you want reset the setting to default?"),
        _("Tonarix"), choices, static_cast<void**>(nullptr), wxCHOICEDLG_STYLE);
    dialog.SetSelection(editor_.currentLayer() - 1);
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
    if (choice == 4 && !changes_.settleUnsavedChanges(LosingChanges::DefaultAll)) return;
    resetToDefault(choice);
}

// ---------------------------------------------------------------------------
// Data type and the enabling rules

void AssignmentPanel::chooseDataType(int dataType) {
    fillList(dataType);
    dataType_ = dataType;
    for (int c = 0; c < CONTROL_COUNT; ++c) enableField(c, fieldEnabledForDataType(c, dataType));
    // Notes and programs go only to F1–F6. Turning the page would put the focus on its
    // first field: an arrow key in the data-type group keeps it there.
    wxWindow* const focused = wxWindow::FindFocus();
    if (dataType != MODE_CONTROLLER) picture_.showPage(PAGE_TRANSPORT_BUTTON);
    if (focused && wxWindow::FindFocus() != focused) focused->SetFocus();
}

int AssignmentPanel::selectedPosition() const { return controls_.dataList->GetSelection(); }

void AssignmentPanel::onDataListUpdateUI(wxUpdateUIEvent& WXUNUSED(event)) {
    // A list refilled for another data type has no selection: the channel box then
    // follows the data type alone, so that it is not left grey from a function without
    // a channel while notes and programs need one. (The list holds one selection; asking
    // for all of them walks its 200 rows, at every idle moment of the window.)
    const int position = selectedPosition();
    const FieldEnabling rule = enablingFor(dataType_, position);
    controls_.channelBox->Enable(rule.channel);
    if (!rule.decidesFields) return;
    for (int c = 0; c < CONTROL_COUNT; ++c) enableField(c, isSwitchControl(c) ? rule.switchFields : rule.continuousFields);
}

// ---------------------------------------------------------------------------
// The drop

bool AssignmentPanel::assignSelectedEntry(int pictureIndex) {
    const int position = selectedPosition();
    // The rule of the picture decides for the keyboard as for the drag.
    if (!pictureAccepts(pictureIndex, dataType_, position)) return false;
    const DropPlan plan = planDrop(dataType_, pictureIndex, position, controls_.channelBox->GetSelection() + 1);
    if (plan.control < 0 || !editor_.assign(plan.control, plan.kind, plan.channel, plan.number)) return false;
    changes_.noteChange(NO_MERGE_KEY);
    return true;
}
