/*
 * Sends the files of one request through a FileSender and shows how far it got while the GUI
 * thread is busy sending. Create() makes the sender first, because the controls and the list take
 * their shape from its kind. Send then leads either to the setting rows, with an optional
 * comparison against the instrument's dumps, or to the firmware handshake; the sender reports back
 * through the SendListener methods, which set the status text and the gauge. Events are still
 * handled in the waits through breathe_, so handlers can run in the middle of a send:
 * transferRunning_ turns away a second one, and stopRequested_ carries a Cancel to the waiting
 * code.
 */
#include "transfer/gauge_ui.h"
#include "transfer/sendfile_ui.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/gauge.h>
#include <wx/log.h>
#include <wx/numdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdio>

#include "images/images_ui.h"
#include "midi/midi_notifier_ui.h"
#include "model/regular_file.h"
#include "model/file_kind.h"
#include "model/setting_format.h"
#include "transfer/bank_record.h"
#include "model/translatable.h"
#include "widgets/gtk_runtime_ui.h"
#include "widgets/list_reader_ui.h"
#include "widgets/tooltips_ui.h"

using namespace tonarix;

// These are looked up with wxGetTranslation() where they are shown, and the text itself is the
// key: a changed letter or space no longer finds its translation.
const char* const SENDFILE_READY_TEXT = N_("\"Click the 'Send' button to send file.\"                                ");
const char* const SENDFILE_SETTINGS_TEXT = N_("Sending Template setting, please waitting.......");
const char* const SENDFILE_FIRMWARE_TEXT = N_("Updatint the device ROM, please waitting.......");
const char* const SENDFILE_NUMBER_MESSAGE =
    N_(" Please enter a number!The rang between 1-10!!!\n The number 0 is invalide which meaning the file is not send!");

wxIMPLEMENT_DYNAMIC_CLASS(Sendfile, wxDialog);

// wxID_CANCEL is caught here before wxDialog sees it, so that onCancel() can keep the dialog open;
// Escape arrives by the same way.
wxBEGIN_EVENT_TABLE(Sendfile, wxDialog)
    EVT_CLOSE(Sendfile::onClose)
    EVT_LIST_ITEM_ACTIVATED(ID_SF_LIST, Sendfile::onItemActivated)
    EVT_BUTTON(ID_SF_SEND, Sendfile::onSendClicked)
    EVT_BUTTON(wxID_CANCEL, Sendfile::onCancel)
    EVT_BUTTON(ID_SF_SEND_AGAIN, Sendfile::onSendAgain)
wxEND_EVENT_TABLE()

namespace {
// The conversion stops at the first null byte, and bytes that are not valid UTF-8 give an empty
// string.
wxString fromUtf8(const std::string& s) { return wxString::FromUTF8(s.c_str()); }
}  // namespace

// Two-step creation: sender_ stays null until Create() has run, and nearly everything else here
// dereferences it.
Sendfile::Sendfile() = default;

Sendfile::Sendfile(wxWindow* parent, const SendRequest& request, wxWindowID id, const wxString& caption,
                   const wxPoint& pos, const wxSize& size, long style) {
    Create(parent, request, id, caption, pos, size, style);
}

Sendfile::~Sendfile() = default;

// Returns false when the window itself could not be made; the sender exists by then, but no
// control does.
bool Sendfile::Create(wxWindow* parent, const SendRequest& request, wxWindowID id, const wxString& caption,
                      const wxPoint& pos, const wxSize& size, long style) {
    sender_ = std::make_unique<FileSender>(request);
    // Keeps command events from travelling on to the parent window, which matters here because the
    // handlers Skip() theirs.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    if (!wxDialog::Create(parent, id, caption, pos, size, style, "dialog")) return false;
    CreateControls();
    SetIcon(GetIconResource("tilo-icon.ico"));
    // Fits the window to its contents and makes that its smallest size, so the size passed in
    // gives way to what the controls need.
    if (GetSizer()) GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    fillFileList();
    return true;
}

// Needs sender_: the kind decides which controls are made. verify_ and sendAgain_ exist for
// setting files only and stay null for firmware, hence the null checks before their use.
void Sendfile::CreateControls() {
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    auto* column = new wxBoxSizer(wxVERTICAL);
    top->Add(column, 1, wxGROW | wxALL, 5);

    status_ = new wxStaticText(this, wxID_STATIC, wxGetTranslation(SENDFILE_READY_TEXT));
    column->Add(status_, 0, wxALIGN_LEFT | wxALL, 5);

    list_ = new wxListCtrl(this, ID_SF_LIST, wxDefaultPosition, wxSize(380, 140), wxLC_REPORT);
    column->Add(list_, 1, wxGROW | wxALL, 5);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    column->Add(buttons, 0, wxGROW | wxALL, 0);
    if (sender_->kind() == LibraryKind::Setting) {
        // The setting message has no answer: only the bank's dump tells that it arrived.
        verify_ = new wxCheckBox(this, ID_SF_VERIFY, wxGetTranslation("&Verify after sending"));
        verify_->SetValue(verifyAfterSendingRemembered());
        verify_->SetToolTip(wxGetTranslation("After sending, ask for each bank's dump (send it from the instrument) "
                                             "and compare it with what went"));
        // The choice is stored at the click, not at the send, so it is kept even when the dialog
        // is cancelled.
        verify_->Bind(wxEVT_CHECKBOX, [](wxCommandEvent& e) { rememberVerifyAfterSending(e.IsChecked()); });
        buttons->Add(verify_, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
        sendAgain_ = new wxButton(this, ID_SF_SEND_AGAIN, wxGetTranslation("Send &again"));
        // Shown by verifySentRows() once a bank did not verify.
        sendAgain_->Hide();
        buttons->Add(sendAgain_, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    }
    buttons->AddStretchSpacer();
    send_ = new wxButton(this, ID_SF_SEND, wxGetTranslation("Send"));
    buttons->Add(send_, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    cancel_ = new wxButton(this, wxID_CANCEL, wxGetTranslation("&Cancel"));
    buttons->Add(cancel_, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    // Stays hidden; blockSent() writes into it and resultField() hands it out.
    result_ = new wxTextCtrl(this, ID_SF_RESULT, wxEmptyString);
    result_->Hide();
    column->Add(result_, 0, wxGROW | wxALL, 0);

    gauge_ = new wxGauge(this, ID_SF_GAUGE, 100, wxDefaultPosition, wxSize(400, 20), wxGA_HORIZONTAL | wxGA_SMOOTH);
    // A screen reader tells how far a bar has come, by its name.
    tonarix::gtkSetAccessibleText(gauge_, wxGetTranslation("Progress of the transfer"), wxString());
    gauge_->SetValue(0);
    column->Add(gauge_, 0, wxGROW | wxALL, 5);

    tonarix::setToolTips(*this, {
        {ID_SF_SEND, sender_->kind() == LibraryKind::Setting ? "Send each file with a bank number to that bank"
                                                             : "Update the instrument's firmware with the image"},
        {wxID_CANCEL, "Close the dialog, or stop a firmware update that is running"},
        {ID_SF_SEND_AGAIN, "Send the files once more"},
        {ID_SF_LIST, "Double-click a file or press Enter on it to choose its bank (0: not sent)"},
    });
    tonarix::readListAloud(list_, wxGetTranslation("Files to send"));
    tonarix::gtkSetAccessibleText(result_, wxGetTranslation("Verification"), wxString());
    tonarix::gtkNameWithoutPadding(this);
}

void Sendfile::fillFileList() {
    // ClearAll() drops the columns as well as the rows, so both are built again and the method can
    // be called repeatedly.
    list_->ClearAll();
    if (sender_->kind() == LibraryKind::Firmware) {
        list_->InsertColumn(0, wxGetTranslation("FileName"), wxLIST_FORMAT_LEFT, 280);
        list_->InsertColumn(1, wxGetTranslation("Size   "), wxLIST_FORMAT_LEFT, 100);
    } else {
        // The three widths add up to 356 of the list's 380 pixels; the two firmware columns take
        // all 380.
        list_->InsertColumn(0, wxGetTranslation("FileName"), wxLIST_FORMAT_LEFT, 210);
        list_->InsertColumn(1, wxGetTranslation("Size   "), wxLIST_FORMAT_LEFT, 84);
        list_->InsertColumn(2, wxGetTranslation("No.  "), wxLIST_FORMAT_LEFT, 62);
    }
    // Rows go in by the sender's order, and the list must keep it: onItemActivated() uses the list
    // index as the sender's row.
    for (int row = 0; row < sender_->rowCount(); ++row) {
        const long item = list_->InsertItem(row, fromUtf8(sender_->name(row)));
        list_->SetItem(item, 1, fromUtf8(sender_->size(row)));
        if (sender_->kind() == LibraryKind::Setting) list_->SetItem(item, 2, wxString::Format("%d", sender_->fileNumber(row)));
    }
}

// ---------------------------------------------------------------------------
// Handlers

void Sendfile::onItemActivated(wxListEvent& event) {
    event.Skip();
    // Only setting files go to a bank, and a number must not change while the rows are being sent.
    if (sender_->kind() != LibraryKind::Setting || transferRunning_) return;
    const long row = event.GetIndex();
    if (row < 0 || row >= sender_->rowCount()) return;
    // The entry starts at 1 whatever the row holds now, and accepts 0 to BANK_COUNT.
    wxNumberEntryDialog ask(this, wxGetTranslation(SENDFILE_NUMBER_MESSAGE), wxGetTranslation("Enter a number:"),
                            wxGetTranslation("Song-Numeric"), 1, 0, BANK_COUNT, wxDefaultPosition);
    if (ask.ShowModal() != wxID_OK) return;
    // The list changes only when the sender took the number, and the text is read back from the
    // sender so that both agree.
    if (sender_->setFileNumber(static_cast<int>(row), static_cast<int>(ask.GetValue()))) {
        list_->SetItem(row, 2, wxString::Format("%d", sender_->fileNumber(static_cast<int>(row))));
        tonarix::sayFocusedRow(list_);
    }
}

void Sendfile::onSendClicked(wxCommandEvent& event) {
    event.Skip();
    // A click can be delivered in the middle of a send, since the waits handle events.
    if (transferRunning_) return;
    // One send per dialog: a second one needs a new dialog.
    send_->Disable();
    // The disabled Send had the focus, and a dialog without one takes no key at all:
    // Cancel takes it, so that Escape stops the transfer or closes, and once the send is
    // over Enter presses it ("OK") too.
    cancel_->SetFocus();
    if (sender_->kind() == LibraryKind::Firmware)
        runFirmwareTransfer();
    else
        sendSettingRows();
    // The send is over, so Enter may now press this button. The focus is set once more because
    // events handled meanwhile may have moved it.
    cancel_->SetDefault();
    cancel_->SetFocus();
}

void Sendfile::onCancel(wxCommandEvent& event) {
    if (transferRunning_) {
        // The transfer ends at its next wait, never inside a block; the dialog stays open
        // to show how far it got.
        stopRequested_ = true;
        // Without Skip() wxDialog does not see the click and so does not close the dialog under
        // the running transfer.
        return;
    }
    event.Skip();
}

void Sendfile::onClose(wxCloseEvent& event) {
    // A close that cannot be vetoed goes through even during a transfer.
    if (transferRunning_ && event.CanVeto()) {
        stopRequested_ = true;
        event.Veto();
        return;
    }
    event.Skip();
}

// ---------------------------------------------------------------------------
// Sending

void Sendfile::sendSettingRows() {
    MidiPorts& ports = midiPorts();
    // Made before the output is resolved, so that it is in place for what resolveOutputDevice()
    // reports.
    const MidiNoticesOver notices(ports, this);
    if (!ports.resolveOutputDevice()) {
        // The "not opened" message was shown; the text under the greyed Send must not
        // still invite a send.
        setStatus(fromUtf8(noOutputChosenText()));
        // Send stays greyed and the other button keeps its "Cancel" label; with no transfer
        // running it closes the dialog.
        return;
    }
    setStatus(wxGetTranslation(SENDFILE_SETTINGS_TEXT));
    // Set before the first byte goes out: from here on breathe_ may run the other handlers inside
    // the send.
    transferRunning_ = true;
    list_->Disable();
    // Lives to the end of the function, so it is still there while verifySentRows() runs.
    const MidiPorts::DuringPauses breathing(ports, [this] { breathe_(); });
    const SettingSendReport report = sender_->sendSettingFiles(ports, this);
    transferRunning_ = false;
    list_->Enable();
    for (const FileSendResult& r : report.rows)
        if (r.status == FileSendStatus::Unreadable) wxLogError("%s", fromUtf8(fileNotOpenedText(LibraryKind::Setting, r.name)));
    setStatus(fromUtf8(settingSendSummary(report)));
    // Looked at for each row whatever its status: a problem with the history is a warning beside
    // the send's result and does not alter it.
    for (const FileSendResult& r : report.rows)
        if (!r.historyProblem.empty()) wxLogWarning("%s", fromUtf8(r.historyProblem));
    // Without a sent row there is no dump to wait for. sendFinished() comes after this, because
    // during the verification the button must still read "Cancel": it ends the wait.
    if (verify_ && verify_->GetValue() && report.sentCount() > 0) verifySentRows(report);
    sendFinished();
}

// Takes the sent rows one by one: names the bank in the status text, waits for its dump and
// compares that with the file's image. Each verified row adds one line to the results, which
// replace the send summary at the end.
void Sendfile::verifySentRows(const SettingSendReport& report) {
    MidiPorts& ports = midiPorts();
    const MidiNoticesOver notices(ports, this);
    // Each round starts afresh, so after "Send again" only the rows that failed this time remain.
    unverifiedRows_.clear();
    std::string results;
    // A Cancel clicked during the send before would otherwise end the first wait at once.
    stopRequested_ = false;
    transferRunning_ = true;
    list_->Disable();
    for (const FileSendResult& r : report.rows) {
        if (!r.sent()) continue;
        const int bank = sender_->fileNumber(r.row);
        std::vector<std::uint8_t> bytes;
        // The image to compare comes from reading the file once more. When that fails nothing is
        // judged, and the default verdict goes to the usable() check below.
        const SettingFileVerdict sent = readRegularFile(sender_->path(r.row), FileUse::Setting, bytes)
                                            ? judgeSettingFile(bytes, sender_->path(r.row))
                                            : SettingFileVerdict{};
        if (!sent.usable()) continue;
        setStatus(wxString::Format(wxGetTranslation("Send the dump of bank %d from the instrument now "
                                                    "(Cancel ends the wait)."),
                                   bank));
        // The wait gets the address of the flag, not its value: breathe_ lets a Cancel click
        // through, onCancel() sets the flag, and the wait can see it.
        WaitControl wait{&stopRequested_, [this] { breathe_(); }, VERIFY_WAIT};
        const VerifyResult v = verifyBankOnChosenInput(ports, bank, sent.image, wait, r.historyId);
        std::string line = v.message;
        // A stopped wait and one that ran out both end as NoDump; only the flag tells them apart.
        // The second text speaks of a minute, so it has to change together with VERIFY_WAIT.
        if (v.outcome == VerifyOutcome::NoDump)
            line = wxString::Format(stopRequested_ ? _("Bank %d was not verified: the wait was stopped.")
                                                   : _("Bank %d was not verified: no dump arrived within a minute."),
                                    bank)
                       .utf8_string();
        if (v.outcome == VerifyOutcome::Differs) {
            // Which controls hold something else: their names, as Compare shows them.
            std::string controls;
            for (const AssignmentDifference& d : v.differences) {
                // The label is the part before the first tab: "Knob\tvalue" gives "Knob". Without
                // a tab find() returns npos and the whole string is taken.
                const std::string label = d.first.substr(0, d.first.find('\t'));
                if (controls.find(label + ",") == std::string::npos && controls.find(label + " ") == std::string::npos)
                    controls += (controls.empty() ? "" : ", ") + label;
            }
            line += " (" + controls + ")";
        }
        results += (results.empty() ? "" : "\n") + line;
        // A bank without a dump counts as unverified too, not only one that differs.
        if (v.outcome != VerifyOutcome::Matches) unverifiedRows_.push_back(r.row);
        // Cancel ends the whole round, not just this bank's wait. The row it interrupted has
        // already been kept above.
        if (stopRequested_) break;
    }
    transferRunning_ = false;
    list_->Enable();
    // With no line to show, the send summary stays.
    if (!results.empty()) setStatus(fromUtf8(results));
    if (sendAgain_) {
        sendAgain_->Show(!unverifiedRows_.empty());
        // A hidden button takes no room in the sizer, so showing or hiding it needs a new layout.
        Layout();
    }
}

void Sendfile::onSendAgain(wxCommandEvent& event) {
    event.Skip();
    if (transferRunning_ || unverifiedRows_.empty()) return;
    MidiPorts& ports = midiPorts();
    const MidiNoticesOver notices(ports, this);
    SettingSendReport report;
    transferRunning_ = true;
    // Sends just the kept rows, each by its own call, and gathers the results in a report of the
    // same form, so that summary and verification work as after the first send.
    for (int row : unverifiedRows_) report.rows.push_back(sender_->sendSettingFile(ports, row));
    transferRunning_ = false;
    setStatus(fromUtf8(settingSendSummary(report)));
    // This round fills unverifiedRows_ anew, and the button goes once every bank matches. With the
    // box unticked the list and the button stay as they are.
    if (verify_ && verify_->GetValue() && report.sentCount() > 0) verifySentRows(report);
}

void Sendfile::runFirmwareTransfer() {
    setStatus(wxGetTranslation(SENDFILE_FIRMWARE_TEXT));
    stopRequested_ = false;
    transferRunning_ = true;
    const MidiNoticesOver notices(midiPorts(), this);
    // The pause after each block (a third of a second) answers the window as the waits do.
    const MidiPorts::DuringPauses breathing(midiPorts(), [this] { breathe_(); });
    const HandshakeResult r = sender_->runHandshakeTransfer(midiPorts(), stopRequested_, this);
    transferRunning_ = false;
    // Success alone turns the button into "OK". After any other outcome it keeps its label, and
    // the gauge stays where the transfer ended.
    if (r.completed()) {
        setStatus(fromUtf8(fileSentText(sender_->name(0))));
        sendFinished();
        showGauge(*gauge_, gauge_->GetRange());
        return;
    }
    // The name is asked for only when there is a row; an empty request gives an empty name.
    if (r.outcome == HandshakeOutcome::FileProblem && r.fileProblem == FileSendStatus::Unreadable)
        wxLogError("%s", fromUtf8(fileNotOpenedText(LibraryKind::Firmware, sender_->rowCount() ? sender_->name(0) : "")));
    setStatus(fromUtf8(firmwareStatusText(r)));
}

void Sendfile::sendFinished() {
    // Only the label changes: the id stays wxID_CANCEL, so onCancel() still closes the dialog, and
    // the return code does not tell whether the send succeeded.
    cancel_->SetLabel(wxGetTranslation("OK"));
    // Nothing runs any more that it could stop.
    cancel_->SetToolTip(wxGetTranslation("Close the dialog"));
    Refresh();
    // Paints at once instead of at the next pass of the event loop.
    Update();
}

void Sendfile::setStatus(const wxString& text) {
    // blockSent() sets the same text after each block; returning here spares a new layout and
    // repaint each time.
    if (status_->GetLabelText() == text) return;
    // SetLabelText() shows an ampersand as it is, so a file named "A&B" keeps it instead of having
    // it taken as a mnemonic mark.
    status_->SetLabelText(text);
    tonarix::gtkNameWithoutPadding(status_);
    // A report of several failed files takes several lines: grow to show it, never shrink
    // below what the user made of the window.
    if (wxSizer* sizer = GetSizer()) {
        const wxSize need = sizer->ComputeFittingWindowSize(this);
        const wxSize have = GetSize();
        // Each direction grows on its own: a 500 x 300 window whose contents need 420 x 360
        // becomes 500 x 360.
        if (need.x > have.x || need.y > have.y) SetSize(wxSize(std::max(need.x, have.x), std::max(need.y, have.y)));
    }
    Layout();
    // The GUI thread goes back to sending after this, so the text is painted now.
    status_->Update();
}

// ---------------------------------------------------------------------------
// Progress

// The gauge is set after the texts: their Update() would paint it with its old layout
// (gauge_ui.h).
void Sendfile::fileStarting(int) { showGauge(*gauge_, 0, 1); }

// fileStarting() gave the gauge a range of 1, so 1 fills it; for a file that was not sent it stays
// empty.
void Sendfile::fileFinished(const FileSendResult& result) {
    if (result.sent()) {
        setStatus(fromUtf8(fileSentText(result.name)));
        showGauge(*gauge_, 1);
    } else {
        setStatus(wxString::Format(_("The file %s was not sent: %s"), fromUtf8(result.name), fromUtf8(result.reason)));
    }
}

// The range becomes the number of blocks, so blockSent() can pass its count unscaled: block 10 of
// 40 shows a quarter.
void Sendfile::headerSent(int blocksTotal) { showGauge(*gauge_, 0, blocksTotal); }

void Sendfile::blockSent(int blocksSent, int) {
    result_->SetValue(_("Send ok"));
    // Puts the normal text back after instrumentSilent() had replaced it.
    setStatus(wxGetTranslation(SENDFILE_FIRMWARE_TEXT));
    showGauge(*gauge_, blocksSent);
}

// Changes the text alone: the gauge keeps the last block, and the next blockSent() restores the
// usual message.
void Sendfile::instrumentSilent(int blocksSent, int blocksTotal) {
    setStatus(wxString::Format(_("The device does not answer (block %d of %d sent); still waiting. "
                                 "Click Cancel to stop."),
                               blocksSent, blocksTotal));
}

void Sendfile::idle() {
    // Repaints and the Cancel button are handled while the transfer waits.
    breathe_();
}
