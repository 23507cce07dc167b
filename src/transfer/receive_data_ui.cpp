#include "transfer/receive_data_ui.h"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "images/images_ui.h"
#include "midi/midi_notifier_ui.h"
#include "model/library_files.h"
#include "transfer/gauge_ui.h"
#include "transfer/window_breather_ui.h"
#include "widgets/gtk_runtime_ui.h"
#include "widgets/tooltips_ui.h"

using namespace tonarix;

namespace {
// The note's height as created; a longer report makes it taller.
constexpr int NOTE_HEIGHT = 65;
}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(ReceiveData, wxDialog);

wxBEGIN_EVENT_TABLE(ReceiveData, wxDialog)
    EVT_BUTTON(ID_RD_RECEIVE, ReceiveData::onReceive)
    EVT_BUTTON(ID_RD_LOAD, ReceiveData::onLoadDump)
    EVT_BUTTON(ID_RD_SAVE, ReceiveData::onSaveDump)
    EVT_BUTTON(wxID_CANCEL, ReceiveData::onExit)
wxEND_EVENT_TABLE()

ReceiveData::ReceiveData() = default;

ReceiveData::ReceiveData(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                         const wxSize& size, long style) {
    Create(parent, id, caption, pos, size, style);
}

bool ReceiveData::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                         const wxSize& size, long style) {
    // A stop request left over from earlier use would end the next wait at once.
    stopRequested = false;
    outcome_ = {};
    // The button handlers Skip() their events; this style keeps those command events from
    // travelling on to the parent window.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    if (!wxDialog::Create(parent, id, caption, pos, size, style, "dialog")) return false;
    CreateControls();
    SetIcon(GetIconResource("tilo-icon.ico"));
    if (GetSizer()) GetSizer()->SetSizeHints(this);
    Centre();
    return true;
}

void ReceiveData::CreateControls() {
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);

    auto* noteBox = new wxStaticBox(this, wxID_ANY, wxGetTranslation("Note"));
    auto* noteSizer = new wxStaticBoxSizer(noteBox, wxVERTICAL);
    top->Add(noteSizer, 0, wxGROW | wxALL, 5);
    note_ = new wxStaticText(noteSizer->GetStaticBox(), wxID_STATIC, wxGetTranslation(RECEIVE_NOTE_TEXT),
                             wxDefaultPosition, wxSize(260, NOTE_HEIGHT), 0);
    noteSizer->Add(note_, 1, wxGROW | wxALL, 5);

    auto* nameBox = new wxStaticBox(this, wxID_ANY, wxGetTranslation("FileName"));
    auto* nameSizer = new wxStaticBoxSizer(nameBox, wxHORIZONTAL);
    top->Add(nameSizer, 0, wxGROW | wxALL, 5);
    name_ = new wxTextCtrl(nameSizer->GetStaticBox(), ID_RD_NAME, wxEmptyString);
    // The name the dump will be kept under stands out from the byte count.
    name_->SetForegroundColour(wxColour(0, 0, 160));
    name_->SetBackgroundColour(wxColour(255, 255, 224));
    nameSizer->Add(name_, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    count_ = new wxTextCtrl(nameSizer->GetStaticBox(), ID_RD_COUNT, "0");
    nameSizer->Add(count_, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    gauge_ = new wxGauge(this, ID_RD_GAUGE, 100, wxDefaultPosition, wxSize(400, 20), wxGA_HORIZONTAL | wxGA_SMOOTH);
    // A screen reader tells how far a bar has come, by its name.
    tonarix::gtkSetAccessibleText(gauge_, wxGetTranslation("Reception"), wxString());
    gauge_->SetValue(0);
    top->Add(gauge_, 0, wxGROW | wxALL, 5);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    top->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    receive_ = new wxButton(this, ID_RD_RECEIVE, wxGetTranslation("Receive"));
    buttons->Add(receive_, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    load_ = new wxButton(this, ID_RD_LOAD, wxGetTranslation("Load"));
    load_->Disable();
    buttons->Add(load_, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    save_ = new wxButton(this, ID_RD_SAVE, wxGetTranslation("Save"));
    save_->Disable();
    buttons->Add(save_, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, wxGetTranslation("Exit")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    tonarix::setToolTips(*this, {
        {ID_RD_RECEIVE, "Wait for a setting dump: send it from the instrument's panel"},
        {ID_RD_LOAD, "Load the received setting into the editor"},
        {ID_RD_SAVE, "Keep the received setting in the library under the file name"},
        {wxID_CANCEL, "Close the dialog; a reception still waiting ends"},
        {ID_RD_NAME, "The name the received setting is kept under in the library"},
        {ID_RD_COUNT, "The bytes received so far"},
    });
    // The two fields share the one "FileName" box: a screen reader names each.
    tonarix::gtkSetAccessibleText(name_, wxGetTranslation("File name"), wxString());
    tonarix::gtkSetAccessibleText(count_, wxGetTranslation("Bytes received"), wxString());
    tonarix::gtkNameWithoutPadding(this);
}

void ReceiveData::setNote(const wxString& text, bool wrap) {
    note_->SetLabelText(text);
    tonarix::gtkNameWithoutPadding(note_);
    // The dialog's own texts break their lines themselves; a report is wrapped to fit.
    if (wrap) note_->Wrap(note_->GetParent()->GetClientSize().x - 20);
    // A report may take more lines than the note's first size holds: grow to show all
    // of it, never shrink what the user made of the window.
    note_->InvalidateBestSize();
    const wxSize first = note_->GetMinSize();
    note_->SetMinSize(wxSize(first.x, std::max(NOTE_HEIGHT, note_->GetBestSize().y)));
    if (wxSizer* sizer = GetSizer()) {
        const wxSize need = sizer->ComputeFittingWindowSize(this);
        const wxSize have = GetSize();
        if (need.x > have.x || need.y > have.y) SetSize(wxSize(std::max(need.x, have.x), std::max(need.y, have.y)));
    }
    Layout();
    note_->Update();
}

void ReceiveData::onReceive(wxCommandEvent& event) {
    event.Skip();
    if (receiving_) return;
    setNote(wxGetTranslation(RECEIVE_WAITING_TEXT));
    receive_->Disable();
    MidiPorts& ports = midiPorts();
    const MidiNoticesOver notices(ports, this);
    const std::optional<int32_t> device = ports.resolveInputDevice();
    if (!device) {
        // "not opened" was shown and Receive stays disabled: the note must not still
        // ask for a name to save under.
        setNote(wxString::FromUTF8(noInputChosenText()), true);
        return;
    }

    load_->Disable();
    save_->Disable();
    count_->ChangeValue("0");
    count_->Update();
    showGauge(*gauge_, 0, 1);  // after the Update() (gauge_ui.h)

    receiving_ = true;
    // Waits without a time limit: the window keeps handling its events, so that Exit can
    // end the wait.
    WindowBreather breathe;
    const DumpResult got = receiveDump(ports, *device, stopRequested, [&breathe] { breathe(); });
    receiving_ = false;
    receive_->Enable();

    if (!got.isDump()) {
        setNote(wxString::FromUTF8(receiveFailureText(got)), true);
        return;
    }
    name_->ChangeValue(wxString::FromUTF8(got.proposedName.c_str()));
    count_->ChangeValue(wxString::Format("%zu", got.count));
    count_->Update();
    load_->Enable();
    save_->Enable();
    // The dump is here whatever became of the history's copy; a history that cannot be
    // kept is said once in a run.
    setNote(got.historyProblem.empty() ? wxGetTranslation(RECEIVE_SUCCESS_TEXT)
                                       : wxGetTranslation(RECEIVE_SUCCESS_TEXT) + "\n" +
                                             wxString::FromUTF8(got.historyProblem));
    // Last: an Update() after it would paint the bar with its old layout (gauge_ui.h).
    showGauge(*gauge_, 1);
}

void ReceiveData::onSaveDump(wxCommandEvent& event) {
    event.Skip();
    outcome_.copySaved = false;
    const std::string name = name_->GetValue().utf8_string();
    if (std::string refusal = checkLibraryName(name, LibraryKind::Setting); !refusal.empty()) {
        wxMessageDialog box(nullptr, wxString::FromUTF8(refusal.c_str()), "Tonarix", wxOK | wxICON_INFORMATION);
        box.ShowModal();
        name_->SetFocus();
        return;
    }
    const FileResult saved = saveReceivedDump(name);
    if (!saved) {
        wxLogError(_("The received setting was not saved: %s"), wxString::FromUTF8(saved.error.c_str()));
        return;
    }
    outcome_.copySaved = true;
    Close();
}

void ReceiveData::onLoadDump(wxCommandEvent& event) {
    event.Skip();
    if (loadGuard_ && !loadGuard_()) return;
    const FileResult handed = handOverReceivedDump();
    outcome_.copySaved = handed.ok;
    if (!handed) {
        outcome_.loadDump = false;
        wxLogError(_("The received setting cannot be loaded: %s"), wxString::FromUTF8(handed.error.c_str()));
        return;
    }
    outcome_.loadDump = true;
    Close();
}

void ReceiveData::onExit(wxCommandEvent& event) {
    // The flag ends a reception that is still polling; Skip() then lets wxDialog's own cancel
    // handling close the window.
    stopRequested = true;
    event.Skip();
}
