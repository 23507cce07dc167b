// The picture panel: the instrument's picture on its three notebook pages, and the
// drag of a data-list entry over it — which control
// lies under the pointer, the highlight of a control that takes the entry, and the
// drop. It owns the pictures, their images and the drag state; it knows the data list
// only as the list a drag starts from, and is told the data type and where a drop goes.
// The rules themselves are in picture_rules.h.
#pragma once

#include <wx/event.h>

#include <array>
#include <functional>

#include "app/main_window_layout_ui.h"
#include "app/picture_rules.h"

class wxMouseCaptureLostEvent;
class wxSetCursorEvent;

class PicturePanel : public wxEvtHandler {
public:
    // What the picture is told of the drag: the data type of the list it comes from,
    // and what a drop on a picture index does (true when the control took the entry).
    struct DragSource {
        Mylist* list = nullptr;
        std::function<int()> draggedType;
        std::function<bool(int pictureIndex)> dropped;
    };

    // frame: the window that holds the pointer during a drag (the pictures' rectangles
    // are in its coordinates).
    PicturePanel(wxWindow& frame, PicturePages& pages, DragSource source);

    // The notebook's tabs say what each page holds (their tooltips).
    void describePages();
    // The pictures' rectangles in the frame, once it is laid out; nothing highlighted.
    void computeHitRects();
    // Every picture shows its normal image.
    void resetImages();
    void showPage(tonarix::PicturePage page);

    // The picture control of a picture index, its page built first.
    wxStaticBitmap* pictureControl(int pictureIndex) const { return pages_.picture(pictureIndex); }
    // The same, or null while its page has not been built.
    wxStaticBitmap* builtPicture(int pictureIndex) const { return pages_.builtPicture(pictureIndex); }
    wxNotebook* book() const { return pages_.book(); }
    wxPanel* page(int page) const { return pages_.page(page); }
    PicturePages& pages() const { return pages_; }
    // Hit rectangles, highlight and drop state of the drag.
    const tonarix::PictureState& dragState() const { return state_; }

private:
    // The accepting picture at (x, y) in frame coordinates, or tonarix::HIT_NONE;
    // swaps the highlight images as the rule says.
    int hitTest(int x, int y);
    void dropAt(int x, int y);
    void onDragStarted(wxCommandEvent& event);
    void onMotion(wxMouseEvent& event);
    void onLeftUp(wxMouseEvent& event);
    void onCaptureLost(wxMouseCaptureLostEvent& event);
    void onSetCursor(wxSetCursorEvent& event);
    // A newly built page's pictures: their tooltips and rectangles.
    void describePictures(int page);
    void placeHitRects();

    wxWindow& frame_;
    PicturePages& pages_;
    DragSource source_;
    tonarix::PictureState state_;
};
