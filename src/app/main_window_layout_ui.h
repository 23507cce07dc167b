// The main window's controls and where they stand: every control placed by box
// sizers, none with an explicit position. The layout is the frame's one concern that
// crosses the panels (the command row, the library, the data list and the picture
// share its rows); each panel is then handed its own controls.
//
// Parents: the controls of the command and editor rows are children of the window
// itself (so that their rectangles are in the window's coordinates, which the
// library's context menu relies on); the pictures and value fields are children of
// their notebook page (PicturePages).
#pragma once

#include <wx/event.h>

#include <array>
#include <functional>
#include <vector>

#include "app/picture_table.h"
#include "model/controls.h"
#include "widgets/late_value_field.h"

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
};

// The picture of the instrument on its three notebook pages, with the pictures and the
// value fields under them. The page on show at start is built with the window; the
// other two only when something first needs them (a tab switch, a control shown, lit or
// marked there, a reader of their controls), which spares the start-up their 70
// controls. Until then a page holds empty space of the sizes its controls will take
// (measured from their texts and pictures), so that the window has its final size from
// the start and nothing moves when the page arrives.
struct MainWindowControls;

class wxBookCtrlEvent;

// An event handler of its own, so that its handler on the notebook goes with it.
class PicturePages : public wxEvtHandler {
public:
    PicturePages();
    ~PicturePages() override;
    PicturePages(const PicturePages&) = delete;
    PicturePages& operator=(const PicturePages&) = delete;

    wxNotebook* book() const { return book_; }  // ID_PICTURE_BOOK
    wxPanel* page(int page) const { return pages_[static_cast<std::size_t>(page)]; }
    bool built(int page) const { return built_[static_cast<std::size_t>(page)]; }
    // Builds the page's controls now unless they are there; then tells whenBuilt.
    void build(int page);
    void buildAll();
    // The picture control of a picture index (tonarix::pictureInfo) and the value field
    // of a control (control order), their page built first.
    wxStaticBitmap* picture(int pictureIndex);
    MyTextCtrl* field(int control);
    // The same, or null while the page is not built (for what has nothing to do on a
    // page nobody has seen yet).
    wxStaticBitmap* builtPicture(int pictureIndex) const {
        return pictures_[static_cast<std::size_t>(pictureIndex)];
    }
    MyTextCtrl* builtField(int control) const { return fields_[static_cast<std::size_t>(control)]; }
    // The field the setting model shows a control in: it keeps the model's texts until
    // the control's field on its page is attached, and is that field from then on.
    tonarix::ValueField& modelField(int control) { return late_[static_cast<std::size_t>(control)]; }
    // Attaches the control's built field to its model field; the caller then shows the
    // model in it (tonarix::SettingEditor::showField).
    void attachField(int control);
    // Called after a page was built, in the order given, with the page.
    void whenBuilt(std::function<void(int page)> built) { listeners_.push_back(std::move(built)); }

private:
    friend MainWindowControls buildMainWindow(wxDialog& window, PicturePages& pages);
    // The page's controls, without telling anyone.
    void buildControls(int page);
    // The empty space of the page's controls.
    void reserve(int page);
    // A tab chosen by the user or the keyboard shows a page that was never built: it is
    // built before the toolkit shows it.
    void onPageChanging(wxBookCtrlEvent& event);

    wxNotebook* book_ = nullptr;
    std::array<wxPanel*, tonarix::PICTURE_PAGE_COUNT> pages_{};
    std::array<bool, tonarix::PICTURE_PAGE_COUNT> built_{};
    std::array<wxStaticBitmap*, tonarix::CONTROL_COUNT> pictures_{};
    std::array<MyTextCtrl*, tonarix::CONTROL_COUNT> fields_{};
    std::array<tonarix::LateValueField, tonarix::CONTROL_COUNT> late_;
    std::vector<std::function<void(int page)>> listeners_;
    // Measured on the first page, for the fields of all three.
    struct FieldSizes {
        int editableWidth = -1, editableHeight = -1;
        int readOnlyWidth = -1, readOnlyHeight = -1;
    } fieldSizes_;
    // Whether the user's font widened the fields past their least width: labels and
    // pictures are then centred over them again.
    bool fieldsGrew_ = false;
};

struct MainWindowControls {
    LibraryControls library;
    AssignmentControls assignment;
    // The row under the picture that listening fills (app/listen_ui.h).
    wxBoxSizer* listenStrip = nullptr;
};

// Builds every control of the main window (the command row's buttons by their ids,
// "A.T Curve", which has no control) and its sizers, and the picture's pages in `pages`.
MainWindowControls buildMainWindow(wxDialog& window, PicturePages& pages);
