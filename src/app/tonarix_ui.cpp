// The main window's construction, its fixed start-up order and its event table.
#include "app/tonarix_ui.h"

#include <wx/menu.h>
#include <wx/sizer.h>

#include "images/images_ui.h"
#include "midi/midi_ports.h"
#include "midi/set_device_ui.h"
#include "model/name_tables.h"
#include "model/change_tracker.h"
#include "model/setting_editor.h"
#include "widgets/my_text_ctrl_ui.h"

using namespace tonarix;

wxIMPLEMENT_DYNAMIC_CLASS(Tonarix, wxDialog);

wxBEGIN_EVENT_TABLE(Tonarix, wxDialog)
    EVT_LEFT_DCLICK(Tonarix::onLeftDoubleClick)
    EVT_CONTEXT_MENU(Tonarix::onContextMenu)
    EVT_BUTTON(ID_SEND, Tonarix::onSendClick)
    EVT_BUTTON(ID_VCURVE, Tonarix::onVCurveClick)
    EVT_BUTTON(ID_ATCURVE, Tonarix::onATCurveClick)
    EVT_BUTTON(ID_RECEIVE, Tonarix::onReceiveClick)
    EVT_BUTTON(ID_DEFAULT, Tonarix::onDefaultClick)
    EVT_BUTTON(ID_DEVICE, Tonarix::onDeviceClick)
    EVT_BUTTON(ID_HOMEPAGE, Tonarix::onHomepageClick)
    EVT_BUTTON(ID_HELP, Tonarix::onHelpClick)
    EVT_BUTTON(ID_ABOUT, Tonarix::onAboutClick)
    EVT_CHOICE(ID_FILE_KIND, Tonarix::onFileKindSelected)
    EVT_LISTBOX(ID_FILE_LIST, Tonarix::onFileListSelected)
    EVT_LISTBOX_DCLICK(ID_FILE_LIST, Tonarix::onFileListDoubleClick)
    EVT_UPDATE_UI(ID_DATA_SELECT_LIST, Tonarix::onDataListUpdateUI)
    EVT_RADIOBUTTON(ID_LAYER1, Tonarix::onLayer1Selected)
    EVT_RADIOBUTTON(ID_LAYER2, Tonarix::onLayer2Selected)
    EVT_RADIOBUTTON(ID_LAYER3, Tonarix::onLayer3Selected)
    EVT_RADIOBUTTON(ID_TYPE_CONTROLLER, Tonarix::onTypeControllerSelected)
    EVT_RADIOBUTTON(ID_TYPE_NOTE, Tonarix::onTypeNoteSelected)
    EVT_RADIOBUTTON(ID_TYPE_PROGRAM, Tonarix::onTypeProgramSelected)
    EVT_MENU(ID_LIBRARY_DELETE, Tonarix::onLibraryDelete)
    EVT_MENU(ID_LIBRARY_SEND, Tonarix::onLibrarySend)
    EVT_MENU(ID_LIBRARY_LOAD, Tonarix::onLibraryLoad)
    EVT_MENU(ID_LIBRARY_IMPORT, Tonarix::onLibraryExchange)
    EVT_MENU(ID_LIBRARY_EXPORT, Tonarix::onLibraryExchange)
    EVT_MENU(ID_LIBRARY_COMPARE, Tonarix::onLibraryExchange)
    EVT_MENU(ID_LIBRARY_RENAME, Tonarix::onLibraryExchange)
    EVT_MENU(ID_LIBRARY_OPEN_FOLDER, Tonarix::onLibraryExchange)
    EVT_MENU(ID_LIBRARY_EXPORT_WORKING, Tonarix::onLibraryExchange)
    EVT_MENU(ID_LIBRARY_BANKS, Tonarix::onLibraryExchange)
    EVT_ACTIVATE(Tonarix::onActivate)
    EVT_LEFT_DOWN(Tonarix::onLeftDown)
    EVT_LEFT_UP(Tonarix::onLeftUp)
    EVT_MOTION(Tonarix::onMotion)
    EVT_SET_CURSOR(Tonarix::onSetCursor)
wxEND_EVENT_TABLE()

Tonarix::Tonarix() = default;

Tonarix::Tonarix(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                 const wxSize& size, long style) {
    Create(parent, id, caption, pos, size, style);
}

Tonarix::~Tonarix() = default;

bool Tonarix::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                     const wxSize& size, long style) {
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    if (!wxDialog::Create(parent, id, caption, pos, size, style, wxASCII_STR("dialog"))) return false;
    CreateControls();

    SettingEditor::Fields fields{};
    for (std::size_t c = 0; c < fields.size(); ++c) fields[c] = valueFields[c];
    settingEditor = std::make_unique<SettingEditor>(fields);

    const wxIcon icon = GetIconResource(wxT("tilo-icon.ico"));
    if (icon.IsOk()) SetIcon(icon);
    // The window takes the sizer's fitted size (the size given at creation is only a
    // placeholder) and cannot be resized: its style has no resize border.
    if (GetSizer()) GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    initialiseWindowState();
    // What the window starts with is the unchanged setting, and the ports of the last
    // run are chosen again.
    startChangeTracking(caption);
    chooseRememberedPorts();
    setUpKeyboard();
    setUpTooltips();
    return true;
}

void Tonarix::initialiseWindowState() {
    // 1. The editor shows layer 1.
    settingEditor->editor().currentLayer = 1;
    // 2. The records' note names (built once for the whole program).
    noteNameTable();
    // 3. Every value field shows its neutral text and mode.
    showNeutralTexts();
    // 4. Picture tables and images; the data list holds controller functions.
    buildPictureTables();
    // 5.
    fillFunctionList();
    // 6. The library list for the kind chosen in the file-kind choice, which then
    // follows its folder.
    refreshLibrary();
    libraryFollower_ = std::make_unique<LibraryFollower>(*this, static_cast<LibraryView&>(*this));
    libraryFollower_->Start(LibraryFollower::PERIOD_MS);
    // 7. The pictures' rectangles, now that the window is laid out.
    computeHitRects();
    // 8. Start-up defaults for layers 3, 2 and 1; the editor ends on layer 1.
    showStartupDefaults();
    // 9. Nothing is pending from an earlier send: each Send removes its own work file.
    // 10. No MIDI device is chosen until the device dialog has been opened in this run.
    midiPorts().resetDeviceTables(DEVICE_NOT_CHOSEN);
}

// A double click on the window's own background shows a small menu: "&Open" opens the
// library folder as Ctrl+O does; undo, redo and "E&xit" do what their keys do. The choice
// is caught by the menu itself and acted on once the menu is gone: it never reaches the
// window's menu events, where the library menu's "&Cancel  " carries the same id as
// "E&xit", and nothing is bound to the window and unbound again around the menu (the
// toolkit's lazy clean-up of such a binding tripped over the question that closing asks
// in its own event loop).
void Tonarix::onLeftDoubleClick(wxMouseEvent& WXUNUSED(event)) {
    wxMenu menu;
    menu.Append(wxID_OPEN, wxGetTranslation(wxT("&Open")));
    menu.AppendSeparator();
    menu.Append(wxID_UNDO, wxGetTranslation(wxT("&Undo")) + wxT("\tCtrl+Z"))->Enable(changes_->canUndo());
    menu.Append(wxID_REDO, wxGetTranslation(wxT("&Redo")) + wxT("\tCtrl+Shift+Z"))->Enable(changes_->canRedo());
    menu.AppendSeparator();
    menu.Append(wxID_EXIT, wxGetTranslation(wxT("E&xit")) + wxT("\tCtrl+Q"));
    int chosen = wxID_NONE;
    menu.Bind(wxEVT_MENU, [&chosen](wxCommandEvent& choice) { chosen = choice.GetId(); });
    PopupMenu(&menu, 100, 100);
    switch (chosen) {
        case wxID_OPEN: {
            wxCommandEvent open(wxEVT_MENU, wxID_OPEN);
            onOpenLibraryFolder(open);
            break;
        }
        case wxID_UNDO: undoChange(); break;
        case wxID_REDO: redoChange(); break;
        case wxID_EXIT: Close(); break;
        default: break;
    }
}

void Tonarix::onLeftDown(wxMouseEvent& event) { event.Skip(); }

void Tonarix::onDeviceClick(wxCommandEvent& event) {
    event.Skip();
    auto* dialog = new SetDevice(this, ID_SET_DEVICE_DIALOG, wxGetTranslation(wxT("Set device")),
                                 wxDefaultPosition, wxSize(400, 300),
                                 SetDevice::STYLE);
    const int answer = dialog->ShowModal();
    dialog->Destroy();
    if (answer == wxID_OK) rememberChosenPorts();
}
