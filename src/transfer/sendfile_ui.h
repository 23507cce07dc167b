// The "Send File" dialog: sends the files of its request (transfer/sendfile.h) to the
// instrument, setting files to the banks the rows name, or one firmware image block by
// block under the instrument's acknowledgements.
//
// Use: make a request (requestLibrarySend / requestWorkImageSend), create the dialog with
// your window as parent and the request, ShowModal(), destroy it. The mode follows the
// request's kind. The dialog removes no file: a work image is its writer's to remove.
#pragma once

#include <wx/dialog.h>
#include <wx/listctrl.h>

#include <atomic>
#include <memory>

#include "transfer/sendfile.h"
#include "transfer/window_breather_ui.h"

class wxButton;
class wxCheckBox;
class wxGauge;
class wxStaticText;
class wxTextCtrl;

constexpr int ID_SEND_FILE_DIALOG = 10077;
constexpr int ID_SF_LIST = 10153;
constexpr int ID_SF_SEND = 10081;
constexpr int ID_SF_RESULT = 10175;
constexpr int ID_SF_GAUGE = 10080;
constexpr int ID_SF_VERIFY = 10176;
constexpr int ID_SF_SEND_AGAIN = 10178;

class Sendfile : public wxDialog, private tonarix::SendListener {
public:
    static constexpr long STYLE = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMINIMIZE_BOX;

    Sendfile();
    Sendfile(wxWindow* parent, const tonarix::SendRequest& request, wxWindowID id = ID_SEND_FILE_DIALOG,
             const wxString& caption = wxGetTranslation("Send File"), const wxPoint& pos = wxDefaultPosition,
             const wxSize& size = wxSize(400, 300), long style = STYLE);
    ~Sendfile() override;

    bool Create(wxWindow* parent, const tonarix::SendRequest& request, wxWindowID id = ID_SEND_FILE_DIALOG,
                const wxString& caption = wxGetTranslation("Send File"), const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxSize(400, 300), long style = STYLE);
    void CreateControls();
    // One row per file of the request: kind 0 "FileName", "Size   ", "No.  "; kind 1 a single
    // firmware row without number.
    void fillFileList();

    // Close box: stops a running firmware transfer (the dialog stays to show how far it
    // got); otherwise closes.
    void onClose(wxCloseEvent& event);
    // Double click or Enter on a row (kind 0): asks for the row's bank number, 0-10.
    void onItemActivated(wxListEvent& event);
    // "Send": sends every numbered row, or runs the firmware transfer.
    void onSendClicked(wxCommandEvent& event);
    // "&Cancel" / "OK": stops a running firmware transfer, otherwise closes the dialog.
    void onCancel(wxCommandEvent& event);

    // --- For the opener and the tests
    tonarix::FileSender& sender() { return *sender_; }
    bool transferRunning() const { return transferRunning_; }
    wxStaticText* statusText() const { return status_; }
    wxListCtrl* fileList() const { return list_; }
    wxButton* sendButton() const { return send_; }
    wxButton* cancelButton() const { return cancel_; }
    wxTextCtrl* resultField() const { return result_; }
    wxGauge* gauge() const { return gauge_; }
    wxCheckBox* verifyBox() const { return verify_; }
    wxButton* sendAgainButton() const { return sendAgain_; }
    // "Send again" after a verification that failed: the rows whose bank did not hold
    // what went are sent and verified once more.
    void onSendAgain(wxCommandEvent& event);

private:
    // SendListener: progress shown between the steps of a send.
    void fileStarting(int row) override;
    void fileFinished(const tonarix::FileSendResult& result) override;
    void headerSent(int blocksTotal) override;
    void blockSent(int blocksSent, int blocksTotal) override;
    void instrumentSilent(int blocksSent, int blocksTotal) override;
    void idle() override;

    void sendSettingRows();
    // After the setting rows went, with "Verify after sending" ticked: each bank's dump
    // is asked for and compared with what went. The rows that did not verify are kept for
    // "Send again".
    void verifySentRows(const tonarix::SettingSendReport& report);
    void runFirmwareTransfer();
    void setStatus(const wxString& text);
    void sendFinished();

    std::unique_ptr<tonarix::FileSender> sender_;
    std::atomic<bool> stopRequested_{false};
    bool transferRunning_ = false;
    tonarix::WindowBreather breathe_;

    wxStaticText* status_ = nullptr;
    wxListCtrl* list_ = nullptr;
    wxButton* send_ = nullptr;
    wxButton* cancel_ = nullptr;
    wxTextCtrl* result_ = nullptr;
    wxGauge* gauge_ = nullptr;
    wxCheckBox* verify_ = nullptr;
    wxButton* sendAgain_ = nullptr;
    std::vector<int> unverifiedRows_;

    wxDECLARE_DYNAMIC_CLASS(Sendfile);
    wxDECLARE_EVENT_TABLE();
};

// Texts of the dialog.
extern const char* const SENDFILE_READY_TEXT;     // "\"Click the 'Send' button to send file.\"" + 32 spaces
extern const char* const SENDFILE_SETTINGS_TEXT;  // "Sending Template setting, please waitting......."
extern const char* const SENDFILE_FIRMWARE_TEXT;  // "Updatint the device ROM, please waitting......."
extern const char* const SENDFILE_NUMBER_MESSAGE; // the number entry's message
