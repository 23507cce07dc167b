// The picture of the instrument in the main window: which control lies under the
// pointer, the highlight of a control that accepts the dragged entry, and the drag
// from the data list onto a control. The rules themselves are in picture_rules.h;
// this file routes the mouse and swaps the bitmaps.
#include <wx/listbox.h>
#include <wx/module.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/statbmp.h>

#include "app/tonarix_ui.h"
#include "widgets/mylist_ui.h"
#include "images/images_ui.h"

using namespace tonarix;

namespace {

// The normal and highlight image of every picture index, loaded once for the
// program (only 0–34 are used).
constexpr int IMAGE_SLOTS = 40;
wxBitmap normalImages[IMAGE_SLOTS];
wxBitmap highlightImages[IMAGE_SLOTS];

// The bitmaps hold toolkit resources: give them back while the toolkit still runs.
class PictureImagesModule : public wxModule {
public:
    bool OnInit() override { return true; }
    void OnExit() override {
        for (int i = 0; i < IMAGE_SLOTS; ++i) {
            normalImages[i] = wxNullBitmap;
            highlightImages[i] = wxNullBitmap;
        }
    }

private:
    wxDECLARE_DYNAMIC_CLASS(PictureImagesModule);
};
wxIMPLEMENT_DYNAMIC_CLASS(PictureImagesModule, wxModule);

HitRect hitRectOf(const wxRect& r) { return {r.x, r.y, r.width, r.height}; }

// The window's own capture decides, not only the program-wide flag, so that a
// window gone in the middle of a drag does not keep the next one from capturing.
void takePointer(wxWindow& window) {
    if (!window.HasCapture()) window.CaptureMouse();
    PictureState::pictureCaptured = true;
}

}  // namespace

void Tonarix::buildPictureTables() {
    pictureBitmaps = pictureControls;
    for (int i = 0; i < CONTROL_COUNT; ++i)
        highlightImages[i] = GetBitmapResource(wxString::FromAscii(pictureInfo(i).highlightImage));
    for (int i = 0; i < CONTROL_COUNT; ++i)
        normalImages[i] = GetBitmapResource(wxString::FromAscii(pictureInfo(i).normalImage));
    currentDataType = MODE_CONTROLLER;

    // On GTK the press on the data list grabs the pointer for the list, so the
    // window's own motion handler would see nothing of the drag until the button
    // is let go: take the pointer as soon as the list reports the drag.
    Bind(EVT_MYLIST_DRAG_STARTED, &Tonarix::onDataListDragStarted, this, ID_DATA_SELECT_LIST);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &Tonarix::onPictureCaptureLost, this);
}

void Tonarix::computeHitRects() {
    // The notebook shows every page at the same spot, so the page on show gives the
    // offset of all of them: a picture's rectangle within its page, moved by that
    // offset, is its rectangle in the window.
    picture.resetHighlight();
    // Positions on screen exist only once the window is shown.
    if (!IsShown()) return;
    wxWindow* shownPage = pictureBook->GetCurrentPage();
    if (!shownPage) shownPage = pages[PAGE_KNOB_SLIDER];
    const wxPoint offset = ScreenToClient(shownPage->ClientToScreen(wxPoint(0, 0)));
    for (int i = 0; i < CONTROL_COUNT; ++i) {
        wxStaticBitmap* bitmap = pictureBitmaps[static_cast<std::size_t>(i)];
        if (!bitmap) continue;
        wxRect r = bitmap->GetRect();
        r.Offset(offset);
        picture.hitRects[static_cast<std::size_t>(i)] = hitRectOf(r);
    }
}

int Tonarix::hitTest(int x, int y) {
    const int page = pictureBook->GetSelection();
    const int result = findPicture(picture.hitRects, page, currentDataType, dataList->GetSelection(), x, y);
    const ImageSwap swap = picture.updateHighlight(result);
    if (isPictureIndex(swap.toHighlight))
        pictureBitmaps[static_cast<std::size_t>(swap.toHighlight)]->SetBitmap(highlightImages[swap.toHighlight]);
    if (isPictureIndex(swap.toNormal))
        pictureBitmaps[static_cast<std::size_t>(swap.toNormal)]->SetBitmap(normalImages[swap.toNormal]);
    return result;
}

void Tonarix::resetPictureImages() {
    for (int i = 0; i < CONTROL_COUNT; ++i)
        if (auto* bitmap = pictureBitmaps[static_cast<std::size_t>(i)]) bitmap->SetBitmap(normalImages[i]);
}

void Tonarix::onDataListDragStarted(wxCommandEvent& event) {
    event.Skip();
    // Some toolkits lay the notebook pages out only once the window is on screen,
    // after the start-up computation: take the rectangles as they are now.
    computeHitRects();
    takePointer(*this);
    wxSetCursor(wxCursor(wxCURSOR_HAND));
    // From here the window holds the drag: the release ends it, even without a
    // motion in between.
    picture.dropPending = true;
}

void Tonarix::onMotion(wxMouseEvent& event) {
    if (!dataList->dragActive()) {
        picture.dropReady = false;
        picture.hoverIndex = HOVER_NONE;
        return;
    }
    takePointer(*this);
    wxSetCursor(wxCursor(wxCURSOR_HAND));
    picture.hoverIndex = HOVER_NONE;
    picture.dropPending = true;
    picture.dropReady = true;
    picture.hoverIndex = hitTest(event.GetX(), event.GetY());
}

void Tonarix::onLeftUp(wxMouseEvent& event) {
    dataList->clearDragActive();
    if (!picture.dropPending) return;
    picture.dropPending = false;
    // The hand was set for the whole program; the window's own cursor is the arrow.
    wxSetCursor(wxNullCursor);
    SetCursor(wxCursor(wxCURSOR_ARROW));
    if (HasCapture()) ReleaseMouse();
    PictureState::pictureCaptured = false;
    // The last motion before a release is not always delivered: the drop lands
    // where the button was let go.
    if (picture.dropReady) picture.hoverIndex = hitTest(event.GetX(), event.GetY());
    const int hovered = picture.hoverIndex;
    if (isPictureIndex(hovered)) {
        assignDroppedItem(event.GetX(), event.GetY());
        picture.highlightShown = false;
        pictureBitmaps[static_cast<std::size_t>(hovered)]->SetBitmap(normalImages[hovered]);
        picture.dropIndex = 0;
    }
}

void Tonarix::onPictureCaptureLost(wxMouseCaptureLostEvent& WXUNUSED(event)) {
    // Another window took the pointer in the middle of a drag: the drag ends
    // without a drop and nothing stays highlighted.
    PictureState::pictureCaptured = false;
    picture.dropPending = false;
    picture.dropReady = false;
    picture.hoverIndex = HOVER_NONE;
    dataList->clearDragActive();
    const ImageSwap swap = picture.updateHighlight(HIT_NONE);
    if (isPictureIndex(swap.toNormal))
        pictureBitmaps[static_cast<std::size_t>(swap.toNormal)]->SetBitmap(normalImages[swap.toNormal]);
    wxSetCursor(wxNullCursor);
}

void Tonarix::onSetCursor(wxSetCursorEvent& event) {
    event.SetCursor(wxCursor(PictureState::pictureCaptured ? wxCURSOR_HAND : wxCURSOR_ARROW));
}
