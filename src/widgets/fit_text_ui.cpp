#include "widgets/fit_text_ui.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/display.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/textwrapper.h>
#include <wx/window.h>

#include <algorithm>

namespace tonarix {

void growToBestSize(wxWindow* window) {
    if (!window) return;
    const wxSize given = window->GetMinSize();
    const wxSize best = window->GetBestSize();
    const wxSize grown(std::max(given.x, best.x), std::max(given.y, best.y));
    if (grown != given) window->SetMinSize(grown);
}

void growToFitTexts(wxTextCtrl* text, std::initializer_list<const char*> samples) {
    if (!text) return;
    int widest = 0, tallest = 0;
    for (const char* sample : samples) {
        const wxSize extent = text->GetTextExtent(wxString::FromUTF8(sample));
        widest = std::max(widest, extent.x);
        tallest = std::max(tallest, extent.y);
    }
    // Room for the cursor after the last character.
    const wxSize needed = text->GetSizeFromTextSize(widest + 2, tallest);
    const wxSize given = text->GetMinSize();
    const wxSize grown(std::max(given.x, needed.x), std::max(given.y, needed.y));
    if (grown != given) text->SetMinSize(grown);
}

void growToLineHeight(wxTextCtrl* field) {
    if (!field || field->IsMultiLine()) return;
    // The toolkit's default height for a field follows its default font, not the
    // desktop's: at a large font it is lower than a line, and cuts what reaches below
    // the line ("gjpqy") and above the capitals ("Ä").
    const int line = std::max(field->GetCharHeight(), field->GetTextExtent(wxT("Agjpqy")).y);
    const int least = line + field->FromDIP(4);
    const wxSize given = field->GetMinSize();
    const int height = given.y > 0 ? given.y : field->GetBestSize().y;
    if (height < least) field->SetMinSize(wxSize(given.x, least));
}

int wrappedHeight(wxWindow* window, const wxString& text, int width) {
    if (!window) return 0;
    struct Counter : wxTextWrapper {
        int lines = 1;
        void OnOutputLine(const wxString&) override {}
        void OnNewLine() override { ++lines; }
    } counter;
    // A character to spare: the toolkit measures a line a little wider than wx does,
    // and may break it one word earlier.
    counter.Wrap(window, text, std::max(1, width - window->GetCharWidth()));
    return counter.lines * window->GetTextExtent(wxT("Agjpqy")).y;
}

void growButtonToLabel(wxButton* button) {
    if (!button) return;
    // A button's own best size holds a wide default minimum; what counts here is the
    // label with a margin of about a character on each side, so that it never
    // touches the button's edges.
    const int textWidth = button->GetTextExtent(button->GetLabelText()).x;
    const int width = textWidth + 3 * button->GetCharWidth();
    const wxSize given = button->GetMinSize();

    const wxSize grown(std::max(given.x, width), std::max(given.y, button->GetBestSize().y));
    if (grown != given) button->SetMinSize(grown);
}

void growLabelledControls(wxWindow* top, UnsizedButtons unsized) {
    if (!top) return;
    for (wxWindow* child : top->GetChildren()) {
        if (auto* button = wxDynamicCast(child, wxButton)) {
            // A button made without a width may keep the toolkit's usual one as its least.
            const bool keep = unsized == UnsizedButtons::KeepToolkitWidth && button->GetMinSize().x == wxDefaultCoord &&
                              button->GetBestSize().x >= button->GetTextExtent(button->GetLabelText()).x +
                                                            3 * button->GetCharWidth();
            if (!keep) growButtonToLabel(button);
        }
        else if (auto* field = wxDynamicCast(child, wxTextCtrl))
            growToLineHeight(field);
        else if (wxDynamicCast(child, wxStaticText) || wxDynamicCast(child, wxChoice) ||
            wxDynamicCast(child, wxCheckBox) || wxDynamicCast(child, wxRadioButton))
            growToBestSize(child);
        if (!child->IsTopLevel()) growLabelledControls(child, unsized);
    }
}

wxSize contentRoomOnScreen(wxWindow& window) {
    const int display = wxDisplay::GetFromWindow(&window);
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
    wxSize frame(std::max(0, window.GetSize().x - window.GetClientSize().x),
                 std::max(0, window.GetSize().y - window.GetClientSize().y));
    if (frame.y == 0) frame.y = 2 * window.GetCharHeight() + window.FromDIP(4);
    return {area.width - frame.x, area.height - frame.y};
}

}  // namespace tonarix
