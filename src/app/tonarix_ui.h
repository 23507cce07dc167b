// Tonarix: the main window, one modal dialog. It is a thin frame: it lays out the
// controls (main_window_layout_ui.h), holds the working setting (SettingEditor) and
// composes the panels, each owning its controls and state and handed what it needs:
//   PicturePanel      the picture, its pages and the drag over it
//   AssignmentPanel   data list, channel, layer, data type, "Default", the value
//                     fields, the drop
//   LibraryPanel      the file library's list (LibraryCommands: its menu and what it
//                     does, and files dropped on the window)
//   CommandRow        Send, V.Curve, Receive, Device, Homepage, Help, About
//   ChangeGuard       the title, the unsaved-change question, undo and redo
//   ListenUi          Listen, Learn, the monitor: the picture answers the instrument
//   SettingCheckUi    the setting checker's signs on the picture, "Check", the question
//                     before Send, "Export sheet…"
// The frame itself keeps only the double-click menu and the start-up order.
#pragma once

#include <wx/dialog.h>

#include <memory>
#include <string>

#include "app/ids.h"

class AssignmentPanel;
class ChangeGuard;
class CommandRow;
class LibraryCommands;
class LibraryPanel;
class ListenUi;
class ListenView;
class PicturePages;
class PicturePanel;
class SettingCheckUi;
namespace tonarix {
class SettingEditor;
}

class Tonarix : public wxDialog {
public:
    static constexpr long STYLE = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX;

    Tonarix();
    // The size given here is replaced by the sizer's fitted size.
    Tonarix(wxWindow* parent, wxWindowID id = tonarix::ID_TONARIX,
            const wxString& caption = wxASCII_STR("Tonarix"), const wxPoint& pos = wxDefaultPosition,
            const wxSize& size = wxSize(399, 98), long style = STYLE);
    ~Tonarix() override;

    bool Create(wxWindow* parent, wxWindowID id = tonarix::ID_TONARIX,
                const wxString& caption = wxASCII_STR("Tonarix"),
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(399, 98),
                long style = STYLE);
    // The setting file the editor was started with: loaded as Load loads a library
    // file; a file it refuses is explained and the defaults stay.
    void loadStartFile(const std::string& path);

    // The working setting and the panels, for what joins the window and for its tests.
    tonarix::SettingEditor& settingEditor() { return *editor_; }
    PicturePanel& picturePanel() { return *picture_; }
    AssignmentPanel& assignmentPanel() { return *assignment_; }
    LibraryPanel& libraryPanel() { return *library_; }
    CommandRow& commandRow() { return *commands_; }
    ChangeGuard& changeGuard() { return *guard_; }
    ListenUi& listen() { return *listen_; }
    SettingCheckUi& settingCheck() { return *check_; }

private:
    // A double click on the window's own background: "&Open" (the library folder),
    // undo, redo and "E&xit".
    void onLeftDoubleClick(wxMouseEvent& event);

    // The picture's pages, their pictures and value fields, first: the model and the
    // panels keep references to them.
    std::unique_ptr<PicturePages> pages_;
    std::unique_ptr<tonarix::SettingEditor> editor_;
    std::unique_ptr<ChangeGuard> guard_;
    std::unique_ptr<PicturePanel> picture_;
    std::unique_ptr<AssignmentPanel> assignment_;
    std::unique_ptr<LibraryPanel> library_;
    std::unique_ptr<LibraryCommands> libraryCommands_;
    std::unique_ptr<CommandRow> commands_;
    // Listening: the row under the picture, over the picture and the value fields.
    std::unique_ptr<ListenView> listenView_;
    std::unique_ptr<ListenUi> listen_;
    std::unique_ptr<SettingCheckUi> check_;

    wxDECLARE_DYNAMIC_CLASS(Tonarix);
};
