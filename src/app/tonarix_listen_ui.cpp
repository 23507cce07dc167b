// The main window's side of listening (app/listen_ui.h): the setting the messages are
// matched against, the lit and checked controls in the picture, and learn's field.
#include <wx/dcmemory.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>

#include <algorithm>

#include "app/listen_ui.h"
#include "app/picture_table.h"
#include "app/tonarix_ui.h"
#include "images/images_ui.h"
#include "model/setting_editor.h"
#include "widgets/my_text_ctrl_ui.h"

using namespace tonarix;

namespace {

// Blends each channel in a straight line: share 0 gives a, share 1 gives b. Adding 0.5 before the
// cast, which cuts off the fraction, rounds to the nearest value: from 255 to 46 at 0.3 is 192.3,
// stored as 192.
wxColour mix(const wxColour& a, const wxColour& b, double share) {
    const auto channel = [share](unsigned char x, unsigned char y) {
        return static_cast<unsigned char>(x + (y - x) * share + 0.5);
    };
    return wxColour(channel(a.Red(), b.Red()), channel(a.Green(), b.Green()), channel(a.Blue(), b.Blue()));
}

}  // namespace

void Tonarix::setUpListening() {
    ListenView& view = *this;
    // The window is passed twice, as the window itself and as the ListenView. The strip must have
    // been made before this.
    listen_ = std::make_unique<ListenUi>(*this, view, *listenStrip);
    Layout();
    if (GetSizer()) GetSizer()->SetSizeHints(this);
}

DeviceSetting Tonarix::listenedSetting() const { return settingEditor->workingSetting(); }

// Lit wins over checked when both are set. Setting the plain or highlighted drawing also removes a
// value that showLiveValue() drew over the picture.
void Tonarix::showControlState(int control, bool lit, bool checked) {
    const int pictureIndex = pictureIndexForControl(control);
    if (wxStaticBitmap* bitmap = pictureBitmaps[static_cast<std::size_t>(pictureIndex)]) {
        const PictureInfo& info = pictureInfo(pictureIndex);
        bitmap->SetBitmap(GetBitmapResource(wxString::FromAscii(lit ? info.highlightImage : info.normalImage)));
    }
    if (lit) {
        const int page = pictureInfo(pictureIndex).page;
        // Only a lit control turns the page, and only when another page is showing, so no needless
        // page-change events are sent.
        if (pictureBook->GetSelection() != page) pictureBook->SetSelection(static_cast<size_t>(page));
    }
    MyTextCtrl* field = valueFields[static_cast<std::size_t>(control)];
    // Cleared first, so that the colour read next is the theme's own and tints do not build on one
    // another.
    field->SetBackgroundColour(wxNullColour);
    const wxColour theme = field->GetBackgroundColour();
    // Lit: the theme's selection colour shows through; checked: a green tint that stays.
    if (lit)
        field->showBackground(mix(theme, wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT), 0.45));
    else if (checked)
        field->showBackground(mix(theme, wxColour(0x2E, 0xA0, 0x43), 0.3));
    else
        field->showBackground(wxColour());
}

void Tonarix::showLiveValue(int control, const std::string& value) {
    wxStaticBitmap* bitmap = pictureBitmaps[static_cast<std::size_t>(pictureIndexForControl(control))];
    // An empty value leaves the picture as it is.
    if (!bitmap || value.empty()) return;
    // The lighter drawing with the value on a dark band at its foot, like a display.
    const PictureInfo& info = pictureInfo(pictureIndexForControl(control));
    const wxBitmap source = GetBitmapResource(wxString::FromAscii(info.highlightImage));
    if (!source.IsOk()) return;
    // Copies of a wxBitmap share their pixels; a sub-bitmap of the full size is a separate one to
    // draw on.
    wxBitmap shown = source.GetSubBitmap(wxRect(0, 0, source.GetWidth(), source.GetHeight()));
    {
        // The inner block ends the drawing context before the bitmap is used, since a bitmap must
        // not stay selected in one.
        wxMemoryDC dc(shown);
        wxFont font = GetFont();
        // A quarter of the picture's height, but at least 9 pixels: 60 gives 15, while 24 would
        // give 6 and gets 9.
        font.SetPixelSize(wxSize(0, std::max(9, shown.GetHeight() / 4)));
        font.SetWeight(wxFONTWEIGHT_BOLD);
        dc.SetFont(font);
        const wxString text = wxString::FromUTF8(value);
        const wxSize extent = dc.GetTextExtent(text);
        // One pixel above and one below the text, which is why it is drawn one pixel under the
        // band's top.
        const int bandHeight = extent.y + 2;
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxColour(0x20, 0x20, 0x20)));
        dc.DrawRectangle(0, shown.GetHeight() - bandHeight, shown.GetWidth(), bandHeight);
        dc.SetTextForeground(*wxWHITE);
        dc.DrawText(text, (shown.GetWidth() - extent.x) / 2, shown.GetHeight() - bandHeight + 1);
    }
    bitmap->SetBitmap(shown);
}

void Tonarix::learnSelect(int control, int layer) {
    // The layer changes only for a layered control and a valid layer that is not current;
    // otherwise just the page and the focus move.
    if (isLayered(control) && layer >= 1 && layer <= LAYER_COUNT && layer != settingEditor->currentLayer()) {
        switchLayer(layer);
        // The radio buttons count from 0, so layer 2 is button 1. SetValue() sends no event, hence
        // the explicit switchLayer().
        layerRadio[layer - 1]->SetValue(true);
    }
    const int page = pictureInfo(pictureIndexForControl(control)).page;
    if (pictureBook->GetSelection() != page) pictureBook->SetSelection(static_cast<size_t>(page));
    MyTextCtrl* field = valueFields[static_cast<std::size_t>(control)];
    field->SetFocus();
}
