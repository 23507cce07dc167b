// The assignment editor: the data list with its three name tables, the channel box,
// the layer and data-type radio buttons, "Default", the 35 value fields, and the giving
// of the data list's entry to a control (by a drop on the picture, or Enter / "Assign"
// in a value field). It owns those controls and the data type; the assignments
// themselves live in the SettingEditor it is handed, which the value fields only show.
// It turns the picture's page and images with the data type and layer, and reports
// every edit to the change guard. The rules are in editor_rules.h.
#pragma once

#include <wx/event.h>

#include <array>
#include <functional>
#include <string>

#include "app/main_window_layout_ui.h"
#include "model/value_field.h"

class PicturePanel;
class wxDialog;
class wxContextMenuEvent;
class wxKeyEvent;
class wxUpdateUIEvent;
namespace tonarix {
class ChangeNotes;
class SettingEditor;
}

class AssignmentPanel : public wxEvtHandler {
public:
    // frame: the parent of the Default dialog. The others must outlive the panel.
    // The value fields are those of the picture's pages (PicturePages), built with them.
    AssignmentPanel(wxDialog& frame, const AssignmentControls& controls, PicturePanel& picture,
                    tonarix::SettingEditor& editor, tonarix::ChangeNotes& changes);

    // The data list holds the controller functions and the fields show the start-up
    // defaults on layer 1.
    void startUp();

    // Gives the data list's selected entry to the control at this picture index as a
    // drop there would; false when the control does not take it (nothing changes).
    bool assignSelectedEntry(int pictureIndex);
    // After the working setting was replaced on some layer (undo, redo): that layer's
    // radio button, every picture normal, the window repainted.
    void showEditorLayer();
    // Shows a control: its layer (0: the one shown), its page of the picture, the cursor
    // in its value field.
    void showControl(int control, int layer);
    // What each field's tooltip tells after its assignment (the setting checker's
    // findings), and the tooltips written anew with it, so that a screen reader reads them
    // as soon as the field gets the focus.
    void setFieldNote(std::function<std::string(int control)> note) { fieldNote_ = std::move(note); }
    void describeFields();

    // The data type of the data list and of new drops (tonarix::FieldMode), and the
    // position of its selected entry (-1 for none).
    int dataType() const { return dataType_; }
    int selectedPosition() const;

    // The value field of a control (control order), its page built first, and all of them
    // (every page built): they show the model and report its edits.
    MyTextCtrl* valueField(int control) const;
    std::array<MyTextCtrl*, tonarix::CONTROL_COUNT> valueFields() const;
    Mylist* dataList() const { return controls_.dataList; }
    wxComboBox* channelBox() const { return controls_.channelBox; }
    wxRadioButton* layerRadio(int index) const { return controls_.layerRadio[static_cast<std::size_t>(index)]; }
    wxRadioButton* dataTypeRadio(int index) const {
        return controls_.dataTypeRadio[static_cast<std::size_t>(index)];
    }

private:
    void fillList(int dataType);
    void chooseDataType(int dataType);
    void switchLayer(int newLayer);
    void resetToDefault(int choice);
    void repaint();
    // The full meaning of a value field (control order), for its tooltip.
    wxString describeField(int control) const;
    // Writes the field's tooltip (and so its description) from the model.
    void describe(int control);
    // A value field of a page just built: its handlers, the model's text, its enabling.
    void setUpField(int control);
    void setUpTypeAhead();
    // A built field joins the model (app/main_window_layout_ui.h): it shows what the
    // model holds, enabled as the data type says, with its tooltip.
    void joinField(int control);
    // Enables or disables a control's field, now or when its page is built.
    void enableField(int control, bool enable);

    void onDefaultClick(wxCommandEvent& event);
    void onDataListUpdateUI(wxUpdateUIEvent& event);
    void onAssignRequest(wxCommandEvent& event);
    // A value field's context menu: "&Assign" and the data list's entry.
    void onFieldMenu(wxContextMenuEvent& event);
    // The pointer or the focus came to a value field: its tooltip tells what it sends now.
    template <typename Event>
    void onFieldApproached(Event& event);

    wxDialog& frame_;
    AssignmentControls controls_;
    PicturePanel& picture_;
    tonarix::SettingEditor& editor_;
    tonarix::ChangeNotes& changes_;
    int dataType_ = tonarix::MODE_CONTROLLER;
    std::function<std::string(int control)> fieldNote_;
    std::array<bool, tonarix::CONTROL_COUNT> fieldEnabled_;
};
