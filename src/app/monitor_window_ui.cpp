/*
 * Collects heard messages in a log and shows them through a virtual list that holds no text of its
 * own. A new message only goes into log_ and sets dirty_; the screen changes when refreshList is
 * called, which passes the row count to the list, and the list then asks for its cells as it
 * paints. Nothing here calls refreshList on a timer, so the owner has to keep calling it. Saving
 * reads the log directly and so includes rows not yet displayed.
 */
#include "app/monitor_window_ui.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>

#include "model/atomic_file.h"
#include "widgets/gtk_runtime_ui.h"
#include "widgets/list_reader_ui.h"

using namespace tonarix;

// The virtual list keeps only an item count and reads each cell from the log when it is drawn.
class MonitorWindow::Lines : public wxListCtrl {
public:
    Lines(wxWindow* parent, const MonitorLog& log)
        : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxSize(720, 360),
                     wxLC_REPORT | wxLC_VIRTUAL | wxLC_HRULES),
          log_(log) {
        // One width for each MonitorColumn, in that order; a column added there without an entry
        // here would get width 0. FromDIP scales them to the display.
        const int widths[COL_COUNT] = {80, 60, 120, 240, 60, 200};
        for (int c = 0; c < COL_COUNT; ++c)
            AppendColumn(wxGetTranslation(wxString::FromUTF8(monitorHeading(c))), wxLIST_FORMAT_LEFT,
                         FromDIP(widths[c]));
    }

protected:
    wxString OnGetItemText(long item, long column) const override {
        // Between a clear of the log and the next SetItemCount the list may still ask for rows
        // that are gone; they come out blank.
        if (item < 0 || static_cast<std::size_t>(item) >= log_.size()) return wxString();
        return wxString::FromUTF8(log_.cell(static_cast<std::size_t>(item), static_cast<int>(column)));
    }

private:
    const MonitorLog& log_;
};

MonitorWindow::MonitorWindow(wxWindow* parent, std::function<void(bool)> onShowRealTime)
    : wxFrame(parent, wxID_ANY, wxGetTranslation("MIDI monitor"), wxDefaultPosition, wxDefaultSize,
              wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT),
      onShowRealTime_(std::move(onShowRealTime)) {
    auto* panel = new wxPanel(this);
    auto* column = new wxBoxSizer(wxVERTICAL);
    list_ = new Lines(panel, log_);
    column->Add(list_, 1, wxEXPAND | wxALL, 5);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    pause_ = new wxToggleButton(panel, wxID_ANY, wxGetTranslation("&Pause"));
    pause_->SetToolTip(wxGetTranslation("Stop adding lines; what arrives meanwhile is not kept"));
    clear_ = new wxButton(panel, wxID_CLEAR, wxGetTranslation("&Clear"));
    auto* save = new wxButton(panel, wxID_SAVEAS, wxGetTranslation("&Save as text..."));
    clear_->SetToolTip(wxGetTranslation("Empty the list"));
    save->SetToolTip(wxGetTranslation("Write the lines into a text file"));
    readListAloud(list_, wxGetTranslation("Messages heard"));
    realTime_ = new wxCheckBox(panel, wxID_ANY, wxGetTranslation("Show &real-time messages"));
    realTime_->SetToolTip(wxGetTranslation("Clock, start, stop, active sensing and reset; hidden unless asked for"));
    status_ = new wxStaticText(panel, wxID_ANY, wxString());
    row->Add(pause_, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    row->Add(clear_, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    row->Add(save, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    row->Add(realTime_, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    row->Add(status_, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    column->Add(row, 0, wxEXPAND);
    panel->SetSizer(column);
    auto* frameSizer = new wxBoxSizer(wxVERTICAL);
    frameSizer->Add(panel, 1, wxEXPAND);
    SetSizerAndFit(frameSizer);
    // The main window runs modal; this one stays usable beside it.
    gtkOwnWindowGroup(this);

    pause_->Bind(wxEVT_TOGGLEBUTTON, [this](wxCommandEvent&) { log_.setPaused(pause_->GetValue()); });
    clear_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // Emptying the log has to set dirty_ as well, or refreshList would return at once and
        // leave the old row count in the list.
        log_.clear();
        dirty_ = true;
        refreshList();
    });
    save->Bind(wxEVT_BUTTON, &MonitorWindow::onSave, this);
    realTime_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        log_.setShowRealTime(realTime_->GetValue());
        // The log's own filter and the listener are switched together, since a real-time message
        // has to pass both to become a row.
        if (onShowRealTime_) onShowRealTime_(realTime_->GetValue());
    });
}

void MonitorWindow::add(double seconds, const Touch& touch) {
    // Messages refused while paused or filtered out leave dirty_ alone, so they cause no repaint.
    if (log_.add(seconds, touch)) dirty_ = true;
}

// The sentence stays until the next refresh that goes through, which puts the line count in its
// place.
void MonitorWindow::note(const wxString& text) { status_->SetLabel(text); }

void MonitorWindow::refreshList() {
    if (!dirty_) return;
    const auto now = std::chrono::steady_clock::now();
    // A call that comes too early leaves dirty_ set, so a later one catches up: after a refresh at
    // 0 ms, a call at 40 ms does nothing and one at 120 ms shows everything added. An empty log
    // does not wait, so Clear shows immediately.
    if (now - lastRefresh_ < MONITOR_REFRESH && log_.size() != 0) return;
    lastRefresh_ = now;
    dirty_ = false;
    // Restarts the count of dropped rows; the number itself is not needed, because the rows in
    // view are repainted below.
    log_.takeDropped();
    const long count = static_cast<long>(log_.size());
    // At the line limit the count stays 10,000 while the rows move up, so setting it is not enough
    // and the rows must be repainted too.
    list_->SetItemCount(count);
    if (count > 0) {
        // Newest at the bottom, and in view.
        list_->RefreshItems(std::max(0L, list_->GetTopItem()), count - 1);
        list_->EnsureVisible(count - 1);
    } else {
        // With no rows there is no valid range for RefreshItems, as count - 1 would be -1.
        list_->Refresh();
    }
    status_->SetLabel(wxString::Format(wxGetTranslation("%ld lines"), count));
}

bool MonitorWindow::saveTo(const wxString& path) {
    const std::string text = log_.text();
    const FileResult r = writeFileAtomically(path.utf8_string(), std::vector<std::uint8_t>(text.begin(), text.end()));
    if (!r) {
        wxMessageBox(wxString::Format(wxGetTranslation("The monitor's lines cannot be saved: %s"),
                                      wxString::FromUTF8(r.error)),
                     "Tonarix", wxOK | wxICON_ERROR, this);
        return false;
    }
    return true;
}

void MonitorWindow::onSave(wxCommandEvent& WXUNUSED(event)) {
    // The question about replacing an existing file is asked by this dialog; saveTo itself does
    // not ask.
    wxFileDialog ask(this, wxGetTranslation("Save the monitor's lines"), wxString(), "midi-monitor.txt",
                     wxGetTranslation("Text files (*.txt)|*.txt|All files|*"), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (ask.ShowModal() != wxID_OK) return;
    // The result can be ignored because saveTo has already shown any error.
    saveTo(ask.GetPath());
}
