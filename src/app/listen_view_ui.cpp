// The main window's side of listening (app/listen_ui.h): the setting the messages are
// matched against, the lit and checked controls in the picture and their value fields,
// and learn's field, over the picture panel and the assignment editor.
#include <wx/dcmemory.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/statbmp.h>

#include <algorithm>

#include "app/assignment_panel_ui.h"
#include "app/listen_ui.h"
#include "app/picture_panel_ui.h"
#include "app/picture_table.h"
#include "images/images_ui.h"
#include "model/setting_editor.h"
#include "widgets/my_text_ctrl_ui.h"

using namespace tonarix;

namespace {

wxColour mix(const wxColour& a, const wxColour& b, double share) {
    const auto channel = [share](unsigned char x, unsigned char y) {
        return static_cast<unsigned char>(x + (y - x) * share + 0.5);
    };
    return wxColour(channel(a.Red(), b.Red()), channel(a.Green(), b.Green()), channel(a.Blue(), b.Blue()));
}

class MainWindowListenView : public ListenView {
public:
    MainWindowListenView(SettingEditor& editor, PicturePanel& picture, AssignmentPanel& assignment)
        : editor_(editor), picture_(picture), assignment_(assignment) {}

    DeviceSetting listenedSetting() const override { return editor_.workingSetting(); }

    void showControlState(int control, bool lit, bool checked) override {
        const int pictureIndex = pictureIndexForControl(control);
        const PictureInfo& info = pictureInfo(pictureIndex);
        // A page never built has nothing lit or marked to put back.
        if (!lit && !checked && !picture_.builtPicture(pictureIndex)) return;
        if (wxStaticBitmap* bitmap = picture_.pictureControl(pictureIndex))
            bitmap->SetBitmap(GetBitmapResource(wxString::FromAscii(lit ? info.highlightImage : info.normalImage)));
        if (lit) showPageOf(control);
        MyTextCtrl* field = assignment_.valueField(control);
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

    // The lighter drawing with the value on a dark band at its foot, like a display.
    void showLiveValue(int control, const std::string& value) override {
        const int pictureIndex = pictureIndexForControl(control);
        wxStaticBitmap* bitmap = picture_.pictureControl(pictureIndex);
        if (!bitmap || value.empty()) return;
        const wxBitmap source = GetBitmapResource(wxString::FromAscii(pictureInfo(pictureIndex).highlightImage));
        if (!source.IsOk()) return;
        wxBitmap shown = source.GetSubBitmap(wxRect(0, 0, source.GetWidth(), source.GetHeight()));
        {
            wxMemoryDC dc(shown);
            wxFont font = bitmap->GetFont();
            font.SetPixelSize(wxSize(0, std::max(9, shown.GetHeight() / 4)));
            font.SetWeight(wxFONTWEIGHT_BOLD);
            dc.SetFont(font);
            const wxString text = wxString::FromUTF8(value);
            const wxSize extent = dc.GetTextExtent(text);
            const int bandHeight = extent.y + 2;
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(wxColour(0x20, 0x20, 0x20)));
            dc.DrawRectangle(0, shown.GetHeight() - bandHeight, shown.GetWidth(), bandHeight);
            dc.SetTextForeground(*wxWHITE);
            dc.DrawText(text, (shown.GetWidth() - extent.x) / 2, shown.GetHeight() - bandHeight + 1);
        }
        bitmap->SetBitmap(shown);
    }

    void learnSelect(int control, int layer) override {
        // The layer as its radio button chooses it, so that the editor switches as for a click.
        if (isLayered(control) && layer >= 1 && layer <= LAYER_COUNT && layer != editor_.currentLayer()) {
            wxRadioButton* radio = assignment_.layerRadio(layer - 1);
            radio->SetValue(true);
            wxCommandEvent chosen(wxEVT_RADIOBUTTON, radio->GetId());
            chosen.SetEventObject(radio);
            chosen.SetInt(1);
            radio->GetEventHandler()->ProcessEvent(chosen);
        }
        showPageOf(control);
        assignment_.valueField(control)->SetFocus();
    }

private:
    void showPageOf(int control) {
        const auto page = pictureInfo(pictureIndexForControl(control)).page;
        if (picture_.book()->GetSelection() != page) picture_.showPage(page);
    }

    SettingEditor& editor_;
    PicturePanel& picture_;
    AssignmentPanel& assignment_;
};

}  // namespace

std::unique_ptr<ListenView> makeMainWindowListenView(SettingEditor& editor, PicturePanel& picture,
                                                     AssignmentPanel& assignment) {
    return std::make_unique<MainWindowListenView>(editor, picture, assignment);
}
