// Tooltips of the main window: what each command button does (with its shortcut),
// what a picture takes, and the full meaning of each value field, written when the
// pointer or the focus comes to the field so that it always tells the field's
// present assignment.
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/statbmp.h>

#include "app/field_description.h"
#include "app/picture_table.h"
#include "app/tonarix_ui.h"
#include "curve/mylist_ui.h"
#include "model/controls.h"
#include "model/setting_editor.h"
#include "widgets/my_text_ctrl_ui.h"
#include "widgets/tooltips_ui.h"

using namespace tonarix;

// Builds the text afresh from the field's present mode, text and note number and the editor's
// current layer, then appends checkNotesAbout's text for the same control. The control indexes
// valueFields unchecked, so it has to lie between 0 and CONTROL_COUNT - 1.
wxString Tonarix::describeField(int control) const {
    const MyTextCtrl* field = valueFields[static_cast<std::size_t>(control)];
    return wxString::FromUTF8((describeValueField(control, settingEditor->currentLayer(), field->mode(),
                                                  field->text(), field->noteNumber()) +
                               checkNotesAbout(control))
                                  .c_str());
}

// Needs the controls to exist already, since it dereferences them. Each call binds the value
// fields' handlers again, so one call per window is enough.
void Tonarix::setUpTooltips() {
    setToolTips(*this, {
                           {ID_SEND, "Save the setting in the library or send it to the instrument (Ctrl+S)"},
                           {ID_VCURVE, "Edit, keep and send the velocity curve"},
                           {ID_RECEIVE, "Receive the instrument's setting and keep it in the library"},
                           {ID_DEFAULT, "Reset one layer or all layers to the factory assignments"},
                           {ID_DEVICE, "Choose the MIDI ports the instrument is connected to"},
                           {ID_HOMEPAGE, "Open the maker's home page in the web browser"},
                           {ID_HELP, "Open the user guide (F1)"},
                           {ID_ABOUT, "Version and copyright"},
                       });

    fileKindChoice->SetToolTip(tr("Which files the library lists: settings (*.syx) or firmware images (*.bin)"));
    fileList->SetToolTip(tr("The library: double-click or right-click a file to load, send or delete it"));
    channelBox->SetToolTip(tr("The MIDI channel the next assignment sends on"));
    dataList->SetToolTip(tr("Drag an entry onto a control of the picture, or select a value field and press "
                            "Enter; type a number or name to jump to it"));

    for (int i = 0; i < CONTROL_COUNT; ++i) {
        wxStaticBitmap* bitmap = pictureControls[static_cast<std::size_t>(i)];
        // A control may have no bitmap in the picture, and its entry is then null. The value
        // fields below get no such test: every control must have one.
        if (!bitmap) continue;
        bitmap->SetToolTip(wxString::Format(tr("%s: drop an entry of the data list here"),
                                            wxString::FromUTF8(pictureLabel(i))));
    }

    for (int c = 0; c < CONTROL_COUNT; ++c) {
        MyTextCtrl* field = valueFields[static_cast<std::size_t>(c)];
        // Gives the field a text before any event has reached it.
        field->SetToolTip(describeField(c));
        // The field and its index are captured by value because the handler runs long after the
        // loop has ended. The parameter is generic since one handler serves both a mouse and a
        // focus event.
        const auto refresh = [this, field, c](auto& event) {
            // Lets the control's own handling go on; a focus event kept here could upset the caret
            // and focus.
            event.Skip();
            field->SetToolTip(describeField(c));
        };
        field->Bind(wxEVT_ENTER_WINDOW, refresh);
        field->Bind(wxEVT_SET_FOCUS, refresh);
    }
}
