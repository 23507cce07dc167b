/*
 * Shows the instrument's banks as a list and runs the actions on them: load, compare, send,
 * export, verify, pick an older entry, and collect dumps. rows_ holds the entry each list row
 * stands for, and the actions that need its setting fetch the message through selectedMessage
 * first. Sending, verifying and receiving rebuild rows_ with fillRows, so that the list follows
 * the history. While the window waits for the instrument, waiting_ locks every button but Stop,
 * and stop_ carries the request to end into the running wait.
 */
#include "app/banks_window_ui.h"

#include <wx/button.h>
#include <wx/choicdlg.h>
#include <wx/filedlg.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <filesystem>

#include "app/library_exchange_ui.h"
#include "app/library_view.h"
#include "app/unsaved_changes.h"
#include "midi/midi_notifier_ui.h"
#include "model/atomic_file.h"
#include "model/regular_file.h"
#include "model/setting_editor.h"
#include "model/file_kind.h"
#include "model/setting_format.h"
#include "model/setting_listing.h"
#include "transfer/bank_record.h"
#include "transfer/receive_data.h"
#include "transfer/sendfile.h"
#include "transfer/window_breather_ui.h"
#include "model/translatable.h"
#include "widgets/list_reader_ui.h"

using namespace tonarix;

namespace {

// The model's strings are UTF-8, so the encoding is named here and does not depend on the locale.
wxString fromUtf8(const std::string& s) { return wxString::FromUTF8(s.c_str()); }

// A translated message with its values put in; the status line and the boxes take UTF-8.
template <typename... Values>
std::string said(const wxString& format, Values... values) {
    return wxString::Format(format, values...).utf8_string();
}

// Starting above wxID_HIGHEST keeps these ids clear of the stock ones, such as wxID_CLOSE, which
// the dialog uses too.
enum {
    ID_BANKS_LIST = wxID_HIGHEST + 300,
    ID_BANKS_LOAD,
    ID_BANKS_COMPARE,
    ID_BANKS_SEND,
    ID_BANKS_EXPORT,
    ID_BANKS_VERIFY,
    ID_BANKS_HISTORY,
    ID_BANKS_RECEIVE_ALL,
    ID_BANKS_STOP,
};

// Blocks until the box is closed. As it returns void, a void method can report and leave at once
// with "return tell(...)".
void tell(wxWindow* parent, const std::string& text, long icon = wxICON_INFORMATION) {
    wxMessageDialog box(parent, fromUtf8(text), "Tonarix", wxOK | icon);
    box.ShowModal();
}

// The setting a message file carries, as Load judges it.
bool settingOf(const std::vector<std::uint8_t>& message, DeviceSetting& out) {
    const SettingFileVerdict v = judgeSettingFile(message);
    if (!v.usable()) return false;
    applySettingImage(out, v.image);
    return true;
}

}  // namespace

// Controls come first, then the handlers, then the rows, because the list's size is measured from
// its columns and first row, and selectRow reaches every button through updateButtons.
BanksWindow::BanksWindow(wxWindow* parent, SettingEditor& editor, ChangeNotes& changes, LibraryView& library)
    : wxDialog(parent, wxID_ANY, wxGetTranslation(BANKS_TITLE), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      editor_(editor),
      changes_(changes),
      library_(library) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    list_ = new wxListCtrl(this, ID_BANKS_LIST, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL);
    list_->SetName(wxGetTranslation("Banks of the instrument"));
    // The name has to be set before this call, which passes on what GetName returns.
    tonarix::readListAloud(list_, list_->GetName());
    const char* columns[] = {N_("Bank"), N_("Last known"), N_("When"), N_("Verified")};
    for (int c = 0; c < 4; ++c) list_->InsertColumn(c, wxGetTranslation(columns[c]));
    top->Add(list_, 1, wxGROW | wxALL, 8);

    status_ = new wxStaticText(this, wxID_ANY, wxEmptyString);
    top->Add(status_, 0, wxGROW | wxLEFT | wxRIGHT, 8);

    // Zero rows lets the grid grow downwards: eight buttons, four to a row, make two rows.
    auto* buttons = new wxGridSizer(0, 4, 4, 4);
    auto add = [&](int id, const char* label, const char* tip) {
        // The labels hold an ellipsis: UTF-8, whatever the locale.
        auto* b = new wxButton(this, id, wxGetTranslation(wxString::FromUTF8(label)));
        b->SetToolTip(wxGetTranslation(wxString::FromUTF8(tip)));
        buttons->Add(b, 0, wxGROW);
        return b;
    };
    // These buttons need a known entry in the selected row, and updateButtons switches them
    // together. Verify joins them below, but is also kept in verify_.
    entryButtons_ = {
        add(ID_BANKS_LOAD, N_("&Load"), N_("Load the bank's setting into the editor (asks first when there are unsaved changes)")),
        add(ID_BANKS_COMPARE, N_("&Compare"), N_("List the assignments in which the bank's setting and the working setting differ")),
        add(ID_BANKS_SEND, N_("&Send again"), N_("Send the bank's setting to the bank once more")),
        add(ID_BANKS_EXPORT, N_("&Export…"), N_("Write the bank's setting as a .syx file where you choose")),
        add(ID_BANKS_HISTORY, N_("&History…"), N_("Choose an older entry of the bank's history")),
    };
    verify_ = add(ID_BANKS_VERIFY, N_("&Verify now"),
                  N_("Ask the instrument for the bank's dump and compare it with what Tonarix last knows of the bank"));
    entryButtons_.push_back(verify_);
    receiveAll_ = add(ID_BANKS_RECEIVE_ALL, N_("&Receive all"),
                      N_("Receive the dumps of every bank (send them from the instrument) into the library"));
    stopButton_ = add(ID_BANKS_STOP, N_("S&top"), N_("End the wait for the instrument"));
    top->Add(buttons, 0, wxGROW | wxALL, 8);
    close_ = new wxButton(this, wxID_CLOSE, wxGetTranslation("&Close"));
    close_->SetToolTip(wxGetTranslation("Close the Banks window"));
    top->Add(close_, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    // Escape acts as the Close button and so takes the same way through onClose.
    SetEscapeId(wxID_CLOSE);
    SetSizer(top);

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { loadSelected(); }, ID_BANKS_LOAD);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { compareSelected(); }, ID_BANKS_COMPARE);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { sendSelectedAgain(); }, ID_BANKS_SEND);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { exportSelected(); }, ID_BANKS_EXPORT);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { verifySelected(); }, ID_BANKS_VERIFY);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { chooseFromHistory(); }, ID_BANKS_HISTORY);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { receiveAll(); }, ID_BANKS_RECEIVE_ALL);
    // The click arrives while verifySelected or receiveAll is still running, so it only raises the
    // flag that they watch through WaitControl and leaves them to finish by themselves.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { stop_ = true; }, ID_BANKS_STOP);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Close(); }, wxID_CLOSE);
    Bind(wxEVT_CLOSE_WINDOW, &BanksWindow::onClose, this);
    Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { updateButtons(); }, ID_BANKS_LIST);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { loadSelected(); }, ID_BANKS_LIST);

    fillRows();
    for (int c = 0; c < 4; ++c) list_->SetColumnWidth(c, wxLIST_AUTOSIZE_USEHEADER);
    // Room for every row and the header without a scroll bar, at the desktop's font.
    wxRect row;
    // Row 0 is measured if the list can already give its rectangle; otherwise the character height
    // plus 10 pixels stands in.
    const int rowHeight = list_->GetItemRect(0, row) && row.height > 0 ? row.height : list_->GetCharHeight() + 10;
    int width = 0;
    for (int c = 0; c < 4; ++c) width += list_->GetColumnWidth(c);
    // The extra row is the header, and half a row and 8 pixels are slack: rows of 24 pixels give
    // 24 * 11 + 12 + 8 = 284.
    list_->SetMinSize(wxSize(width + 8, rowHeight * (BANKS_SHOWN + 1) + rowHeight / 2 + 8));
    // Fits the dialog to its contents and makes that its smallest size, so it must follow the
    // list's SetMinSize.
    top->SetSizeHints(this);
    selectRow(0);
    setStatus("");
}

// Reads the newest entry of each bank again, which drops the selection and any older entry picked
// in chooseFromHistory. sendSelectedAgain and verifySelected therefore select their row again by
// its bank number.
void BanksWindow::fillRows() {
    rows_ = bankRows(userBankHistory());
    list_->DeleteAllItems();
    for (int r = 0; r < BANKS_SHOWN; ++r) {
        list_->InsertItem(r, wxString::Format("%d", r + 1));
        showRow(r);
    }
}

// Column 0 is the bank number, which fillRows writes once; only the columns that depend on the
// entry are set here, so the row can be shown again after another entry is picked.
void BanksWindow::showRow(int r) {
    const BankRow& row = rows_[static_cast<std::size_t>(r)];
    list_->SetItem(r, 1, fromUtf8(row.what));
    list_->SetItem(r, 2, fromUtf8(row.when));
    list_->SetItem(r, 3, fromUtf8(row.verified));
    tonarix::sayFocusedRow(list_);
}

// Gives -1 when no row is selected. The list allows a single selection, so the first hit is the
// only one, and the row is the bank number less 1.
int BanksWindow::selectedRow() const {
    return static_cast<int>(list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}

void BanksWindow::selectRow(int row) {
    list_->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    updateButtons();
}

// Works out the state of the controls from the selection and waiting_, so it must be called after
// either changes. During a wait the list is disabled too, which keeps the selection in place, and
// no second transfer can be started from the buttons.
void BanksWindow::updateButtons() {
    const int r = selectedRow();
    const bool known = r >= 0 && !rows_[static_cast<std::size_t>(r)].entry.id.empty();
    for (wxButton* b : entryButtons_) b->Enable(known && !waiting_);
    // The history of a bank can hold older entries even when the newest is chosen.
    receiveAll_->Enable(!waiting_);
    stopButton_->Enable(waiting_);
    close_->Enable(!waiting_);
    list_->Enable(!waiting_);
}

void BanksWindow::setStatus(const std::string& text) {
    status_->SetLabel(fromUtf8(text));
    // Wrap puts line breaks into the label, so it is needed after each SetLabel. The 16 pixels are
    // the two side margins of 8: a client width of 500 wraps at 484, and a very narrow window at
    // 200. Layout then makes room for the new number of lines.
    status_->Wrap(std::max(200, GetClientSize().x - 16));
    Layout();
}

// First step of the actions that need an entry's setting: fills message with the bytes the history
// holds for the selected row. On false the user has already been told why, so callers just return.
bool BanksWindow::selectedMessage(std::vector<std::uint8_t>& message) {
    const int r = selectedRow();
    // The buttons are off for an unknown bank, but activating its row in the list still leads to
    // loadSelected, so the check is needed here as well. Testing r first keeps -1 from being used
    // as an index.
    if (r < 0 || rows_[static_cast<std::size_t>(r)].entry.id.empty()) {
        setStatus(said(_("Nothing is known of this bank yet: send a setting to it or receive its dump.")));
        return false;
    }
    std::string problem;
    message = userBankHistory().messageOf(rows_[static_cast<std::size_t>(r)].entry.id, &problem);
    if (message.empty()) {
        tell(this, said(_("The history's copy of bank %d cannot be read: %s."), r + 1, fromUtf8(problem)), wxICON_ERROR);
        return false;
    }
    return true;
}

// The message read here only proves that the history's copy can be read, before the user is asked
// about unsaved changes; the editor then loads the same entry by its path.
void BanksWindow::loadSelected() {
    std::vector<std::uint8_t> message;
    if (!selectedMessage(message)) return;
    const BankRow& row = rows_[static_cast<std::size_t>(selectedRow())];
    if (!changes_.settleUnsavedChanges(LosingChanges::Load)) return;
    const FileResult r = editor_.loadSettingFile(entryPath(userBankHistory(), row.entry));
    if (!r) return tell(this, r.error, wxICON_ERROR);
    // Reached only after a successful load, so a failed one does not change the name the setting
    // is shown under.
    changes_.noteLoaded(entrySettingName(row.entry));
    setStatus(said(_("Bank %d is loaded into the editor."), row.bank));
}

void BanksWindow::compareSelected() {
    std::vector<std::uint8_t> message;
    if (!selectedMessage(message)) return;
    DeviceSetting bank{}, working{};
    if (!settingOf(message, bank)) return tell(this, said(_("The history's copy of the bank is no setting.")), wxICON_ERROR);
    // The working setting goes through an image just as the bank's does, so compareSettings gets
    // two settings built the same way.
    applySettingImage(working, editor_.storeForWrite());
    showSettingComparison(*this, said(_("Bank %d and the working setting"), selectedRow() + 1),
                          compareSettings(bank, working));
}

void BanksWindow::sendSelectedAgain() {
    std::vector<std::uint8_t> message;
    if (!selectedMessage(message)) return;
    // A copy, because fillRows replaces rows_ further down while the bank number is still needed.
    const BankRow row = rows_[static_cast<std::size_t>(selectedRow())];
    MidiPorts& ports = midiPorts();
    // Needs a name to last until the method returns; an unnamed object would be gone at the end of
    // this line.
    const MidiNoticesOver notices(ports, this);
    FileSender sender = FileSender::forPaths(LibraryKind::Setting, {entryPath(userBankHistory(), row.entry)});
    // Index 0 is the only file in this sender; it goes to the bank of the selected row.
    sender.setFileNumber(0, row.bank);
    const FileSendResult r = sender.sendSettingFile(ports, 0);
    // The history names the file the setting came from, not the history's copy.
    if (r.sent()) {
        // Recorded before fillRows, so that the rebuilt list can show it. An entry without a file
        // name is noted as "bank3" for bank 3.
        HistoryNote again = recordSentSetting(row.bank, message, ports.chosenOutputName(),
                                              row.entry.file.empty() ? "bank" + std::to_string(row.bank) : row.entry.file);
        (void)again;
    }
    fillRows();
    selectRow(row.bank - 1);
    setStatus(r.sent() ? said(_("The setting was sent to bank %d again."), row.bank)
                       : said(_("The setting was not sent: %s"), fromUtf8(r.reason)));
}

void BanksWindow::exportSelected() {
    std::vector<std::uint8_t> message;
    if (!selectedMessage(message)) return;
    const int bank = selectedRow() + 1;
    wxFileDialog save(this, wxGetTranslation("Export the bank's setting"), wxEmptyString,
                      wxString::Format("bank%d.syx", bank), "SysEx (*.syx)|*.syx", wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (save.ShowModal() != wxID_OK) return;
    // The history's bytes are written unchanged. The dialog's overwrite prompt has already asked
    // about an existing file.
    const FileResult r = writeFileAtomically(save.GetPath().utf8_string(), message);
    if (!r) return tell(this, r.error, wxICON_ERROR);
    setStatus(said(_("Bank %d was exported to %s."), bank, fromUtf8(displayPath(save.GetPath().utf8_string()))));
}

void BanksWindow::verifySelected() {
    std::vector<std::uint8_t> message;
    if (!selectedMessage(message)) return;
    const BankRow row = rows_[static_cast<std::size_t>(selectedRow())];
    // Judged before the wait, so that nobody sends a dump that could not be compared with
    // anything.
    const SettingFileVerdict sent = judgeSettingFile(message);
    if (!sent.usable()) return tell(this, said(_("The history's copy of the bank is no setting.")), wxICON_ERROR);
    const MidiNoticesOver notices(midiPorts(), this);
    // stop_ may still be set from an earlier wait and would end this one at once. waiting_ must be
    // set before updateButtons, or Stop would stay disabled.
    stop_ = false;
    waiting_ = true;
    updateButtons();
    setStatus(wxString::Format(wxGetTranslation(BANKS_WAITING_TEXT), row.bank).utf8_string());
    WindowBreather breathe;
    // Holds the address of stop_ and a reference to breathe, so both must live until the
    // verification returns.
    WaitControl wait{&stop_, [&breathe] { breathe(); }, VERIFY_WAIT};
    const VerifyResult v = verifyBankOnChosenInput(midiPorts(), row.bank, sent.image, wait,
                                                   row.entry.direction == HistoryDirection::Sent ? row.entry.id : "");
    // Must be cleared before selectRow, whose updateButtons would otherwise leave the window
    // locked.
    waiting_ = false;
    fillRows();
    selectRow(row.bank - 1);
    std::string text = v.message;
    // NoDump stands for a stopped wait as well as one that ran out, so stop_ picks the text. Other
    // outcomes keep the message that came with the result.
    if (v.outcome == VerifyOutcome::NoDump)
        text = stop_ ? said(_("The wait was stopped: bank %d was not verified."), row.bank)
                     : said(_("No dump of bank %d arrived within a minute: it was not verified."), row.bank);
    setStatus(text);
    if (v.outcome == VerifyOutcome::Differs) {
        DeviceSetting came{};
        settingOf(v.dump, came);
        DeviceSetting went{};
        applySettingImage(went, sent.image);
        // The settings are passed in the order of the title: what went to the bank, then what it
        // holds.
        showSettingComparison(*this, said(_("What went to bank %d and what it holds"), row.bank),
                              compareSettings(went, came));
    }
}

void BanksWindow::chooseFromHistory() {
    const int r = selectedRow();
    if (r < 0) return;
    const std::vector<HistoryEntry> entries = entriesOfBank(userBankHistory(), r + 1);
    if (entries.empty()) return setStatus(said(_("The history holds nothing of bank %d."), r + 1));
    wxArrayString lines;
    // Marks the entry the row stands for now, perhaps an older one picked before; position 0, the
    // newest, serves if its id is not found.
    int current = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        lines.Add(fromUtf8(historyLine(entries[i])));
        if (entries[i].id == rows_[static_cast<std::size_t>(r)].entry.id) current = static_cast<int>(i);
    }
    wxSingleChoiceDialog ask(this, wxString::Format(wxGetTranslation("The history of bank %d, newest first:"), r + 1),
                             wxGetTranslation(BANKS_TITLE), lines);
    ask.SetSelection(current);
    if (ask.ShowModal() != wxID_OK) return;
    // The lines were added in the order of entries, so the dialog's position is also the index
    // here. Only this row of rows_ changes, not the history: later actions use the picked entry
    // until fillRows brings the newest back.
    rows_[static_cast<std::size_t>(r)] = bankRowFor(r + 1, entries[static_cast<std::size_t>(ask.GetSelection())]);
    showRow(r);
    updateButtons();
}

void BanksWindow::receiveAll() {
    MidiPorts& ports = midiPorts();
    const MidiNoticesOver notices(ports, this);
    const std::optional<std::int32_t> device = ports.resolveInputDevice();
    if (!device) return;  // the "not opened" message was shown
    MidiInput input = ports.openDumpInput(*device);
    if (!input)
        return tell(this, said(_("The MIDI input could not be opened (%s)."), fromUtf8(describeMidiError(input.openError()))), wxICON_ERROR);

    // The dumps wait in a folder of their own until the end, then go into the library as
    // Import takes files: a bank file already there is asked about.
    char pattern[] = "/tmp/tonarix-banks-XXXXXX";
    // mkdtemp writes the final name over the X characters, so pattern must be a writable array and
    // not a pointer to a literal. It returns null on failure.
    const char* made = mkdtemp(pattern);
    if (!made) return tell(this, said(_("There is no temporary folder for the dumps.")), wxICON_ERROR);
    const std::string folder = made;
    std::vector<std::string> received;

    stop_ = false;
    waiting_ = true;
    updateButtons();
    BankCollection banks;
    WindowBreather breathe;
    std::string ended;
    setStatus(said(_("Send the dumps of the banks from the instrument now, in any order (Stop ends the wait).")));
    // Each turn waits for a single dump, and the loop ends when every bank is there, Stop is
    // pressed or the input fails. Unlike verifySelected, it hands no VERIFY_WAIT to the wait.
    while (!banks.complete() && !stop_) {
        const DumpReception d = receiveSettingDump(ports, input, WaitControl{&stop_, [&breathe] { breathe(); }, {}});
        if (d.got.outcome == ReceiveOutcome::Stopped) break;
        if (d.got.outcome == ReceiveOutcome::InputLost || d.got.outcome == ReceiveOutcome::NoInput) {
            ended = said(_("The MIDI input stopped working. "));
            break;
        }
        // Anything else that came in is passed over, and the wait goes on.
        if (!d.isSettingDump()) continue;
        // Comes before the check of the bank byte, so a dump is handed to the history even if its
        // byte names no bank and it is left out of the collection.
        const HistoryNote note = recordReceivedDump(d.message, ports.chosenInputName());
        if (!note.problem.empty()) tell(this, note.problem, wxICON_WARNING);
        // The dump counts banks from 0: a byte of 3 means bank 4 and the file bank4.syx.
        const std::uint8_t bankByte = d.message[SETTING_BANK_OFFSET];
        if (!isBankByte(bankByte)) continue;
        const int bank = bankByte + 1;
        const std::string path = folder + "/bank" + std::to_string(bank) + ".syx";
        // A bank sent twice uses the same path, so its later dump replaces the earlier one;
        // arrived decides whether the path is added to the list.
        if (banks.arrived(bank)) received.push_back(path);
        writeFileAtomically(path, d.message);
        fillRows();
        setStatus(banks.complete() ? said(_("%d of 10 banks received."), banks.count())
                                   : said(_("%d of 10 banks received; missing %s. Stop ends the wait."), banks.count(), fromUtf8(banks.missingText())));
    }
    input.close();
    waiting_ = false;
    updateButtons();
    // Must run before the folder is removed, since the paths point into it. It also runs after
    // Stop or a lost input, so the dumps that did arrive still reach the import.
    if (!received.empty()) LibraryExchange(*this, library_, editor_).importFiles(received);
    std::error_code ec;
    // With ec, a failed removal does not throw out of the button's handler.
    std::filesystem::remove_all(folder, ec);
    // ended is empty unless the input failed, and then stands before the count. The library is
    // named only if at least one bank arrived.
    setStatus(ended + (banks.complete() ? said(_("All ten banks were received into the library."))
                       : banks.count() ? said(_("%d of 10 banks received into the library; missing %s."), banks.count(),
                                              fromUtf8(banks.missingText()))
                                       : said(_("%d of 10 banks received; missing %s."), banks.count(), fromUtf8(banks.missingText()))));
}

void BanksWindow::onClose(wxCloseEvent& event) {
    // While waiting_ is set, verifySelected or receiveAll is still running and uses this window's
    // members, so the close is refused and only the wait is told to end.
    if (waiting_ && event.CanVeto()) {
        // The wait ends first; the window closes when the user closes it again.
        stop_ = true;
        event.Veto();
        return;
    }
    // EndModal is allowed only for a dialog run by ShowModal; one opened with Show has to be
    // destroyed here, since wxDialog does not delete itself when closed.
    if (IsModal()) EndModal(wxID_CLOSE);
    else Destroy();
}
