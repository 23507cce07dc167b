// What the main window's GUI tests look at inside the window: its controls and its
// state, which the window keeps to itself. inside(window).dataList reads like the
// window's own member.
#pragma once

#include "app/library_exchange_ui.h"
#include "app/tonarix_ui.h"
#include "model/change_tracker.h"

class TonarixProbe {
public:
    explicit TonarixProbe(Tonarix& w)
        : fileKindChoice(w.fileKindChoice),
          fileList(w.fileList),
          channelBox(w.channelBox),
          dataList(w.dataList),
          layerRadio(w.layerRadio),
          dataTypeRadio(w.dataTypeRadio),
          atCurveButton(w.atCurveButton),
          pictureBook(w.pictureBook),
          pages(w.pages),
          pictureControls(w.pictureControls),
          valueFields(w.valueFields),
          settingEditor(w.settingEditor),
          currentDataType(w.currentDataType),
          libraryKind(w.libraryKind_),
          selectionBuffer(w.selectionBuffer),
          pictureBitmaps(w.pictureBitmaps),
          picture(w.picture),
          settingName(w.settingName_),
          window_(w) {}

    wxChoice* const& fileKindChoice;
    wxListBox* const& fileList;
    wxComboBox* const& channelBox;
    Mylist* const& dataList;
    wxRadioButton* const (&layerRadio)[3];
    wxRadioButton* const (&dataTypeRadio)[3];
    wxButton* const& atCurveButton;
    wxNotebook* const& pictureBook;
    wxPanel* const (&pages)[3];
    const std::array<wxStaticBitmap*, tonarix::CONTROL_COUNT>& pictureControls;
    const std::array<MyTextCtrl*, tonarix::CONTROL_COUNT>& valueFields;
    const std::unique_ptr<tonarix::SettingEditor>& settingEditor;
    const int& currentDataType;
    const tonarix::LibraryKind& libraryKind;
    const wxArrayInt& selectionBuffer;
    const std::array<wxStaticBitmap*, tonarix::CONTROL_COUNT>& pictureBitmaps;
    const tonarix::PictureState& picture;
    // The name Save and Send write under; a test may set it as an earlier Save would.
    std::string& settingName;

    // The library's import and export as the window's menu runs them.
    LibraryExchange exchange() { return LibraryExchange(window_, window_, *window_.settingEditor); }
    // Lists the folder of the chosen kind again, as the window does after its commands.
    void refreshLibrary() { window_.refreshLibrary(); }
    const tonarix::ChangeTracker& changeTracker() const { return window_.changeTracker(); }
    // An edit made behind the window's back, told to it as a drop would be.
    void noteChange() { window_.noteChange(); }

private:
    Tonarix& window_;
};

inline TonarixProbe inside(Tonarix& window) { return TonarixProbe(window); }
inline TonarixProbe inside(Tonarix* window) { return TonarixProbe(*window); }
