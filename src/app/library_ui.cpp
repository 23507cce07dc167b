// The commands of the main window's file library: its pop-up menu, Load, Send and Delete.
#include "app/library_ui.h"

#include <wx/log.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>

#include <memory>

#include "app/banks_window_ui.h"
#include "app/library.h"
#include "app/library_exchange_ui.h"
#include "app/unsaved_changes.h"
#include "app/ids.h"
#include "model/library_files.h"
#include "model/setting_editor.h"
#include "transfer/sendfile_ui.h"

using namespace tonarix;

namespace {

// No is the default button, so pressing Enter by habit neither sends nor deletes anything.
constexpr long QUESTION_STYLE = wxYES_NO | wxNO_DEFAULT | wxICON_INFORMATION;

wxString fromUtf8(const std::string& s) { return wxString::FromUTF8(s.c_str()); }

}  // namespace

// The handlers bound here hold this object, so it has to stay alive for as long as the window can
// deliver drops, double clicks or menu commands.
LibraryCommands::LibraryCommands(wxWindow& window, wxWindow& list, LibraryView& library, SettingEditor& editor,
                                 ChangeNotes& changes)
    : window_(window), list_(list), library_(library), editor_(editor), changes_(changes) {
    // Files dropped from the file manager on the list or anywhere on the window are imported.
    const auto importer = [this](const std::vector<std::string>& paths) { importDroppedFiles(paths); };
    // A window owns the drop target it is given and deletes it, so the list and the window each
    // need their own; one shared object would be deleted twice.
    list.SetDropTarget(new LibraryDropTarget(importer));
    window_.SetDropTarget(new LibraryDropTarget(importer));

    window_.Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent& event) {
        event.Skip();
        showLibraryMenu();
    }, ID_FILE_LIST);
    // Context-menu events travel up from child controls, so requests made over other controls
    // arrive here too. The position is passed on so that showLibraryMenu can drop those that do
    // not aim at the list.
    window_.Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        event.Skip();
        const wxPoint position = event.GetPosition();
        showLibraryMenu(&position);
    });
    const auto onMenu = [this](int id, void (LibraryCommands::*command)()) {
        window_.Bind(wxEVT_MENU, [this, command](wxCommandEvent& event) {
            event.Skip();
            (this->*command)();
        }, id);
    };
    onMenu(ID_LIBRARY_LOAD, &LibraryCommands::loadSelectedFile);
    onMenu(ID_LIBRARY_SEND, &LibraryCommands::sendSelectedFiles);
    onMenu(ID_LIBRARY_DELETE, &LibraryCommands::deleteSelectedFiles);
    // These ids share one handler that tells them apart by event id. An id added here also needs a
    // case in onExchange, or choosing it does nothing.
    for (int id : {ID_LIBRARY_IMPORT, ID_LIBRARY_EXPORT, ID_LIBRARY_COMPARE, ID_LIBRARY_RENAME, ID_LIBRARY_OPEN_FOLDER,
                   ID_LIBRARY_EXPORT_WORKING, ID_LIBRARY_BANKS})
        window_.Bind(wxEVT_MENU, &LibraryCommands::onExchange, this, id);
}

void LibraryCommands::onExchange(wxCommandEvent& event) {
    event.Skip();
    // The exchange keeps only references and a delay, so a fresh one for each command costs little
    // and carries nothing over from the last.
    LibraryExchange exchange(window_, library_, editor_);
    switch (event.GetId()) {
        case ID_LIBRARY_IMPORT: exchange.importWithDialog(); break;
        case ID_LIBRARY_EXPORT: exchange.exportSelected(); break;
        case ID_LIBRARY_EXPORT_WORKING: exchange.exportWorkingSetting(); break;
        case ID_LIBRARY_COMPARE: exchange.compareSelected(); break;
        case ID_LIBRARY_RENAME: exchange.renameSelected(); break;
        case ID_LIBRARY_OPEN_FOLDER: exchange.openFolder(); break;
        case ID_LIBRARY_BANKS: {
            BanksWindow banks(&window_, editor_, changes_, library_);
            banks.ShowModal();
            break;
        }
        default: break;
    }
}

void LibraryCommands::importDroppedFiles(const std::vector<std::string>& paths) {
    // The lambda keeps its own copy of the paths, because it runs from the event loop after the
    // caller's vector may be gone.
    window_.CallAfter([this, paths] { LibraryExchange(window_, library_, editor_).importFiles(paths); });
}

// The caller owns the returned menu; showLibraryMenu keeps it in a unique_ptr until the pop-up has
// closed.
wxMenu* LibraryCommands::buildLibraryMenu(LibraryKind libraryKind) {
    auto* menu = new wxMenu;
    for (const LibraryMenuEntry& entry : libraryMenuEntries(libraryKind)) {
        if (entry.id == LIBRARY_MENU_SEPARATOR)
            menu->AppendSeparator();
        else
            menu->Append(entry.id == LIBRARY_MENU_CANCEL ? int(ID_LIBRARY_CANCEL) : entry.id,
                         wxGetTranslation(fromUtf8(entry.label)));
    }
    return menu;
}

void LibraryCommands::showLibraryMenu(const wxPoint* contextPosition) {
    // A null pointer means a double click on the list, which needs no aiming test.
    if (contextPosition && !library_.contextRequestAimsAtList(*contextPosition)) return;
    std::unique_ptr<wxMenu> menu(buildLibraryMenu(library_.libraryKind()));
    // The pointer may be anywhere when the Menu key or Shift+F10 asks: the menu opens
    // over the list, a little in from its corner.
    if (contextPosition && *contextPosition == wxDefaultPosition) {
        // PopupMenu takes client coordinates of window_, hence the conversion from the screen.
        // With characters 8 wide and 16 high, the menu opens 16 right of and 32 below the list's
        // corner.
        const wxPoint atList = window_.ScreenToClient(list_.GetScreenPosition()) + wxPoint(list_.GetCharWidth() * 2, list_.GetCharHeight() * 2);
        window_.PopupMenu(menu.get(), atList);
        return;
    }
    window_.PopupMenu(menu.get());
}

void LibraryCommands::loadSelectedFile() {
    const std::vector<std::string> names = library_.selectedNames();
    // With several files selected only the last in list order is loaded: of A, B and C, that is C.
    if (names.empty() || names.back().empty()) return;
    // A file that went away or is no setting is told first: the question about the
    // working setting would be asked for nothing.
    if (const FileResult usable = SettingEditor::checkSettingSyx(names.back()); !usable) {
        // Listing again drops the entry if the file has gone.
        library_.refreshLibrary();
        wxLogError("%s", fromUtf8(usable.error));
        return;
    }
    if (!changes_.settleUnsavedChanges(LosingChanges::Load)) return;
    // The file may have changed while the question was open, so the earlier check does not replace
    // this one.
    const FileResult loaded = editor_.loadSettingSyx(names.back());
    if (!loaded) {
        wxLogError("%s", fromUtf8(loaded.error));
        return;
    }
    // Reached only after a successful load, so a failed one leaves the change notes alone.
    changes_.noteLoaded(settingNameOfFile(names.back()));
}

void LibraryCommands::sendSelectedFiles() {
    wxMessageDialog ask(nullptr, wxGetTranslation(SEND_FILES_QUESTION), "Tonarix", QUESTION_STYLE);
    const std::vector<std::string> names = library_.selectedNames();
    if (names.empty()) return;
    // Twenty files pass, twenty-one are refused as a whole; none are sent.
    if (names.size() > static_cast<std::size_t>(MAX_SEND_FILES)) {
        // One Send File dialog takes twenty files.
        wxMessageDialog refuse(nullptr, fromUtf8(tooManyFilesText(names.size())), "Tonarix", wxOK | wxICON_INFORMATION);
        refuse.ShowModal();
        return;
    }
    SendRequest request;
    // The request is built before the question, so files that cannot be sent are reported without
    // asking first.
    if (const FileResult r = requestLibrarySend(library_.libraryKind(), names, request); !r) {
        wxLogError("%s", fromUtf8(r.error));
        return;
    }
    switch (ask.ShowModal()) {
        case wxID_YES: {
            auto* dialog = new Sendfile(&window_, request);
            dialog->ShowModal();
            // Destroy, not delete: wxWidgets puts off freeing a top-level window until its pending
            // events are handled.
            dialog->Destroy();
            break;
        }
        case wxID_NO:
            break;
        default:
            wxLogError("%s", UNEXPECTED_ANSWER_TEXT);
            break;
    }
}

void LibraryCommands::deleteSelectedFiles() {
    wxMessageDialog ask(nullptr, wxGetTranslation(DELETE_FILES_QUESTION), "Tonarix", QUESTION_STYLE);
    const std::vector<std::string> names = library_.selectedNames();
    if (names.empty()) return;
    if (ask.ShowModal() == wxID_YES) {
        const DeleteReport report = deleteLibraryFiles(library_.libraryKind(), names);
        // Refreshed even after failures, since some files may be gone: if two of five fail, the
        // list loses three and the message covers the other two.
        library_.refreshLibrary();
        if (!report.failed.empty()) wxLogError("%s", fromUtf8(deleteFailureText(report)));
    }
}
