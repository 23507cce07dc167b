// The main window without the mouse: shortcuts for the command row, assigning the
// data list's entry to the focused value field (Enter or the field's context menu,
// which the menu key opens), and type-ahead in the data list. Up/Down and Page
// Up/Down in a field are the field's own (widgets/my_text_ctrl_ui.h).
#include <wx/accel.h>
#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/time.h>
#include <wx/utils.h>

#include <memory>
#include <vector>

#include "app/picture_rules.h"
#include "app/shortcuts.h"
#include "app/tonarix_ui.h"
#include "curve/mylist_ui.h"
#include "model/controls.h"
#include "widgets/my_text_ctrl_ui.h"
#include "widgets/type_ahead.h"

using namespace tonarix;

namespace {

// The context menu entry of a value field.
constexpr int ID_ASSIGN_ENTRY = 10200;

// A menu label shows "&" as a mnemonic marker; entries such as "088 Bass&Ld" keep theirs.
wxString menuText(const wxString& text) {
    wxString out = text;
    out.Replace(wxT("&"), wxT("&&"));
    return out;
}

std::vector<std::string> listEntries(const wxListBox& list) {
    std::vector<std::string> out;
    out.reserve(list.GetCount());
    for (unsigned i = 0; i < list.GetCount(); ++i) out.push_back(list.GetString(i).ToStdString());
    return out;
}

}  // namespace

void Tonarix::setUpKeyboard() {
    // Help, "Send" and the library folder (also the double-click menu's "&Open") from
    // the shortcut table. The accelerators arrive as menu commands with the ids of the
    // buttons they stand for; closing, undo and redo are read as typed (onCharHook).
    std::vector<wxAcceleratorEntry> keys;
    for (const Shortcut& shortcut : mainWindowShortcuts()) {
        int id = 0;
        switch (shortcut.command) {
            case WindowCommand::Help: id = ID_HELP; break;
            case WindowCommand::Send: id = ID_SEND; break;
            case WindowCommand::OpenLibraryFolder: id = wxID_OPEN; break;
            case WindowCommand::Banks: id = ID_LIBRARY_BANKS; break;
            default: continue;
        }
        wxAcceleratorEntry entry;
        if (entry.FromString(shortcut.keys)) keys.emplace_back(entry.GetFlags(), entry.GetKeyCode(), id);
    }
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(keys.size()), keys.data()));
    // The command is done here: a shortcut's event that went on would be offered to
    // the window a second time.
    const auto done = [this](void (Tonarix::*handler)(wxCommandEvent&)) {
        return [this, handler](wxCommandEvent& event) {
            (this->*handler)(event);
            event.Skip(false);
        };
    };
    Bind(wxEVT_MENU, done(&Tonarix::onHelpClick), ID_HELP);
    Bind(wxEVT_MENU, done(&Tonarix::onSendClick), ID_SEND);
    Bind(wxEVT_MENU, done(&Tonarix::onOpenLibraryFolder), wxID_OPEN);

    // Enter in a field, or "Assign" from its context menu, gives it the data list's entry.
    Bind(EVT_VALUE_FIELD_ASSIGN, [this](wxCommandEvent& event) {
        const int control = controlForValueFieldId(event.GetId());
        if (control >= 0 && !assignSelectedEntry(pictureIndexForControl(control))) wxBell();
    });
    for (MyTextCtrl* field : valueFields) {
        field->Bind(wxEVT_CONTEXT_MENU, [this, field](wxContextMenuEvent& WXUNUSED(event)) {
            const int control = controlForValueFieldId(field->GetId());
            const wxString entry = dataList->GetStringSelection();
            wxMenu menu;
            const bool takes = !entry.empty() && pictureAccepts(pictureIndexForControl(control), currentDataType,
                                                                entry.ToStdString());
            menu.Append(ID_ASSIGN_ENTRY, entry.empty() ? wxGetTranslation(wxT("&Assign"))
                                                       : wxGetTranslation(wxT("&Assign")) + wxT(" ") + menuText(entry))
                ->Enable(takes);
            menu.Bind(wxEVT_MENU, [field](wxCommandEvent&) { field->requestAssign(); }, ID_ASSIGN_ENTRY);
            // From the keyboard the event has no position: the menu opens at the field.
            field->PopupMenu(&menu, 0, field->GetSize().y);
        });
    }

    // Typing in the data list chooses the entry whose number or name starts with
    // what was typed.
    auto typing = std::make_shared<TypeAhead>();
    dataList->Bind(wxEVT_CHAR, [this, typing](wxKeyEvent& event) {
        const wxChar typed = event.GetUnicodeKey();
        // A space counts only inside a name being typed ("channel v").
        const bool printable = typed > 32 || (typed == 32 && !typing->prefix().empty());
        if (typed == WXK_NONE || !printable || typed > 126 || event.HasAnyModifiers()) {
            event.Skip();
            return;
        }
        const int found = typing->feed(static_cast<char>(typed), wxGetLocalTimeMillis().GetValue(),
                                       listEntries(*dataList));
        if (found < 0) return;
        dataList->SetSelection(found);
        dataList->EnsureVisible(found);
        wxCommandEvent selected(wxEVT_LISTBOX, dataList->GetId());
        selected.SetEventObject(dataList);
        selected.SetInt(found);
        selected.SetString(dataList->GetString(static_cast<unsigned>(found)));
        dataList->ProcessWindowEvent(selected);
    });
}
