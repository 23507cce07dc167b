// The picture panel: routes the mouse of a drag over the pictures and swaps the
// bitmaps as the rules in picture_rules.h say.
#include "app/picture_panel_ui.h"

#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/statbmp.h>

#include <utility>

#include "app/ids.h"
#include "app/picture_table.h"
#include "images/images_ui.h"
#include "widgets/gtk_runtime_ui.h"
#include "widgets/mylist_ui.h"
#include "widgets/tooltips_ui.h"

using namespace tonarix;

namespace {

// The normal and highlight image of a picture index, decoded when first shown (the
// images keep every picture once decoded): a page built later and the highlights of a
// drag need theirs only then.
wxBitmap normalImage(int pictureIndex) {
    return GetBitmapResource(wxString::FromAscii(pictureInfo(pictureIndex).normalImage));
}
wxBitmap highlightImage(int pictureIndex) {
    return GetBitmapResource(wxString::FromAscii(pictureInfo(pictureIndex).highlightImage));
}

// What a picture takes, in words.
wxString acceptedEntries(unsigned accepts) {
    if (accepts & (ACCEPTS_NOTE | ACCEPTS_PROGRAM)) return tr("controller functions, notes and programs");
    if ((accepts & ACCEPTS_CONTINUOUS) && (accepts & ACCEPTS_SWITCH)) return tr("controller functions");
    if (accepts & ACCEPTS_SWITCH) return tr("controller functions that act on a press");
    return tr("controller functions that turn a value up and down");
}

HitRect hitRectOf(const wxRect& r) { return {r.x, r.y, r.width, r.height}; }

// The window's own capture decides, not only the program-wide flag, so that a
// window gone in the middle of a drag does not keep the next one from capturing.
void takePointer(wxWindow& window) {
    if (!window.HasCapture()) window.CaptureMouse();
    PictureState::pictureCaptured = true;
}

}  // namespace

PicturePanel::PicturePanel(wxWindow& frame, PicturePages& pages, DragSource source)
    : frame_(frame), pages_(pages), source_(std::move(source)) {
    // On GTK the press on the data list grabs the pointer for the list, so the
    // window's own motion handler would see nothing of the drag until the button
    // is let go: take the pointer as soon as the list reports the drag.
    frame_.Bind(EVT_MYLIST_DRAG_STARTED, &PicturePanel::onDragStarted, this, ID_DATA_SELECT_LIST);
    frame_.Bind(wxEVT_MOUSE_CAPTURE_LOST, &PicturePanel::onCaptureLost, this);
    frame_.Bind(wxEVT_LEFT_UP, &PicturePanel::onLeftUp, this);
    frame_.Bind(wxEVT_MOTION, &PicturePanel::onMotion, this);
    frame_.Bind(wxEVT_SET_CURSOR, &PicturePanel::onSetCursor, this);
    for (int p = 0; p < PICTURE_PAGE_COUNT; ++p)
        if (pages_.built(p)) describePictures(p);
    pages_.whenBuilt([this](int page) {
        describePictures(page);
        placeHitRects();
    });
}

void PicturePanel::describePictures(int page) {
    for (int i = 0; i < CONTROL_COUNT; ++i) {
        wxStaticBitmap* bitmap = builtPicture(i);
        if (!bitmap || pictureInfo(i).page != page) continue;
        const wxString label = wxString::FromUTF8(pictureLabel(i));
        bitmap->SetToolTip(wxString::Format(tr("%s: drop an entry of the data list here"), label));
        // A screen reader finds the picture by its control's name and learns what it takes
        // and the way to it from the keyboard.
        gtkSetAccessibleText(bitmap, wxString::Format(tr("%s picture"), label),
                             wxString::Format(tr("%s takes %s: drag an entry of the data list here, or press "
                                                 "Enter in its value field to give it the list's entry"),
                                              label, acceptedEntries(pictureInfo(i).accepts)));
    }
}

void PicturePanel::describePages() {
    const char* const tips[PICTURE_PAGE_COUNT] = {
        "The knobs K1–K8 and the sliders S1–S9",
        "The transport buttons and the buttons F1–F6",
        "The wheels, the breath controller, the pedals and after touch",
    };
    for (int p = 0; p < PICTURE_PAGE_COUNT; ++p) gtkSetTabToolTip(book(), static_cast<std::size_t>(p), tr(tips[p]));
}

void PicturePanel::showPage(PicturePage page) {
    pages_.build(page);
    book()->SetSelection(page);
}

void PicturePanel::computeHitRects() {
    // The notebook shows every page at the same spot, so the page on show gives the
    // offset of all of them: a picture's rectangle within its page, moved by that
    // offset, is its rectangle in the window.
    state_.resetHighlight();
    placeHitRects();
}

void PicturePanel::placeHitRects() {
    // Positions on screen exist only once the window is shown.
    if (!frame_.IsShown()) return;
    wxWindow* shownPage = book()->GetCurrentPage();
    if (!shownPage) shownPage = page(PAGE_KNOB_SLIDER);
    const wxPoint offset = frame_.ScreenToClient(shownPage->ClientToScreen(wxPoint(0, 0)));
    // A page not built yet has no pictures to hit: its tab must be chosen first, which
    // builds it and places its pictures.
    for (int i = 0; i < CONTROL_COUNT; ++i) {
        wxStaticBitmap* bitmap = builtPicture(i);
        if (!bitmap) continue;
        wxRect r = bitmap->GetRect();
        r.Offset(offset);
        state_.hitRects[static_cast<std::size_t>(i)] = hitRectOf(r);
    }
}

int PicturePanel::hitTest(int x, int y) {
    const int page = book()->GetSelection();
    const int result = findPicture(state_.hitRects, page, source_.draggedType(), source_.list->GetSelection(), x, y);
    const ImageSwap swap = state_.updateHighlight(result);
    if (isPictureIndex(swap.toHighlight)) pictureControl(swap.toHighlight)->SetBitmap(highlightImage(swap.toHighlight));
    if (isPictureIndex(swap.toNormal)) pictureControl(swap.toNormal)->SetBitmap(normalImage(swap.toNormal));
    return result;
}

void PicturePanel::resetImages() {
    // A page built later starts with its normal images.
    for (int i = 0; i < CONTROL_COUNT; ++i)
        if (auto* bitmap = builtPicture(i)) bitmap->SetBitmap(normalImage(i));
}

void PicturePanel::onDragStarted(wxCommandEvent& event) {
    event.Skip();
    // Some toolkits lay the notebook pages out only once the window is on screen,
    // after the start-up computation: take the rectangles as they are now.
    computeHitRects();
    takePointer(frame_);
    wxSetCursor(wxCursor(wxCURSOR_HAND));
    // From here the window holds the drag: the release ends it, even without a
    // motion in between.
    state_.dropPending = true;
}

void PicturePanel::onMotion(wxMouseEvent& event) {
    if (!source_.list->dragActive()) {
        state_.dropReady = false;
        state_.hoverIndex = HOVER_NONE;
        return;
    }
    takePointer(frame_);
    wxSetCursor(wxCursor(wxCURSOR_HAND));
    state_.hoverIndex = HOVER_NONE;
    state_.dropPending = true;
    state_.dropReady = true;
    state_.hoverIndex = hitTest(event.GetX(), event.GetY());
}

void PicturePanel::dropAt(int x, int y) {
    if (!state_.dropReady) return;
    state_.dropReady = false;
    state_.dropIndex = hitTest(x, y);
    source_.dropped(state_.dropIndex);
}

void PicturePanel::onLeftUp(wxMouseEvent& event) {
    source_.list->clearDragActive();
    if (!state_.dropPending) return;
    state_.dropPending = false;
    // The hand was set for the whole program; the window's own cursor is the arrow.
    wxSetCursor(wxNullCursor);
    frame_.SetCursor(wxCursor(wxCURSOR_ARROW));
    if (frame_.HasCapture()) frame_.ReleaseMouse();
    PictureState::pictureCaptured = false;
    // The last motion before a release is not always delivered: the drop lands
    // where the button was let go.
    if (state_.dropReady) state_.hoverIndex = hitTest(event.GetX(), event.GetY());
    const int hovered = state_.hoverIndex;
    if (isPictureIndex(hovered)) {
        dropAt(event.GetX(), event.GetY());
        state_.highlightShown = false;
        pictureControl(hovered)->SetBitmap(normalImage(hovered));
        state_.dropIndex = 0;
    }
}

void PicturePanel::onCaptureLost(wxMouseCaptureLostEvent& WXUNUSED(event)) {
    // Another window took the pointer in the middle of a drag: the drag ends
    // without a drop and nothing stays highlighted.
    PictureState::pictureCaptured = false;
    state_.dropPending = false;
    state_.dropReady = false;
    state_.hoverIndex = HOVER_NONE;
    source_.list->clearDragActive();
    const ImageSwap swap = state_.updateHighlight(HIT_NONE);
    if (isPictureIndex(swap.toNormal)) pictureControl(swap.toNormal)->SetBitmap(normalImage(swap.toNormal));
    wxSetCursor(wxNullCursor);
}

void PicturePanel::onSetCursor(wxSetCursorEvent& event) {
    event.SetCursor(wxCursor(PictureState::pictureCaptured ? wxCURSOR_HAND : wxCURSOR_ARROW));
}
