// The "Banks" window: the instrument's ten banks with what Tonarix last knows of each
// (the history of sent settings and received dumps, app/banks_view.h), and what can be
// done with one: load it into the editor, compare it with the working setting, send it
// again, export it, verify that the bank still holds it, or pick an older entry of the
// bank's history. "Receive all" backs up every bank into the library.
//
// It is handed what it works on: the editor and its change guard (Load asks as Load
// does), and the library view (Receive all imports the dumps as Import does, asking
// before a file is replaced).
#pragma once

#include <wx/dialog.h>

#include <atomic>
#include <string>
#include <vector>

#include "app/banks_view.h"
#include "model/translatable.h"

class LibraryView;
class wxButton;
class wxListCtrl;
class wxListEvent;
class wxStaticText;
namespace tonarix {
class ChangeNotes;
class SettingEditor;
}

class BanksWindow : public wxDialog {
public:
    BanksWindow(wxWindow* parent, tonarix::SettingEditor& editor, tonarix::ChangeNotes& changes, LibraryView& library);

    // --- For the tests
    wxListCtrl* list() const { return list_; }
    wxStaticText* status() const { return status_; }
    const std::vector<tonarix::BankRow>& rows() const { return rows_; }
    // The row (0-9) the actions work on; -1 for none.
    int selectedRow() const;
    void selectRow(int row);
    bool waiting() const { return waiting_; }

    void loadSelected();
    void compareSelected();
    void sendSelectedAgain();
    void exportSelected();
    void verifySelected();
    void chooseFromHistory();
    void receiveAll();

private:
    void fillRows();
    void showRow(int row);
    void setStatus(const std::string& text);
    void updateButtons();
    // The selected row's entry and its setting message; false (and said why) when the
    // bank is unknown or the file cannot be read.
    bool selectedMessage(std::vector<std::uint8_t>& message);
    void onClose(wxCloseEvent& event);

    tonarix::SettingEditor& editor_;
    tonarix::ChangeNotes& changes_;
    LibraryView& library_;
    std::vector<tonarix::BankRow> rows_;
    std::atomic<bool> stop_{false};
    bool waiting_ = false;

    wxListCtrl* list_ = nullptr;
    wxStaticText* status_ = nullptr;
    std::vector<wxButton*> entryButtons_;  // need a known bank
    wxButton* verify_ = nullptr;
    wxButton* receiveAll_ = nullptr;
    wxButton* stopButton_ = nullptr;
    wxButton* close_ = nullptr;
};

// The window's column titles and texts, for the tests and the guide.
inline constexpr const char* BANKS_TITLE = N_("Banks");
inline constexpr const char* BANKS_WAITING_TEXT = N_("Send the dump of bank %d from the instrument now (Stop ends the wait).");
