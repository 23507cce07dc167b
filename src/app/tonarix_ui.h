// Tonarix: the main window, one modal dialog with the command row, the file
// library, the data list with its channel, layer and data-type groups, and the
// picture of the instrument with its 35 value fields.
//
// The class is split by concern; each file implements its part of the members:
//   tonarix_ui.cpp         construction, initialiseWindowState, event table,
//                          left-down, the double-click menu, "Device"
//   tonarix_layout_ui.cpp  CreateControls: every control, id, size, flag and border
//   about_ui.cpp           "About", "Help", "Homepage" (and the About box itself)
//   picture_ui.cpp         the picture: tables, hit rectangles, drag over the picture
//   editor_ui.cpp          the assignment editor: data list, layers, data type, Default
//   library_ui.cpp         the file library list and its pop-up menu
//   flows_ui.cpp           "Send" and "Receive"
//   curve_button_ui.cpp    "V.Curve" and "A.T Curve"
//   unsaved_changes_ui.cpp the title, the question before changes are lost, undo and
//                          redo, closing, and the remembered MIDI ports
#pragma once

#include <wx/dialog.h>
#include <wx/dynarray.h>
#include <wx/gdicmn.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/ids.h"
#include "app/library_ui.h"
#include "app/picture_rules.h"
#include "app/unsaved_changes.h"
#include "model/controls.h"
#include "model/library_files.h"
#include "model/value_field.h"

class wxButton;
class wxChoice;
class wxComboBox;
class wxListBox;
class wxNotebook;
class wxPanel;
class wxRadioButton;
class wxStaticBitmap;
class wxCloseEvent;
class wxActivateEvent;
class wxContextMenuEvent;
class wxKeyEvent;
class wxMouseCaptureLostEvent;
class wxSetCursorEvent;
class wxUpdateUIEvent;
class Mylist;
class MyTextCtrl;
namespace tonarix {
class ChangeTracker;
class SettingEditor;
}

class Tonarix : public wxDialog, private LibraryView, private tonarix::ChangeNotes {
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
    // The setting file the editor was started with (start_file_ui.cpp): loaded as Load
    // loads a library file; a file it refuses is explained and the defaults stay.
    void loadStartFile(const std::string& path);

private:
    // The GUI tests look at the controls and the state through this class of their own.
    friend class TonarixProbe;

    // Builds every control of the window (tonarix_layout_ui.cpp).
    void CreateControls();
    // The fixed initialisation order once the controls exist and the window is laid out.
    void initialiseWindowState();

    // --- Controls the handlers address (set by CreateControls) ----------------
    wxChoice* fileKindChoice = nullptr;       // ID_FILE_KIND
    wxListBox* fileList = nullptr;            // ID_FILE_LIST
    wxComboBox* channelBox = nullptr;         // ID_CHANNEL
    Mylist* dataList = nullptr;               // ID_DATA_SELECT_LIST
    wxRadioButton* layerRadio[3] = {};        // ID_LAYER1 … ID_LAYER3
    wxRadioButton* dataTypeRadio[3] = {};     // ID_TYPE_CONTROLLER, _NOTE, _PROGRAM
    wxButton* atCurveButton = nullptr;        // ID_ATCURVE, never shown
    wxNotebook* pictureBook = nullptr;        // ID_PICTURE_BOOK
    wxPanel* pages[3] = {};                   // indexed by tonarix::PicturePage
    // The picture control of each picture index (tonarix::pictureInfo).
    std::array<wxStaticBitmap*, tonarix::CONTROL_COUNT> pictureControls{};
    // The value field of each control, in control order (tonarix::controlInfo):
    // knobs, buttons, sliders, transport, others.
    std::array<MyTextCtrl*, tonarix::CONTROL_COUNT> valueFields{};

    // --- Editor state ----------------------------------------------------------
    // The one working copy of the setting and the layer the value fields show;
    // created with the value fields and alive as long as the window.
    std::unique_ptr<tonarix::SettingEditor> settingEditor;
    // The data type of the data list and the mode new drops get (tonarix::FieldMode).
    int currentDataType = tonarix::MODE_CONTROLLER;
    // The file kind the library lists: 0 setting files, 1 firmware images (the
    // file-kind choice's selection at the last refresh).
    tonarix::LibraryKind libraryKind_ = tonarix::LibraryKind::Setting;
    // Filled by the list selection queries of the editor and the library.
    wxArrayInt selectionBuffer;

    // --- Picture state (picture_ui.cpp) ----------------------------------------
    std::array<wxStaticBitmap*, tonarix::CONTROL_COUNT> pictureBitmaps{};
    // Hit rectangles, highlight and drop state of the drag over the picture.
    tonarix::PictureState picture;

    // --- The picture and the editor (picture_ui.cpp, editor_ui.cpp) -------------
    // The accepting picture at (x, y) in client coordinates, or tonarix::HIT_NONE;
    // swaps the highlight images as the rule says.
    int hitTest(int x, int y);
    void resetPictureImages();
    void fillNoteList();
    void fillProgramList();
    void enableFieldsForDataType(int type);
    // The drop at the release position: the value field and its record.
    void assignDroppedItem(int x, int y);
    // The model's layer switch and Default reset, with the repaint and radio button.
    void switchLayer(int newLayer);
    void resetToDefault(int choice);
    void onDataListDragStarted(wxCommandEvent& event);
    void onPictureCaptureLost(wxMouseCaptureLostEvent& event);

    // --- The library as its commands see it (library_ui.cpp) --------------------
    tonarix::LibraryKind libraryKind() const override { return libraryKind_; }
    std::vector<std::string> selectedNames() override;
    void refreshLibrary() override;
    void showLibrary(tonarix::LibraryKind kind) override;
    bool contextRequestAimsAtList(const wxPoint& screenPosition) const override;
    void showLibraryEntries(tonarix::LibraryKind kind, const std::vector<std::string>& names) override;
    // Files dropped from the file manager, imported as the menu's Import does.
    void importDroppedFiles(const std::vector<std::string>& paths);
    // Lists the folder again while the window is open, when it changes from outside.
    std::unique_ptr<LibraryFollower> libraryFollower_;

    // --- Start-up steps, each in the file of its concern ------------------------
    void showNeutralTexts();    // editor_ui.cpp
    void buildPictureTables();  // picture_ui.cpp
    void fillFunctionList();    // editor_ui.cpp
    void computeHitRects();     // picture_ui.cpp
    void showStartupDefaults(); // editor_ui.cpp

    // --- Event handlers, in the order of the event table ----------------------
    void onLeftDoubleClick(wxMouseEvent& event);         // the "&Open" / "E&xit" menu
    void onContextMenu(wxContextMenuEvent& event);       // library_ui.cpp
    void onSendClick(wxCommandEvent& event);             // flows_ui.cpp
    void onVCurveClick(wxCommandEvent& event);           // curve_button_ui.cpp
    void onATCurveClick(wxCommandEvent& event);          // curve_button_ui.cpp
    void onReceiveClick(wxCommandEvent& event);          // flows_ui.cpp
    void onDefaultClick(wxCommandEvent& event);          // editor_ui.cpp
    void onDeviceClick(wxCommandEvent& event);
    void onHomepageClick(wxCommandEvent& event);         // about_ui.cpp
    void onHelpClick(wxCommandEvent& event);             // about_ui.cpp
    // The user guide at a page ("" the index) in the desktop's program (about_ui.cpp).
    void showGuide(const std::string& page);
    void onAboutClick(wxCommandEvent& event);            // about_ui.cpp
    void onOpenLibraryFolder(wxCommandEvent& event);     // about_ui.cpp, "&Open" and Ctrl+O
    void onFileKindSelected(wxCommandEvent& event);      // library_ui.cpp
    void onFileListSelected(wxCommandEvent& event);      // library_ui.cpp
    void onFileListDoubleClick(wxCommandEvent& event);   // library_ui.cpp
    void onDataListUpdateUI(wxUpdateUIEvent& event);     // editor_ui.cpp
    void onLayer1Selected(wxCommandEvent& event);        // editor_ui.cpp
    void onLayer2Selected(wxCommandEvent& event);        // editor_ui.cpp
    void onLayer3Selected(wxCommandEvent& event);        // editor_ui.cpp
    void onTypeControllerSelected(wxCommandEvent& event);  // editor_ui.cpp
    void onTypeNoteSelected(wxCommandEvent& event);        // editor_ui.cpp
    void onTypeProgramSelected(wxCommandEvent& event);     // editor_ui.cpp
    void onLibraryDelete(wxCommandEvent& event);         // library_ui.cpp, menu 100
    void onLibrarySend(wxCommandEvent& event);           // library_ui.cpp, menu 101
    void onLibraryLoad(wxCommandEvent& event);           // library_ui.cpp, menu 103
    void onLibraryExchange(wxCommandEvent& event);       // library_exchange_ui.cpp, menu 104-109
    void onActivate(wxActivateEvent& event);             // library_ui.cpp: the list follows its folder
    void onLeftDown(wxMouseEvent& event);
    void onLeftUp(wxMouseEvent& event);                  // picture_ui.cpp
    void onMotion(wxMouseEvent& event);                  // picture_ui.cpp
    void onSetCursor(wxSetCursorEvent& event);           // picture_ui.cpp

    // The setting name the user last confirmed in a Filename dialog of this window,
    // without folder and extension; Save and Send write under it. Starts empty.
    std::string settingName_;

    // --- Unsaved changes, undo and redo (unsaved_changes_ui.cpp) ----------------
    // Asks "Save the changes …?" when the working setting has unsaved changes. True when
    // the caller may go on (saved, not wanted, or nothing to lose); false when the user
    // cancelled, or the save was cancelled or failed (its message is shown).
    bool settleUnsavedChanges(tonarix::LosingChanges why) override;
    // After an edit of the working setting (a drop, a wheel step with the field as
    // mergeKey, a Default); after a Load of the named setting ("" received); after a save.
    void noteChange(int mergeKey = -1);
    void noteLoaded(const std::string& name) override;
    void noteSaved(const std::string& name) override;
    void undoChange();
    void redoChange();
    const tonarix::ChangeTracker& changeTracker() const { return *changes_; }

    void startChangeTracking(const wxString& programTitle);
    void showChangeState();
    void showRestoredSetting();
    void onCloseWindow(wxCloseEvent& event);
    void onCharHook(wxKeyEvent& event);
    // The MIDI ports remembered from an earlier run become the choice of this one.
    void chooseRememberedPorts();
    void rememberChosenPorts();

    std::unique_ptr<tonarix::ChangeTracker> changes_;
    wxString programTitle_;


    // --- Keyboard and tooltips (keyboard_ui.cpp, tooltips_ui.cpp) ---------------
    // Shortcuts, Enter and the context menu of the value fields, type-ahead in the
    // data list; run once the window is built.
    void setUpKeyboard();
    // Tooltips of the command buttons, pictures and value fields.
    void setUpTooltips();
    // Gives the data list's selected entry to the control at this picture index as
    // a drop there would; false when the control does not take it (nothing changes).
    bool assignSelectedEntry(int pictureIndex);
    // The full meaning of a value field (control order), for its tooltip.
    wxString describeField(int control) const;

    wxDECLARE_DYNAMIC_CLASS(Tonarix);
    wxDECLARE_EVENT_TABLE();
};
