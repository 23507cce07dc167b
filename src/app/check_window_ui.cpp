/*
 * Brings the setting checker's findings to the screen as warning signs over the control pictures,
 * a list window that stays open beside the editor, and a question before Send. refresh() runs the
 * check and stores the findings with the layer shown; signs, tooltips, list and question all work
 * from that stored copy, so it must run after the setting or the layer changes. Control flows back
 * through the CheckHost callbacks: a click on a sign opens the list at its control, and choosing a
 * finding there makes the host show the control.
 */
#include "app/check_window_ui.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/datetime.h>
#include <wx/dcclient.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "app/ids.h"
#include "app/sheet_export_ui.h"
#include "midi/remembered_ports.h"
#include "model/controls.h"
#include "widgets/gtk_runtime_ui.h"
#include "widgets/tooltips_ui.h"
#include "model/message_text.h"
#include "model/translatable.h"

using namespace tonarix;

namespace {

// The model's texts are UTF-8; a plain conversion from char* would go by the current locale
// instead. Text that is not valid UTF-8 comes out empty.
wxString fromUtf8(const std::string& s) { return wxString::FromUTF8(s.c_str()); }

}  // namespace

// The sign on a control with something to check: a warning triangle with "!", so that it
// does not rest on its colour alone; the findings are its tooltip (and, through it, what a
// screen reader says of it). A click opens the Check window at the control.
class CheckSign : public wxWindow {
public:
    CheckSign(wxWindow* parent, int control, std::function<void(int)> clicked)
        : wxWindow(parent, wxID_ANY, wxDefaultPosition, parent->FromDIP(wxSize(15, 14)), wxBORDER_NONE),
          control_(control), clicked_(std::move(clicked)) {
        SetName(wxString::Format("check-sign-%s", controlInfo(control).label));
        // Tells the toolkit that onPaint() covers the whole area itself, so the background is not
        // erased separately before it.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, &CheckSign::onPaint, this);
        Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) { clicked_(control_); });
        SetCursor(wxCursor(wxCURSOR_HAND));
        // Tab passes it by (its findings are in the value field's tooltip too): a screen
        // reader must not offer it as a stop either.
        SetCanFocus(false);
        // A screen reader says "K4: to check", then the findings (the tooltip).
        // TRANSLATORS: read by a screen reader for the warning sign of a control: "K4: to check".
        gtkSetAccessibleText(this, wxString::Format(_("%s: to check"), wxString::FromUTF8(controlInfo(control).label)),
                             wxString());
        // Starts hidden; refresh() shows it once the tooltip is set.
        Hide();
    }
    bool AcceptsFocus() const override { return false; }

private:
    void onPaint(wxPaintEvent&) {
        wxPaintDC dc(this);
        const wxSize s = GetClientSize();
        // The window is a rectangle, so the area outside the triangle takes the parent's colour to
        // look like part of the page.
        dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
        dc.Clear();
        // Top middle, bottom right, bottom left: a 15 by 14 area gives (7,0), (14,13) and (0,13).
        // The last pixel is at size minus one, hence the subtractions.
        const wxPoint corners[3] = {{s.x / 2, 0}, {s.x - 1, s.y - 1}, {0, s.y - 1}};
        dc.SetPen(wxPen(wxColour(0, 0, 0)));
        dc.SetBrush(wxBrush(wxColour(0xA0, 0x00, 0x00)));
        dc.DrawPolygon(3, corners);
        wxFont font = GetFont();
        font.SetWeight(wxFONTWEIGHT_BOLD);
        // Width 0 lets the toolkit choose the width that suits the height; a 14 pixel sign gets a
        // 10 pixel font.
        font.SetPixelSize(wxSize(0, s.y - 4));
        dc.SetFont(font);
        dc.SetTextForeground(*wxWHITE);
        const wxSize t = dc.GetTextExtent("!");
        // Centred across but set on the bottom edge, where the triangle is wide enough to hold the
        // mark.
        dc.DrawText("!", (s.x - t.x) / 2, s.y - t.y);
    }

    int control_;
    std::function<void(int)> clicked_;
};

// ---------------------------------------------------------------------------

SettingCheckUi::SettingCheckUi(wxWindow& window, std::function<wxStaticBitmap*(int pictureIndex)> picture,
                               CheckHost host)
    : window_(window), host_(std::move(host)), picture_(std::move(picture)),
      acknowledged_(configFilePath(CHECK_ACKNOWLEDGEMENTS_FILE_NAME)) {
    // Button events travel up from the command row to the window, so binding there by id works
    // without having the buttons themselves.
    window_.Bind(wxEVT_BUTTON, &SettingCheckUi::onCheckClick, this, ID_CHECK);
    window_.Bind(wxEVT_BUTTON, &SettingCheckUi::onExportSheetClick, this, ID_EXPORT_SHEET);
    setToolTips(window_, {
                             {ID_CHECK, N_("List what in this setting may trip you up on stage")},
                             {ID_EXPORT_SHEET, N_("Make a sheet of the setting to print or keep on a tablet")},
                         });
}

void SettingCheckUi::onPictureSized(wxSizeEvent& event) {
    // Without Skip() the picture's own handling of the size event would not run.
    event.Skip();
    placeSigns();
}

void SettingCheckUi::onCheckClick(wxCommandEvent& WXUNUSED(event)) { openCheckWindow(); }
void SettingCheckUi::onExportSheetClick(wxCommandEvent& WXUNUSED(event)) { exportSheet(); }

void SettingCheckUi::placeSigns() {
    for (int c = 0; c < CONTROL_COUNT; ++c) placeSign(c);
}

void SettingCheckUi::placeSign(int control) {
    CheckSign* sign = signs_[static_cast<std::size_t>(control)];
    wxStaticBitmap* picture = pictures_[static_cast<std::size_t>(control)];
    // A control that has had nothing to check so far has no sign, and there is nothing to place.
    if (!sign || !picture) return;
    // The rectangle is in the coordinates of the picture's parent, which is the sign's parent as
    // well. With a 15 by 14 sign, a picture whose right edge is at 139 and top at 50 puts the sign
    // at 139 - 7 = 132 and 50 - 4 = 46, so it overhangs the corner. The lower limit of 0 keeps it
    // from being cut off at the top of the page.
    const wxRect r = picture->GetRect();
    sign->Move(r.GetRight() - sign->GetSize().x / 2, std::max(0, r.GetTop() - sign->GetSize().y / 3));
    // Sign and picture are overlapping siblings; the sign has to lie on top to be seen and
    // clicked.
    sign->Raise();
}

void SettingCheckUi::refresh() {
    findings_ = checkSetting(host_.setting());
    // Stored before the loop, because findingsAbout() filters by layer_ as well as by control.
    layer_ = host_.layer();
    placeSigns();
    for (int c = 0; c < CONTROL_COUNT; ++c) {
        const std::string about = findingsAbout(c);
        // A reference into the array, so that the sign made below is kept for the next refresh.
        // The picture's parent owns the sign as its child window; the array just points to it.
        CheckSign*& sign = signs_[static_cast<std::size_t>(c)];
        // A sign is made the first time its control has something to check: most settings
        // need few or none, and the window starts without them.
        if (!sign && !about.empty()) {
            wxStaticBitmap*& picture = pictures_[static_cast<std::size_t>(c)];
            // The host may have no picture to give. The sign then stays unmade, and the next
            // refresh with findings for this control asks again.
            picture = picture_(pictureIndexForControl(c));
            if (!picture) continue;
            // The picture moves when its page is laid out again (another font, another scale).
            picture->Bind(wxEVT_SIZE, &SettingCheckUi::onPictureSized, this);
            // Made as a child of the picture's parent, not of the picture, so that it can stand
            // out over the picture's edge.
            sign = new CheckSign(picture->GetParent(), c, [this](int control) { openCheckWindow(control); });
            // The placeSigns() call above ran before this sign existed.
            placeSign(c);
        }
        if (!sign) continue;
        sign->SetToolTip(about.empty() ? wxString() : fromUtf8(about));
        // A sign whose findings are gone is hidden and kept, ready for the next time.
        sign->Show(!about.empty());
    }
    if (checkWindow_) checkWindow_->showFindings(findings_);
}

std::string SettingCheckUi::findingsAbout(int control) const {
    return tonarix::findingsAbout(findings_, control, layer_);
}

// Shows the findings of the last refresh() and does not check again. An open window is reused, so
// there is at most one.
void SettingCheckUi::openCheckWindow(int control) {
    if (!checkWindow_) {
        checkWindow_ = new CheckWindow(&window_, [this](const CheckFinding& f) {
            host_.showControl(f.controls.front(), f.layer);
        });
        checkWindow_->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
            // Destroy() deletes a top-level window later, when the event loop is idle, so the weak
            // reference would still point to the closing window for a while. Clearing it first
            // lets an opening in between make a new window. The event is not skipped, as the
            // dialog's own handling would merely hide it.
            CheckWindow* closing = checkWindow_;
            checkWindow_ = nullptr;
            closing->Destroy();
        });
    }
    checkWindow_->showFindings(findings_);
    checkWindow_->Show();
    checkWindow_->Raise();
    // Comes after showFindings(), which puts the selection back on the first row when the findings
    // have changed.
    if (control >= 0) checkWindow_->selectFirstAbout(control);
}

void SettingCheckUi::exportSheet() {
    // The setting's date is today's: the sheet shows the setting as it is now.
    const std::string date = wxDateTime::Now().FormatISODate().utf8_string();
    SheetExportDialog dialog(&window_, host_.setting(), host_.settingName(), date, host_.layer());
    dialog.ShowModal();
}

bool SettingCheckUi::confirmSend() {
    // Checks afresh, so that the question and the remembered fingerprint belong to the setting
    // about to be sent.
    refresh();
    // Taken once, so that the answer is remembered under the same name it was asked for.
    const std::string name = host_.settingName();
    if (!acknowledged_.asksAbout(name, findings_)) return true;
    SendCheckQuestion ask(&window_, findings_.size());
    // With the box ticked, "Send anyway" and "Show" both remember the answer, while Cancel
    // remembers nothing. "Show" still returns false: this send is dropped, and the next one with
    // the same name and findings goes through without a question.
    const int answer = ask.ShowModal();
    // The answer holds for this run even when the file cannot keep it for the next.
    if (answer != wxID_CANCEL && ask.dontAskAgain()) acknowledged_.dontAskAgain(name, findings_);
    if (answer == SendCheckQuestion::ID_SHOW) openCheckWindow();
    return answer == wxID_OK;
}

// ---------------------------------------------------------------------------

CheckWindow::CheckWindow(wxWindow* parent, std::function<void(const CheckFinding&)> chosen)
    : wxDialog(parent, ID, wxGetTranslation("Check"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      chosen_(std::move(chosen)) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    summary_ = new wxStaticText(this, wxID_ANY, wxString());
    sizer->Add(summary_, 0, wxALL | wxEXPAND, FromDIP(8));
    list_ = new wxListBox(this, ID_LIST, wxDefaultPosition, FromDIP(wxSize(640, 220)), wxArrayString(), wxLB_SINGLE);
    list_->SetToolTip(wxGetTranslation("Choose a finding to show its control in the picture"));
    gtkSetAccessibleText(list_, wxGetTranslation("Things to check"), wxString());
    sizer->Add(list_, 1, wxLEFT | wxRIGHT | wxEXPAND, FromDIP(8));
    detail_ = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, FromDIP(wxSize(640, -1)));
    sizer->Add(detail_, 0, wxLEFT | wxRIGHT | wxTOP | wxEXPAND, FromDIP(8));
    auto* close = new wxButton(this, wxID_CLOSE, wxGetTranslation("Close"));
    close->SetToolTip(wxGetTranslation("Close the Check window"));
    sizer->Add(close, 0, wxALL | wxALIGN_RIGHT, FromDIP(8));
    SetSizerAndFit(sizer);
    // Escape acts as a click on the Close button, so it takes the same path through Close() to the
    // handler that openCheckWindow() bound.
    SetEscapeId(wxID_CLOSE);
    close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Close(); });
    list_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& e) {
        showDetail();
        choose(e.GetSelection());
    });
    // A double click chooses again, so the control of a row that is already selected can be shown
    // once more.
    list_->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent& e) { choose(e.GetSelection()); });
}

void CheckWindow::showFindings(const std::vector<CheckFinding>& findings) {
    if (findings == findings_ && list_->GetCount() == findings.size()) return;
    findings_ = findings;
    summary_->SetLabel(findings.empty()
                           ? wxGetTranslation("Nothing to check: the setting checker found nothing in this setting.")
                           : fromUtf8(fill(txn("{count} thing to check. Choose one to show its control; these are "
                                               "warnings, the instrument takes the setting as it is.",
                                               "{count} things to check. Choose one to show its control; these are "
                                               "warnings, the instrument takes the setting as it is.",
                                               findings.size()),
                                           {{"count", std::to_string(findings.size())}})));
    // Wrap() works by putting line breaks into the present label, so it has to follow each
    // SetLabel().
    summary_->Wrap(list_->GetSize().x);
    wxArrayString items;
    // Rows stand in the order of findings_: choose() and selectFirstAbout() use a row number as an
    // index into it. Sorting the list would break both.
    for (const CheckFinding& f : findings) items.Add(fromUtf8(findingListItem(f)));
    list_->Set(items);
    // Selecting from code sends no list event, so the picture does not jump to another control on
    // a refresh. For the same reason showDetail() has to be called by hand.
    if (!findings.empty()) list_->SetSelection(0);
    showDetail();
    Layout();
}

void CheckWindow::showDetail() {
    const int at = list_->GetSelection();
    // With no row selected, as in an empty list, the detail is cleared so that no old finding
    // stays below it.
    detail_->SetLabel(at == wxNOT_FOUND ? wxString() : list_->GetString(static_cast<unsigned>(at)));
    detail_->Wrap(list_->GetSize().x);
    Layout();
    // The wrapped detail may now need more or fewer lines, so the window is fitted to its contents
    // again.
    Fit();
}

// Selects the row without calling chosen_, so the host is not asked to show anything. When no
// finding names the control, selection and focus stay as they were.
void CheckWindow::selectFirstAbout(int control) {
    for (std::size_t i = 0; i < findings_.size(); ++i) {
        const auto& controls = findings_[i].controls;
        if (std::find(controls.begin(), controls.end(), control) == controls.end()) continue;
        list_->SetSelection(static_cast<int>(i));
        showDetail();
        list_->SetFocus();
        return;
    }
}

void CheckWindow::choose(int index) {
    // A list event can carry wxNOT_FOUND (-1) when nothing is selected; such an index is ignored.
    if (index < 0 || static_cast<std::size_t>(index) >= findings_.size()) return;
    chosen_(findings_[static_cast<std::size_t>(index)]);
}

// ---------------------------------------------------------------------------

SendCheckQuestion::SendCheckQuestion(wxWindow* parent, std::size_t count)
    : wxDialog(parent, wxID_ANY, wxASCII_STR("Tonarix")) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, fromUtf8(sendCheckQuestion(count))), 0, wxALL, FromDIP(12));
    dontAsk_ = new wxCheckBox(this, wxID_ANY, wxGetTranslation(SEND_CHECK_DONT_ASK));
    sizer->Add(dontAsk_, 0, wxLEFT | wxRIGHT, FromDIP(12));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* show = new wxButton(this, ID_SHOW, wxGetTranslation(SEND_CHECK_SHOW));
    // The dialog itself ends the modal run for the standard ids wxID_OK and wxID_CANCEL, and
    // Escape counts as the Cancel button. ID_SHOW is unknown to it and needs the handler bound
    // below.
    auto* send = new wxButton(this, wxID_OK, wxGetTranslation(SEND_CHECK_SEND));
    auto* cancel = new wxButton(this, wxID_CANCEL, wxGetTranslation("Cancel"));
    buttons->Add(show, 0, wxRIGHT, FromDIP(6));
    buttons->AddStretchSpacer();
    buttons->Add(cancel, 0, wxRIGHT, FromDIP(6));
    buttons->Add(send);
    sizer->Add(buttons, 0, wxALL | wxEXPAND, FromDIP(12));
    show->SetToolTip(wxGetTranslation("Send nothing and open the Check window"));
    send->SetToolTip(wxGetTranslation("Send the setting as it is"));
    cancel->SetToolTip(wxGetTranslation("Send nothing"));
    dontAsk_->SetToolTip(wxGetTranslation("Send this setting without this question from now on"));
    show->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(ID_SHOW); });
    // Looking first is the safe answer on Enter.
    show->SetDefault();
    SetSizerAndFit(sizer);
    CentreOnParent();
}

// Can still be read after ShowModal() has returned, as the check box lives as long as the dialog
// object; confirmSend() relies on this.
bool SendCheckQuestion::dontAskAgain() const { return dontAsk_->GetValue(); }
void SendCheckQuestion::setDontAskAgain(bool value) { dontAsk_->SetValue(value); }
