// "Send" and "Receive" of the main window: saving and sending the current setting,
// receiving a dump and loading it.
#include "app/flows_ui.h"

#include <wx/log.h>
#include <wx/msgdlg.h>

#include "app/flows.h"
#include "app/library_view.h"
#include "app/unsaved_changes.h"
#include "app/ids.h"
#include "widgets/filename_ui.h"
#include "model/setting_editor.h"
#include "transfer/receive_data_ui.h"
#include "transfer/sendfile_ui.h"

using namespace tonarix;

namespace {

constexpr long QUESTION_STYLE = wxYES_NO | wxNO_DEFAULT | wxICON_INFORMATION;
// The Filename dialog as the Send button opens it.
constexpr int ID_SEND_FILENAME_DIALOG = 10101;

wxString fromUtf8(const std::string& s) { return wxString::FromUTF8(s.c_str()); }

}  // namespace

void SettingFlows::onSendButton() {
    wxMessageDialog askSave(nullptr, wxGetTranslation(SAVE_SETTING_QUESTION), "Tonarix", QUESTION_STYLE);
    wxMessageDialog askSend(nullptr, wxGetTranslation(SEND_SETTING_QUESTION), "Tonarix", QUESTION_STYLE);
    // The send was wanted: a cancelled name must not end it without a word.
    const auto sendUnderName = [&](bool nameKnown) {
        if (nameKnown || askName(false)) {
            sendCurrentSetting();
            return;
        }
        wxMessageDialog told(nullptr, wxGetTranslation(SEND_CANCELLED_TEXT), "Tonarix", wxOK | wxICON_INFORMATION);
        told.ShowModal();
    };

    switch (askSave.ShowModal()) {
        case wxID_YES:
            saveUnderAskedName();
            // Without a new name the send goes under the previous one; with none yet, the
            // name is asked for again.
            if (askSend.ShowModal() == wxID_YES) sendUnderName(!settingName_.empty());
            break;
        case wxID_NO:
            if (askSend.ShowModal() == wxID_YES) sendUnderName(false);
            break;
        default:
            break;
    }
}

bool SettingFlows::askName(bool forSaving) {
    // Every showing starts from the proposed name.
    auto* names = new Filename(&window_, LibraryKind::Setting, ID_SEND_FILENAME_DIALOG, wxGetTranslation("Filename"),
                               wxDefaultPosition, wxSize(400, 300), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    names->setAskBeforeReplacing(forSaving);
    const bool named = names->ShowModal() == wxID_OK;
    if (named) settingName_ = names->chosenName();
    names->Destroy();
    return named;
}

bool SettingFlows::saveUnderAskedName() {
    if (!askName(true) || !saveCurrentSetting()) return false;
    showLibraryOfSettings();
    return true;
}

void SettingFlows::showLibraryOfSettings() { library_.showLibrary(LibraryKind::Setting); }

FileResult SettingFlows::saveCurrentSetting() {
    const FileResult saved = editor_.saveSetting(settingName_);
    if (!saved)
        wxLogError(_("The setting was not saved: %s"), fromUtf8(saved.error));
    else
        changes_.noteSaved(settingName_);
    return saved;
}

void SettingFlows::sendCurrentSetting() {
    const std::string path = sendFilePath(LibraryKind::Setting, settingName_);
    SendRequest request;
    FileResult ready = editor_.writeSettingImage(path, settingName_);
    if (ready) ready = requestWorkImageSend(settingName_, request);
    if (!ready) {
        wxLogError(_("The setting was not sent: %s"), fromUtf8(ready.error));
        removeWorkImage(request);
        return;
    }
    auto* dialog = new Sendfile(&window_, request);
    dialog->ShowModal();
    dialog->Destroy();
    // The image is only the dialog's work file: it must not pile up unseen in the
    // library folder, sent or not.
    removeWorkImage(request);
}

void SettingFlows::onReceiveButton() {
    auto* dialog = new ReceiveData(&window_, ID_RECEIVE_DATA_DIALOG, wxGetTranslation("Receive data"),
                                   wxDefaultPosition, wxSize(400, 300), ReceiveData::STYLE);
    // The question about unsaved changes comes while the dump is still in the dialog:
    // Cancel keeps both the working setting and the dump.
    dialog->askBeforeLoading([this] { return changes_.settleUnsavedChanges(LosingChanges::LoadReceived); });
    dialog->ShowModal();
    const ReceiveData::Outcome outcome = dialog->outcome();
    dialog->Destroy();
    if (outcome.loadDump) {
        const FileResult loaded = editor_.loadSettingSyx(RECEIVED_COPY);
        if (!loaded)
            wxLogError(_("The received setting was not loaded: %s"), fromUtf8(loaded.error));
        else
            changes_.noteLoaded("");
    }
    if (outcome.copySaved) library_.showLibrary(LibraryKind::Setting);
}
