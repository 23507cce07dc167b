// The main window's controls and where they stand: every control placed by box
// sizers, none with an explicit position. The layout is the frame's one concern that
// crosses the panels (the command row, the library, the data list and the picture
// share its rows); each panel is then handed its own controls.
//
// Parents: the controls of the command and editor rows are children of the window
// itself (so that their rectangles are in the window's coordinates, which the
// library's context menu relies on); the pictures and value fields are children of
// their notebook page.
#pragma once

#include <array>

#include "model/controls.h"

class wxBoxSizer;
class wxChoice;
class wxComboBox;
class wxDialog;
class wxListBox;
class wxNotebook;
class wxPanel;
class wxRadioButton;
class wxStaticBitmap;
class Mylist;
class MyTextCtrl;

// The library ("Update"): which kind of file it lists, and the list.
struct LibraryControls {
    wxChoice* kindChoice = nullptr;  // ID_FILE_KIND
    wxListBox* list = nullptr;       // ID_FILE_LIST
};

// The assignment editor's controls: beside the library ("Data Select", "State", "Date
// Type") and the value fields.
struct AssignmentControls {
    wxComboBox* channelBox = nullptr;               // ID_CHANNEL
    Mylist* dataList = nullptr;                     // ID_DATA_SELECT_LIST
    std::array<wxRadioButton*, 3> layerRadio{};     // ID_LAYER1 … ID_LAYER3
    std::array<wxRadioButton*, 3> dataTypeRadio{};  // ID_TYPE_CONTROLLER, _NOTE, _PROGRAM
    // The value field of each control, in control order (tonarix::controlInfo), on
    // the picture's pages under their pictures.
    std::array<MyTextCtrl*, tonarix::CONTROL_COUNT> fields{};
};

// The picture of the instrument on its three notebook pages.
struct PictureControls {
    wxNotebook* book = nullptr;        // ID_PICTURE_BOOK
    std::array<wxPanel*, 3> pages{};   // indexed by tonarix::PicturePage
    // The picture control of each picture index (tonarix::pictureInfo).
    std::array<wxStaticBitmap*, tonarix::CONTROL_COUNT> pictures{};
};

struct MainWindowControls {
    LibraryControls library;
    AssignmentControls assignment;
    PictureControls picture;
    // The row under the picture that listening fills (app/listen_ui.h).
    wxBoxSizer* listenStrip = nullptr;
    // The command row's buttons: one row, or two (fitMainWindowIntoScreen).
    wxBoxSizer* commandRows = nullptr;
    // The "State" and "Date Type" groups: over each other, or side by side.
    wxBoxSizer* radioGroups = nullptr;
};

// Builds every control of the main window (the command row's buttons by their ids,
// "A.T Curve", which has no control) and its sizers.
MainWindowControls buildMainWindow(wxDialog& window);

// A window larger than the screen's work area at the user's font and scale is fitted
// into it: the command row breaks into two rows where it is too wide, the layer and
// data-type groups stand side by side where it is too high, then the picture's pages give up
// what is still too much and scroll (a value field given the focus scrolls into view).
// A window that fits stays as it is. Call it once every control is in place.
void fitMainWindowIntoScreen(wxDialog& window, const MainWindowControls& controls);
