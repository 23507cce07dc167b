// The main window's frame: the panels composed and wired, and the fixed start-up order.
#include "app/tonarix_ui.h"

#include <wx/listbox.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/sizer.h>

#include <array>
#include <filesystem>

#include "app/assignment_panel_ui.h"
#include "app/check_window_ui.h"
#include "app/change_guard_ui.h"
#include "app/command_row_ui.h"
#include "app/library.h"
#include "app/library_panel_ui.h"
#include "app/library_ui.h"
#include "app/listen_ui.h"
#include "app/main_window_layout_ui.h"
#include "app/picture_panel_ui.h"
#include "app/remembered_ports_ui.h"
#include "images/images_ui.h"
#include "midi/midi_ports.h"
#include "model/change_tracker.h"
#include "model/message_text.h"
#include "model/name_tables.h"
#include "model/setting_editor.h"
#include "widgets/my_text_ctrl_ui.h"

using namespace tonarix;

wxIMPLEMENT_DYNAMIC_CLASS(Tonarix, wxDialog);

Tonarix::Tonarix() = default;

Tonarix::Tonarix(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                 const wxSize& size, long style) {
    Create(parent, id, caption, pos, size, style);
}

// The panels go before the controls they hold pointers to; their handlers on the
// window go with them.
Tonarix::~Tonarix() = default;

bool Tonarix::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                     const wxSize& size, long style) {
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    if (!wxDialog::Create(parent, id, caption, pos, size, style, wxASCII_STR("dialog"))) return false;
    pages_ = std::make_unique<PicturePages>();
    const MainWindowControls controls = buildMainWindow(*this, *pages_);

    SettingEditor::Fields fields{};
    for (int c = 0; c < CONTROL_COUNT; ++c) fields[static_cast<std::size_t>(c)] = &pages_->modelField(c);
    editor_ = std::make_unique<SettingEditor>(fields);

    // What each panel is handed. The change guard saves through the command row and
    // shows an undone setting through the assignment editor, both made after it.
    guard_ = std::make_unique<ChangeGuard>(
        *this, *editor_, [this] { return commands_->saveUnderAskedName(); },
        [this] { assignment_->showEditorLayer(); });
    PicturePanel::DragSource drag;
    drag.list = controls.assignment.dataList;
    drag.draggedType = [this] { return assignment_->dataType(); };
    drag.dropped = [this](int pictureIndex) { return assignment_->assignSelectedEntry(pictureIndex); };
    picture_ = std::make_unique<PicturePanel>(*this, *pages_, std::move(drag));
    assignment_ = std::make_unique<AssignmentPanel>(*this, controls.assignment, *picture_, *editor_, *guard_);
    library_ = std::make_unique<LibraryPanel>(*this, controls.library);
    libraryCommands_ = std::make_unique<LibraryCommands>(*this, *controls.library.list, *library_, *editor_, *guard_);
    commands_ = std::make_unique<CommandRow>(*this, *editor_, *library_, *guard_);
    listenView_ = makeMainWindowListenView(*editor_, *picture_, *assignment_);
    listen_ = std::make_unique<ListenUi>(*this, *listenView_, *controls.listenStrip);
    guard_->whenLoaded([this] { listen_->settingReplaced(); });
    CheckHost host;
    host.setting = [this] { return editor_->workingSetting(); };
    host.layer = [this] { return editor_->currentLayer(); };
    host.settingName = [this] { return guard_->tracker().displayName(); };
    host.showControl = [this](int control, int layer) { assignment_->showControl(control, layer); };
    check_ = std::make_unique<SettingCheckUi>(
        *this, [this](int pictureIndex) { return picture_->pictureControl(pictureIndex); }, std::move(host));
    Bind(wxEVT_LEFT_DCLICK, &Tonarix::onLeftDoubleClick, this);

    const wxIcon icon = GetIconResource(wxT("tilo-icon.ico"));
    if (icon.IsOk()) SetIcon(icon);
    // The window takes the sizer's fitted size (the size given at creation is only a
    // placeholder) and cannot be resized: its style has no resize border. On a screen
    // too small for it at the user's font its pages scroll.
    fitMainWindowIntoScreen(*this, controls, *pages_);
    if (GetSizer()) GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);

    // 1. The note names (built once for the whole program).
    noteNameTable();
    // 2. The notebook's tabs. (The pictures' images are decoded as they are first shown.)
    picture_->describePages();
    // 3. The library list for the kind chosen in the file-kind choice, which then
    //    follows its folder.
    library_->refreshLibrary();
    library_->followFolder();
    // 4. The pictures' rectangles, now that the window is laid out.
    picture_->computeHitRects();
    // 5. The data list holds controller functions; neutral texts, then the start-up
    //    defaults for layers 3, 2 and 1: the editor ends on layer 1.
    assignment_->startUp();
    // 6. No MIDI device is chosen until the device dialog has been opened in this run;
    //    nothing is pending from an earlier send: each Send removes its own work file.
    midiPorts().resetDeviceTables(DEVICE_NOT_CHOSEN);
    // 7. What the window starts with is the unchanged setting, and the ports of the
    //    last run are chosen again.
    guard_->start(caption);
    chooseRememberedPorts();
    // 8. The setting checker follows every change from here on and the value fields tell
    //    its findings; Send asks about them first.
    guard_->followShownSetting([this] {
        check_->refresh();
        assignment_->describeFields();
        listen_->settingShown();
    });
    assignment_->setFieldNote([this](int control) {
        const std::string about = check_->findingsAbout(control);
        // TRANSLATORS: the checker's findings about a control, after its description in the tooltip.
        return about.empty() ? about : "\n\n" + fill(tx("To check: {findings}"), {{"findings", about}});
    });
    commands_->askBeforeSend([this] { return check_->confirmSend(); });
    check_->refresh();
    // 9. The keyboard starts where Tab starts, at the command row's first button, not
    //    at whatever GTK finds first (a value field in the middle of the cycle).
    if (wxWindow* first = FindWindow(ID_SEND)) first->SetFocus();
    return true;
}

void Tonarix::loadStartFile(const std::string& path) {
    const FileResult loaded = editor_->loadSettingFile(path);
    // The undo history and the unsaved-change state start from it, and the title names
    // the file the user opened, as it names a setting loaded from the library.
    if (!loaded)
        wxLogError("%s", wxString::FromUTF8(loaded.error));
    else
        guard_->noteLoaded(settingNameOfFile(std::filesystem::path(path).filename().string()));
}

// "&Open" opens the library folder as Ctrl+O does; undo, redo and "E&xit" do what their
// keys do. The choice is caught by the menu itself and acted on once the menu is gone: it
// never reaches the window's menu events, where the library menu's "&Cancel  " carries
// the same id as "E&xit", and nothing is bound to the window and unbound again around the
// menu (the toolkit's lazy clean-up of such a binding tripped over the question that
// closing asks in its own event loop).
void Tonarix::onLeftDoubleClick(wxMouseEvent& WXUNUSED(event)) {
    wxMenu menu;
    menu.Append(wxID_OPEN, _("&Open"));
    menu.AppendSeparator();
    menu.Append(wxID_UNDO, _("&Undo") + wxT("\tCtrl+Z"))->Enable(guard_->canUndo());
    menu.Append(wxID_REDO, _("&Redo") + wxT("\tCtrl+Shift+Z"))->Enable(guard_->canRedo());
    menu.AppendSeparator();
    menu.Append(wxID_EXIT, _("E&xit") + wxT("\tCtrl+Q"));
    int chosen = wxID_NONE;
    menu.Bind(wxEVT_MENU, [&chosen](wxCommandEvent& choice) { chosen = choice.GetId(); });
    PopupMenu(&menu, 100, 100);
    switch (chosen) {
        case wxID_OPEN: commands_->openLibraryFolder(); break;
        case wxID_UNDO: guard_->undo(); break;
        case wxID_REDO: guard_->redo(); break;
        case wxID_EXIT: Close(); break;
        default: break;
    }
}
