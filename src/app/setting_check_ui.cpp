// The main window's part of the setting checker and the sheet: the "Check" and "Export
// sheet..." buttons, the signs on the picture, the question before Send, and showing the
// control a finding names.
#include <wx/button.h>
#include <wx/datetime.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>

#include "app/check_window_ui.h"
#include "app/picture_table.h"
#include "app/sheet_export_ui.h"
#include "app/tonarix_ui.h"
#include "model/change_tracker.h"
#include "model/setting_editor.h"
#include "widgets/my_text_ctrl_ui.h"

using namespace tonarix;

void Tonarix::setUpSettingCheck() {
    // Beside Receive in the command row, as big as the buttons around them.
    wxWindow* receive = FindWindow(ID_RECEIVE);
    wxSizer* row = receive ? receive->GetContainingSizer() : nullptr;
    if (row) {
        int at = 0;
        for (wxSizerItem* item : row->GetChildren()) {
            ++at;
            if (item->GetWindow() == receive) break;
        }
        const wxSize size = receive->GetSize();
        auto* check = new wxButton(this, ID_CHECK, wxGetTranslation("Check"), wxDefaultPosition, wxSize(-1, size.y));
        auto* sheet = new wxButton(this, ID_EXPORT_SHEET, wxGetTranslation(wxString::FromUTF8("Export sheet\u2026")), wxDefaultPosition,
                                   wxSize(-1, size.y));
        check->SetToolTip(wxGetTranslation("List what in this setting may trip you up on stage"));
        sheet->SetToolTip(wxGetTranslation("Make a sheet of the setting to print or keep on a tablet"));
        row->Insert(static_cast<std::size_t>(at), check, 0, wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL, 2);
        row->Insert(static_cast<std::size_t>(at + 1), sheet, 0, wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL, 2);
        check->Bind(wxEVT_BUTTON, &Tonarix::onCheckClick, this);
        sheet->Bind(wxEVT_BUTTON, &Tonarix::onExportSheetClick, this);
        if (GetSizer()) GetSizer()->SetSizeHints(this);
        computeHitRects();
    }
    CheckHost host;
    host.setting = [this] { return settingEditor->workingSetting(); };
    host.layer = [this] { return settingEditor->currentLayer(); };
    host.settingName = [this] { return changes_ ? changes_->displayName() : std::string(); };
    host.showControl = [this](int control, int layer) { showControl(control, layer); };
    checkUi_ = std::make_unique<SettingCheckUi>(*this, pictureControls, std::move(host));
}

void Tonarix::showCheckResults() {
    if (!checkUi_) return;
    checkUi_->refresh();
    // A screen reader reads a field's tooltip when the field gets the focus: it must tell
    // the findings already, not after the next visit.
    for (int c = 0; c < CONTROL_COUNT; ++c) valueFields[static_cast<std::size_t>(c)]->SetToolTip(describeField(c));
}

std::string Tonarix::checkNotesAbout(int control) const {
    if (!checkUi_) return "";
    const std::string about = checkUi_->findingsAbout(control);
    return about.empty() ? about : "\n\nTo check: " + about;
}

void Tonarix::showControl(int control, int layer) {
    if (control < 0 || control >= CONTROL_COUNT) return;
    if (layer >= 1 && layer <= LAYER_COUNT && layer != settingEditor->currentLayer()) {
        layerRadio[layer - 1]->SetValue(true);
        switchLayer(layer);
    }
    pictureBook->SetSelection(static_cast<std::size_t>(pictureInfo(pictureIndexForControl(control)).page));
    valueFields[static_cast<std::size_t>(control)]->SetFocus();
}

bool Tonarix::confirmSendDespiteFindings() { return !checkUi_ || checkUi_->confirmSend(); }

void Tonarix::onCheckClick(wxCommandEvent& WXUNUSED(event)) { checkUi_->openCheckWindow(); }

void Tonarix::onExportSheetClick(wxCommandEvent& WXUNUSED(event)) {
    // The setting's date is today's: the sheet shows the setting as it is now.
    const std::string date = wxDateTime::Now().FormatISODate().utf8_string();
    const std::string title = changes_ ? changes_->displayName() : std::string();
    SheetExportDialog dialog(this, settingEditor->workingSetting(), title, date, settingEditor->currentLayer());
    dialog.ShowModal();
}
