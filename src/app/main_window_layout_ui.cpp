// The main window's controls and sizers (main_window_layout_ui.h).
#include "app/main_window_layout_ui.h"

#include <algorithm>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/font.h>
#include <wx/intl.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <array>
#include <initializer_list>
#include <utility>
#include <vector>

#include "app/app_texts.h"
#include "app/choice_text_ui.h"
#include "app/library.h"
#include "app/picture_table.h"
#include "app/ids.h"
#include "images/images_ui.h"
#include "widgets/mylist_ui.h"
#include "widgets/fit_text_ui.h"
#include "model/translatable.h"
#include "widgets/gtk_runtime_ui.h"
#include "widgets/my_text_ctrl_ui.h"
#include "widgets/tooltips_ui.h"

using namespace tonarix;

namespace {

constexpr int L = wxLEFT;
constexpr int R = wxRIGHT;
constexpr int T = wxTOP;
constexpr int B = wxBOTTOM;
constexpr int ALL = wxALL;
constexpr int CV = wxALIGN_CENTER_VERTICAL;
constexpr int CH = wxALIGN_CENTER_HORIZONTAL;
constexpr int NONE = 0;
// "Adjust to the minimal size" is what every sizer item does by now; the old flag is
// gone from the library and is kept here as a name only.
constexpr int ADJUST = 0;

// The fonts of the two lists of the editor row.
// The desktop's font, as every other text of the window: a fixed size would keep the
// lists small, with rows lower than their neighbours' labels, under a large desktop font.
wxFont listFont() { return wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT); }

wxArrayString toArray(const std::vector<std::string>& items) {
    wxArrayString out;
    for (const auto& s : items) out.Add(wxGetTranslation(wxString::FromAscii(s.c_str())));
    return out;
}

// The sizes of a page's controls, for the empty space that stands for them until the
// page is built: one label and one box measure every text of the page as its own
// controls will (the best size of a label or box is its text's in the toolkit's
// drawing, which only the toolkit can tell), pictures keep their images' size and
// value fields the size measured on the first page.
struct Measures {
    wxStaticText* label = nullptr;
    wxStaticBox* box = nullptr;

    wxSize labelSize(const wxString& text) const {
        label->SetLabel(text);
        label->InvalidateBestSize();
        return label->GetBestSize();
    }
};

// The space a wxStaticBoxSizer takes beside its items, with the box's own least width
// (its label's), as wxStaticBoxSizer reckons it.
class ReservedBoxSizer : public wxBoxSizer {
public:
    ReservedBoxSizer(int borderTop, int borderOther, int boxWidth)
        : wxBoxSizer(wxVERTICAL), top_(borderTop), other_(borderOther), boxWidth_(boxWidth) {}

    wxSize CalcMin() override {
        wxSize size = wxBoxSizer::CalcMin();
        size.x = std::max(size.x + 2 * other_, boxWidth_);
        size.y += top_ + other_;
        return size;
    }
    void RepositionChildren(const wxSize& minSize) override {
        const wxPoint position = m_position;
        const wxSize size = m_size;
        m_position += wxPoint(other_, top_);
        m_size -= wxSize(2 * other_, top_ + other_);
        wxBoxSizer::RepositionChildren(minSize);
        m_position = position;
        m_size = size;
    }

private:
    int top_, other_, boxWidth_;
};

// Where a page's pictures and value fields are kept, by picture index and by control.
struct PageTargets {
    std::array<wxStaticBitmap*, CONTROL_COUNT>& pictures;
    std::array<MyTextCtrl*, CONTROL_COUNT>& fields;
    wxSize& editableField;
    wxSize& readOnlyField;
};

// A group of the picture whose labels, pictures and fields stand in columns, one
// control a column; each label and picture follows a gap (a spacer) in its row.
// The items are the controls' or, on a page not built yet, the space kept for them.
struct PictureColumns {
    wxWindow* page = nullptr;
    std::vector<std::pair<wxSizerItem*, wxSizerItem*>> labels;
    std::vector<std::pair<wxSizerItem*, wxSizerItem*>> pictures;
    std::vector<wxSizerItem*> fields;
};

// The gaps of the rows are measured for the fields' least width. Where the font
// widens the fields, the gaps before labels and pictures are set anew so that each
// label and picture stands centred over its field again.
void centreOverFields(const PictureColumns& group) {
    wxSizer* sizer = group.page->GetSizer();
    const auto align = [&](const std::vector<std::pair<wxSizerItem*, wxSizerItem*>>& row) {
        for (std::size_t i = 0; i < row.size() && i < group.fields.size(); ++i) {
            sizer->SetDimension(wxPoint(0, 0), sizer->GetMinSize());
            const wxRect field = group.fields[i]->GetRect();
            const wxRect item = row[i].second->GetRect();
            const int shift = (field.x + field.width / 2) - (item.x + item.width / 2);
            wxSizerItem* gap = row[i].first;
            gap->AssignSpacer(wxSize(std::max(0, gap->GetMinSize().x + shift), gap->GetMinSize().y));
        }
    };
    // A wider row widens its box and moves the centred fields: twice settles it.
    for (int pass = 0; pass < 2; ++pass) {
        align(group.labels);
        align(group.pictures);
    }
    sizer->SetDimension(wxPoint(0, 0), sizer->GetMinSize());
}

// Builds the rows of the picture pages. A row is a horizontal box sizer; its
// items are labels, spacers, pictures and value fields, each with its own flags.
// Given measures, it builds the same rows of empty space instead of controls.
class PageBuilder {
public:
    PageBuilder(const PageTargets& targets, wxPanel* page, const Measures* measures = nullptr)
        : targets_(targets), page_(page), measures_(measures) {}

    wxBoxSizer* row(wxSizer* parent, int flags, int border) {
        auto* r = new wxBoxSizer(wxHORIZONTAL);
        parent->Add(r, 0, flags, border);
        return r;
    }

    wxSizer* group(wxSizer* parent, const wxString& label, int flags, int border) {
        wxSizer* sizer = nullptr;
        if (measures_) {
            wxStaticBox* box = measures_->box;
            box->SetLabel(wxGetTranslation(label));
            box->InvalidateBestSize();
            int top = 0, other = 0;
            box->GetBordersForSizer(&top, &other);
            sizer = new ReservedBoxSizer(top, other, box->GetBestSize().x);
        } else {
            sizer = new wxStaticBoxSizer(new wxStaticBox(page_, wxID_ANY, wxGetTranslation(label)), wxVERTICAL);
        }
        parent->Add(sizer, 0, flags, border);
        return sizer;
    }

    wxSizerItem* label(wxSizer* row, const wxString& text, const wxSize& size = wxDefaultSize,
                       int flags = L | R | T | CV | ADJUST, int border = 5) {
        if (measures_) {
            // A given size is the floor; the label grows to its text (growLabelledControls).
            const wxSize best = measures_->labelSize(wxGetTranslation(text));
            return row->Add(std::max(size.x, best.x), std::max(size.y, best.y), 0, flags, border);
        }
        auto* st = new wxStaticText(page_, wxID_STATIC, wxGetTranslation(text), wxDefaultPosition,
                                    size, 0);
        return row->Add(st, 0, flags, border);
    }

    static wxSizerItem* spacer(wxSizer* row, int w, int h, int flags, int border) {
        return row->Add(w, h, 0, flags, border);
    }

    wxSizerItem* picture(wxSizer* row, int pictureIndex, int flags, int border) {
        const PictureInfo& info = pictureInfo(pictureIndex);
        if (measures_) return row->Add(info.width, info.height, 0, flags, border);
        const int id = info.pictureId == PICTURE_ID_NONE ? wxID_STATIC : info.pictureId;
        // The size is the image's own; giving it keeps the layout fixed even before
        // the bitmap is there.
        auto* bmp = new wxStaticBitmap(page_, id, GetBitmapResource(info.normalImage),
                                       wxDefaultPosition, wxSize(info.width, info.height), 0);
        targets_.pictures[static_cast<std::size_t>(pictureIndex)] = bmp;
        return row->Add(bmp, 0, flags, border);
    }

    // The value field of the control shown by this picture.
    wxSizerItem* field(wxSizer* row, int pictureIndex, int flags, int border) {
        const int control = controlForPictureIndex(pictureIndex);
        const ControlInfo& info = controlInfo(control);
        // K1, K2 and F1 are created without the read-only style; typed characters
        // are swallowed by the field in every case.
        const bool editable = info.valueFieldId == ID_K1_VALUE || info.valueFieldId == ID_K2_VALUE ||
                              info.valueFieldId == ID_F1_VALUE;
        wxSize& measured = editable ? targets_.editableField : targets_.readOnlyField;
        if (measures_) return row->Add(measured.x, measured.y, 0, flags, border);
        const long style = wxTE_CENTRE | (editable ? 0 : wxTE_READONLY);
        auto* f = new MyTextCtrl(page_, info.valueFieldId, wxEmptyString, wxDefaultPosition,
                                 wxSize(60, 20), style);
        // 60 × 20 is the least; a larger font widens the field to its longest texts.
        if (measured == wxDefaultSize) {
            growToFitTexts(f, {"16/C#-2", "16/000 ", "--/172 "});
            measured = f->GetMinSize();
        } else {
            f->SetMinSize(measured);
        }
        targets_.fields[static_cast<std::size_t>(control)] = f;
        return row->Add(f, 0, flags, border);
    }

private:
    PageTargets targets_;
    wxPanel* page_;
    const Measures* measures_;
};

// Page "Knob/Slider": eight knobs over nine sliders.
void buildKnobSliderPage(PageBuilder& pb, wxPanel* page, std::vector<PictureColumns>& groups) {
    auto* pageSizer = new wxBoxSizer(wxVERTICAL);
    page->SetSizer(pageSizer);
    auto* column = new wxBoxSizer(wxVERTICAL);
    pageSizer->Add(column, 0, B | CH, 5);

    // KNOB: pictures 1–8
    auto* knob = pb.group(column, N_("KNOB"), ALL | CH, 2);
    {
        PictureColumns& columns = groups.emplace_back();
        columns.page = page;
        auto* labels = pb.row(knob, L | R | B, 2);
        const int gaps[] = {15, 33, 33, 33, 33, 34, 34, 34};
        for (int k = 0; k < 8; ++k) {
            wxSizerItem* g = PageBuilder::spacer(labels, gaps[k], 1, L | R | T | CV, 5);
            columns.labels.emplace_back(g, pb.label(labels, wxString::Format("K%d", k + 1)));
        }
        auto* pictures = pb.row(knob, ALL, 3);
        const int pgaps[] = {10, 17, 18, 17, 17, 18, 18, 18};
        for (int k = 0; k < 8; ++k) {
            wxSizerItem* g = PageBuilder::spacer(pictures, pgaps[k], 1, T | B | CV, 5);
            columns.pictures.emplace_back(g, pb.picture(pictures, 1 + k, L | R | CV, 5));
        }
        auto* values = pb.row(knob, L | R | T | CH, 3);
        for (int k = 0; k < 8; ++k) columns.fields.push_back(pb.field(values, 1 + k, L | R | CV, 4));
        auto* empty = pb.row(knob, L | R | B | CH, 5);
        PageBuilder::spacer(empty, 3, 1, ALL | CV, 5);
    }

    // SLIDER: pictures 9–17
    auto* slider = pb.group(column, N_("SLIDER"), ALL | CH, 4);
    {
        PictureColumns& columns = groups.emplace_back();
        columns.page = page;
        auto* labels = pb.row(slider, L | R, 3);
        for (int s = 0; s < 9; ++s) {
            wxSizerItem* g = PageBuilder::spacer(labels, s == 0 ? 12 : 20, 1, L | R | T | CV, 5);
            columns.labels.emplace_back(g, pb.label(labels, wxString::Format("S%d", s + 1), wxSize(20, -1)));
        }
        auto* pictures = pb.row(slider, L | R, 3);
        for (int s = 0; s < 9; ++s) {
            wxSizerItem* g = PageBuilder::spacer(pictures, s == 0 ? 9 : 10, 1, T | B | CV, 5);
            columns.pictures.emplace_back(g, pb.picture(pictures, 9 + s, ALL | CV, 5));
        }
        auto* values = pb.row(slider, L | R, 3);
        for (int s = 0; s < 9; ++s) {
            const int sides = s == 0 ? L : s == 8 ? R : NONE;
            columns.fields.push_back(pb.field(values, 9 + s, sides | CV, 4));
        }
        auto* empty = pb.row(slider, L | R | B, 3);
        PageBuilder::spacer(empty, 3, 1, ALL | CV, 5);
    }
}

// Page "Transport/Button": the six transport buttons over F1–F6.
void buildTransportButtonPage(PageBuilder& pb, wxPanel* page, std::vector<PictureColumns>& groups) {
    auto* pageSizer = new wxBoxSizer(wxVERTICAL);
    page->SetSizer(pageSizer);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    pageSizer->Add(outer, 0, T | B, 5);
    auto* column = new wxBoxSizer(wxVERTICAL);
    outer->Add(column, 0, ALL, 5);

    // TRANSPORT: pictures 18–23
    // A line break in a box's label leaves the frame's top-left corner open on GTK.
    auto* transport = pb.group(column, N_("TRANSPORT"), L | R | B | CH, 5);
    auto* inner = new wxBoxSizer(wxVERTICAL);
    transport->Add(inner, 0, NONE, 5);
    {
        PictureColumns& columns = groups.emplace_back();
        columns.page = page;
        static const char* const names[] = {"RTZ", "REW", "FF", "REC", "STOP", "PLAY"};
        const int gaps[] = {21, 48, 53, 54, 44, 42};
        // The spacer before each label: the first has no sides, those after "FF",
        // "REC" and "STOP" no top.
        const int gapFlags[] = {CV, L | R | T | CV, L | R | T | CV, L | R | CV, L | R | CV,
                                L | R | CV};
        auto* labels = pb.row(inner, L | R, 5);
        for (int i = 0; i < 6; ++i) {
            wxSizerItem* g = PageBuilder::spacer(labels, gaps[i], 1, gapFlags[i], 5);
            columns.labels.emplace_back(g, pb.label(labels, names[i]));
        }
        auto* pictures = pb.row(inner, B, 10);
        for (int i = 0; i < 6; ++i) {
            wxSizerItem* g = PageBuilder::spacer(pictures, i == 0 ? 18 : 41, 1, T | B | CV, 1);
            columns.pictures.emplace_back(g, pb.picture(pictures, 18 + i, ALL | CV, 5));
        }
        auto* values = pb.row(inner, NONE, 3);
        for (int i = 0; i < 6; ++i) {
            PageBuilder::spacer(values, i == 0 ? 3 : 21, 1, ALL | CV, 5);
            columns.fields.push_back(pb.field(values, 18 + i, CV, 1));
        }
        PageBuilder::spacer(values, 3, 1, ALL | CV, 5);
        auto* empty = pb.row(inner, NONE, 3);
        PageBuilder::spacer(empty, 3, 1, ALL | CV, 5);
    }

    // BUTTON: pictures 24–29
    auto* button = pb.group(column, N_("BUTTON"), L | R | B, 5);
    {
        PictureColumns& columns = groups.emplace_back();
        columns.page = page;
        const int gaps[] = {21, 57, 57, 58, 58, 58};
        auto* labels = pb.row(button, L | R, 2);
        for (int i = 0; i < 6; ++i) {
            wxSizerItem* g = PageBuilder::spacer(labels, gaps[i], 1, L | R | T | CV, 5);
            columns.labels.emplace_back(g, pb.label(labels, wxString::Format("F%d", i + 1)));
        }
        auto* pictures = pb.row(button, R | B, 5);
        for (int i = 0; i < 6; ++i) {
            wxSizerItem* g = i == 0 ? PageBuilder::spacer(pictures, 8, 1, ALL | CV, 5)
                                    : PageBuilder::spacer(pictures, 41, 1, T | B | CV, 5);
            columns.pictures.emplace_back(g, pb.picture(pictures, 24 + i, ALL | CV, 5));
        }
        auto* values = pb.row(button, T, 3);
        for (int i = 0; i < 6; ++i) {
            PageBuilder::spacer(values, i == 0 ? 3 : 21, 1, ALL | CV, 5);
            columns.fields.push_back(pb.field(values, 24 + i, CV, 4));
        }
        PageBuilder::spacer(values, 3, 1, ALL | CV, 5);
        auto* empty = pb.row(button, B, 5);
        PageBuilder::spacer(empty, 3, 1, ALL | CV, 5);
    }
}

// Page "Other": wheels, breath controller, pedals and after touch side by side.
void buildOtherPage(PageBuilder& pb, wxPanel* page, std::vector<PictureColumns>&) {
    auto* pageSizer = new wxBoxSizer(wxVERTICAL);
    page->SetSizer(pageSizer);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    pageSizer->Add(outer, 0, T | B, 5);
    auto* groups = new wxBoxSizer(wxHORIZONTAL);
    outer->Add(groups, 0, ALL, 5);

    // On this page every w×1 spacer is (T B, centre-V, 5), every picture (all, centre-V, 5).
    const auto gap = [](wxSizer* row, int width) { PageBuilder::spacer(row, width, 1, T | B | CV, 5); };
    const auto groupColumn = [&](const wxString& label) {
        auto* box = pb.group(groups, label, L | R | B | CV, 5);
        auto* column = new wxBoxSizer(wxVERTICAL);
        box->Add(column, 0, B, 5);
        return column;
    };
    const auto separator = [&] { PageBuilder::spacer(groups, 0, 1, ALL | CV, 5); };
    // A group of one control: its label, the picture between two spacers, its field.
    const auto onePictureGroup = [&](const char* title, const char* name, int control, int labelBorder,
                                     int widthAbove, int widthBelow) {
        auto* column = groupColumn(title);
        auto* label = pb.row(column, L | R | CH, labelBorder);
        pb.label(label, name);
        PageBuilder::spacer(column, widthAbove, 12, ALL | CH, 5);
        auto* picture = pb.row(column, L | R | CH, 5);
        pb.picture(picture, control, ALL | CV, 5);
        PageBuilder::spacer(column, widthBelow, 12, ALL | CH, 5);
        auto* value = pb.row(column, L | R | CH, 3);
        pb.field(value, control, CV, 1);
        auto* empty = pb.row(column, L | R | CH, 3);
        gap(empty, 3);
    };

    // WHEEL: pictures 30 (Pitch Bend) and 31 (Modulation)
    {
        auto* column = groupColumn(N_("WHEEL"));
        auto* labels = pb.row(column, L | R, 5);
        pb.label(labels, N_("Pitch Bend"));
        pb.label(labels, N_("Modulation"));
        auto* pictures = pb.row(column, L | R, 5);
        gap(pictures, 14);
        pb.picture(pictures, 30, ALL | CV, 5);
        gap(pictures, 34);
        pb.picture(pictures, 31, ALL | CV, 5);
        gap(pictures, 24);
        auto* values = pb.row(column, L | R, 3);
        gap(values, 3);
        pb.field(values, 30, R | CV, 3);
        gap(values, 5);
        pb.field(values, 31, L | CV, 5);
        auto* empty = pb.row(column, L | R, 3);
        gap(empty, 3);
    }
    separator();

    // BREATH: picture 0
    onePictureGroup(N_("BREATH"), N_("B.C"), 0, 5, 28, 28);
    separator();

    // PEDAL: pictures 32 (Pedal A) and 33 (Pedal B)
    {
        auto* column = groupColumn(N_("PEDAL"));
        auto* labels = pb.row(column, L | R, 5);
        gap(labels, 3);
        pb.label(labels, N_("Pedal A"));
        gap(labels, 15);
        pb.label(labels, N_("Pedal B"));
        PageBuilder::spacer(column, 27, 12, ALL | CH, 5);
        auto* pictures = pb.row(column, L | R, 5);
        gap(pictures, 2);
        pb.picture(pictures, 32, ALL | CV, 5);
        gap(pictures, 18);
        pb.picture(pictures, 33, ALL | CV, 5);
        PageBuilder::spacer(column, 27, 12, ALL | CH, 5);
        auto* values = pb.row(column, L | R | CH, 3);
        pb.field(values, 32, CV, 1);
        gap(values, 3);
        pb.field(values, 33, L | CV, 5);
        auto* empty = pb.row(column, L | R | CH, 3);
        gap(empty, 3);
    }
    separator();

    // AFTER TOUCH: picture 34
    onePictureGroup(N_("AFTER TOUCH"), N_("     Touch     "), 34, 10, 27, 0);
}

using PageBuild = void (*)(PageBuilder&, wxPanel*, std::vector<PictureColumns>&);
constexpr PageBuild PAGE_BUILDS[PICTURE_PAGE_COUNT] = {buildKnobSliderPage, buildTransportButtonPage, buildOtherPage};

}  // namespace

PicturePages::PicturePages() = default;
PicturePages::~PicturePages() = default;

void PicturePages::buildControls(int page) {
    wxPanel* panel = this->page(page);
    wxSize editable(fieldSizes_.editableWidth, fieldSizes_.editableHeight);
    wxSize readOnly(fieldSizes_.readOnlyWidth, fieldSizes_.readOnlyHeight);
    const PageTargets targets{pictures_, fields_, editable, readOnly};
    PageBuilder builder(targets, panel);
    std::vector<PictureColumns> groups;
    // The page's sizer takes the place of the space kept for it.
    PAGE_BUILDS[page](builder, panel, groups);
    fieldSizes_ = {editable.x, editable.y, readOnly.x, readOnly.y};
    built_[static_cast<std::size_t>(page)] = true;
    // At start the window's own labels grow with the first page's, and their names are
    // set for the whole window.
    growLabelledControls(panel);
    if (page != PAGE_KNOB_SLIDER) gtkNameWithoutPadding(panel);
    // The first page decides for all three.
    if (page == PAGE_KNOB_SLIDER)
        fieldsGrew_ = std::any_of(fields_.begin(), fields_.end(),
                                  [](const MyTextCtrl* f) { return f && f->GetMinSize().x > 60; });
    if (fieldsGrew_)
        for (const PictureColumns& group : groups) centreOverFields(group);
    panel->Layout();
    // A page that scrolls reaches as far as its controls now.
    if (auto* scrolled = wxDynamicCast(panel, wxScrolledWindow)) scrolled->FitInside();
}

void PicturePages::reserve(int page) {
    wxPanel* panel = this->page(page);
    wxSize editable(fieldSizes_.editableWidth, fieldSizes_.editableHeight);
    wxSize readOnly(fieldSizes_.readOnlyWidth, fieldSizes_.readOnlyHeight);
    const PageTargets targets{pictures_, fields_, editable, readOnly};
    Measures measures;
    measures.label = new wxStaticText(panel, wxID_ANY, wxEmptyString);
    measures.box = new wxStaticBox(panel, wxID_ANY, wxT("-"));
    PageBuilder builder(targets, panel, &measures);
    std::vector<PictureColumns> groups;
    PAGE_BUILDS[page](builder, panel, groups);
    if (fieldsGrew_)
        for (const PictureColumns& group : groups) centreOverFields(group);
    measures.label->Destroy();
    measures.box->Destroy();
    // An empty panel would take the focus itself: a screen reader would meet an unnamed
    // stop where the page's controls will be. Built, the page's controls take it.
    panel->SetCanFocus(false);
}

void PicturePages::attachField(int control) {
    if (MyTextCtrl* field = builtField(control)) late_[static_cast<std::size_t>(control)].attach(*field);
}

void PicturePages::onPageChanging(wxBookCtrlEvent& event) {
    event.Skip();
    build(event.GetSelection());
}

void PicturePages::build(int page) {
    if (page < 0 || page >= PICTURE_PAGE_COUNT || built(page)) return;
    buildControls(page);
    for (const auto& told : listeners_) told(page);
}

void PicturePages::buildAll() {
    for (int p = 0; p < PICTURE_PAGE_COUNT; ++p) build(p);
}

wxStaticBitmap* PicturePages::picture(int pictureIndex) {
    build(pictureInfo(pictureIndex).page);
    return builtPicture(pictureIndex);
}

MyTextCtrl* PicturePages::field(int control) {
    build(pictureInfo(pictureIndexForControl(control)).page);
    return builtField(control);
}

MainWindowControls buildMainWindow(wxDialog& window, PicturePages& pages) {
    MainWindowControls out;
    wxDialog* const self = &window;
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    window.SetSizer(top);
    auto* main = new wxBoxSizer(wxVERTICAL);
    top->Add(main, 0, CV, 5);

    // --- Command row ------------------------------------------------------------
    // One row, or two on a screen too narrow for it (fitMainWindowIntoScreen).
    out.commandRows = new wxBoxSizer(wxVERTICAL);
    main->Add(out.commandRows, 0, L | R | T, 5);
    auto* commands = new wxBoxSizer(wxHORIZONTAL);
    out.commandRows->Add(commands, 0, NONE, 0);
    commands->Add(1, 1, 0, L | R | CV, 4);
    const auto button = [&](int id, const char* label, const wxSize& size, int flags, int border) {
        auto* b = new wxButton(self, id, tr(label), wxDefaultPosition, size, 0);
        commands->Add(b, 0, flags, border);
        return b;
    };
    const wxSize cmdSize(70, -1);
    button(ID_SEND, N_("Send"), cmdSize, R | T | B | CV, 3);
    button(ID_VCURVE, N_("V.Curve"), cmdSize, ALL | CV, 2);
    // "A.T Curve" is never shown and has no button: a hidden one would still stand in what
    // a screen reader reads. Its id still opens the curve editor (the command row).
    button(ID_RECEIVE, N_("Receive"), cmdSize, L | R | CV, 2);
    button(ID_CHECK, N_("Check"), cmdSize, L | R | CV, 2);
    button(ID_EXPORT_SHEET, N_("Export sheet\u2026"), wxDefaultSize, L | R | CV, 2);
    button(ID_DEFAULT, N_("Default"), cmdSize, ALL | CV, 2);
    button(ID_DEVICE, N_("Device"), cmdSize, L | R | CV, 2);
    button(ID_HOMEPAGE, N_("Homepage"), cmdSize, L | R | CV, 2);
    button(ID_HELP, N_("Help"), cmdSize, L | R | CV, 2);
    button(ID_ABOUT, N_("About"), cmdSize, L | R | CV, 2);

    // --- Editor row ---------------------------------------------------------------
    auto* editor = new wxBoxSizer(wxHORIZONTAL);
    main->Add(editor, 0, B, 8);
    editor->Add(0, 14, 0, ALL | CV, 5);

    // "Update": the file library
    auto* updateSizer =
        new wxStaticBoxSizer(new wxStaticBox(self, wxID_ANY, _("Update")), wxVERTICAL);
    editor->Add(updateSizer, 0, ALL | CV, 5);
    auto* updateColumn = new wxBoxSizer(wxVERTICAL);
    updateSizer->Add(updateColumn, 0, ALL | CH, 5);
    wxChoice*& fileKindChoice = out.library.kindChoice;
    fileKindChoice = new wxChoice(self, ID_FILE_KIND, wxDefaultPosition, wxSize(198, -1),
                                  toArray(fileKindItems()), 0);
    fileKindChoice->SetSelection(choiceEntryFor(LibraryKind::Setting));
    keepEndOfChoiceTextVisible(fileKindChoice);
    updateColumn->Add(fileKindChoice, 0, L | R | CH, 5);
    wxListBox*& fileList = out.library.list;
    fileList = new wxListBox(self, ID_FILE_LIST, wxDefaultPosition, wxSize(198, 197), wxArrayString(),
                             wxLB_EXTENDED | wxLB_ALWAYS_SB);
    fileList->SetFont(listFont());
    updateColumn->Add(fileList, 0, L | R | T | CH, 5);

    // "Data Select": channel and data list
    auto* dataSizer = new wxStaticBoxSizer(
        new wxStaticBox(self, wxID_ANY, _("Data Select")), wxVERTICAL);
    editor->Add(dataSizer, 0, ALL | CV, 5);
    auto* channelRow = new wxBoxSizer(wxHORIZONTAL);
    dataSizer->Add(channelRow, 0, T, 8);
    channelRow->Add(new wxStaticText(self, wxID_STATIC, _("Channel")), 0,
                    L | R | CV | ADJUST, 5);
    const wxArrayString channels = toArray(channelItems());
    wxComboBox*& channelBox = out.assignment.channelBox;
    channelBox = new wxComboBox(self, ID_CHANNEL, channels[0], wxDefaultPosition, wxSize(144, -1),
                                channels, wxCB_READONLY);
    channelBox->SetStringSelection(channels[0]);
    channelRow->Add(channelBox, 0, CV, 5);
    auto* dataColumn = new wxBoxSizer(wxVERTICAL);
    dataSizer->Add(dataColumn, 0, R | T | CH, 5);
    Mylist*& dataList = out.assignment.dataList;
    dataList = new Mylist(self, ID_DATA_SELECT_LIST, wxDefaultPosition, wxSize(195, 192),
                          wxArrayString(), wxLB_SINGLE | wxLB_ALWAYS_SB);
    dataList->SetFont(listFont());
    dataColumn->Add(dataList, 0, L | R | B | CH, 5);

    // "State" and "Date Type"
    // (over each other, or side by side on a low screen: fitMainWindowIntoScreen)
    auto* radioColumn = new wxBoxSizer(wxVERTICAL);
    out.radioGroups = radioColumn;
    editor->Add(radioColumn, 0, R | T | B, 5);
    const auto radioGroup = [&](const char* title, wxRadioButton** radios, const int ids[3],
                                const char* const labels[3], const int flags[3]) {
        auto* sizer = new wxStaticBoxSizer(new wxStaticBox(self, wxID_ANY, tr(title)),
                                           wxVERTICAL);
        radioColumn->Add(sizer, 0, ALL | CH, 5);
        for (int i = 0; i < 3; ++i) {
            radios[i] = new wxRadioButton(self, ids[i], tr(labels[i]), wxDefaultPosition,
                                          wxSize(i == 0 ? 103 : -1, 17), i == 0 ? wxRB_GROUP : 0);
            sizer->Add(radios[i], 0, flags[i], 5);
        }
        sizer->Add(0, 13, 0, L | R | B | CH, 5);
    };
    {
        const int ids[3] = {ID_LAYER1, ID_LAYER2, ID_LAYER3};
        const char* const labels[3] = {N_("Layer1(Default)"), N_("Layer2(A)"), N_("Layer3(B)")};
        const int flags[3] = {L | T | B, ALL, ALL};
        radioGroup(N_("State"), out.assignment.layerRadio.data(), ids, labels, flags);
    }
    {
        const int ids[3] = {ID_TYPE_CONTROLLER, ID_TYPE_NOTE, ID_TYPE_PROGRAM};
        const char* const labels[3] = {N_("Controller "), N_("Note"), N_("Program")};
        const int flags[3] = {L | T | B, L | T | B, L | T | B};
        radioGroup(N_("Date Type"), out.assignment.dataTypeRadio.data(), ids, labels, flags);
    }
    // The first button of each group is the selected one.
    out.assignment.layerRadio[0]->SetValue(true);
    out.assignment.dataTypeRadio[0]->SetValue(true);

    // --- Picture notebook ---------------------------------------------------------
    wxNotebook*& pictureBook = pages.book_;
    pictureBook = new wxNotebook(self, ID_PICTURE_BOOK, wxDefaultPosition, wxDefaultSize, wxBK_DEFAULT);
    const int pageIds[PICTURE_PAGE_COUNT] = {ID_PAGE_KNOB_SLIDER, ID_PAGE_TRANSPORT_BUTTON, ID_PAGE_OTHER};
    // The pages can scroll, for a screen too small for the window (fitMainWindowIntoScreen);
    // until then they have no scroll rate, and no scroll bars.
    const long scrolls = wxHSCROLL | wxVSCROLL;
    const long pageStyles[PICTURE_PAGE_COUNT] = {wxNO_FULL_REPAINT_ON_RESIZE | wxTAB_TRAVERSAL | scrolls,
                                                 wxTAB_TRAVERSAL | scrolls, wxTAB_TRAVERSAL | scrolls};
    const char* const pageNames[PICTURE_PAGE_COUNT] = {N_("Knob/Slider"), N_("Transport/Button"), N_("Other")};
    for (int p = 0; p < PICTURE_PAGE_COUNT; ++p)
        pages.pages_[static_cast<std::size_t>(p)] =
            new wxScrolledWindow(pictureBook, pageIds[p], wxDefaultPosition, wxDefaultSize, pageStyles[p]);
    // The first page is on show; its fields give the fields' size at the user's font.
    pages.buildControls(PAGE_KNOB_SLIDER);
    for (int p = 0; p < PICTURE_PAGE_COUNT; ++p) {
        if (p != PAGE_KNOB_SLIDER) pages.reserve(p);
        pictureBook->AddPage(pages.page(p), wxGetTranslation(pageNames[p]), false);
    }
    pictureBook->Bind(wxEVT_NOTEBOOK_PAGE_CHANGING, &PicturePages::onPageChanging, &pages);
    main->Add(pictureBook, 1, L | R | wxEXPAND, 10);

    // The strip under the notebook: Listen, Learn, the monitor and the quiet note of what
    // was heard (app/listen_ui.h fills it).
    out.listenStrip = new wxBoxSizer(wxHORIZONTAL);
    main->Add(out.listenStrip, 0, L | R | T | B | wxEXPAND, 10);

    // The sizes above are the least each control takes: at a larger font or scale
    // buttons, labels and radio buttons grow to show their text whole.
    growLabelledControls(self);
    // The data list as wide as a usual entry at the desktop's font, beside its scroll bar:
    // at a large font its fixed width would cut every name.
    const int entryWidth = dataList->GetTextExtent(wxT("001 Modulation Wheel")).x +
                           wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, dataList) + dataList->FromDIP(16);
    if (entryWidth > dataList->GetMinSize().x) dataList->SetMinSize(wxSize(entryWidth, dataList->GetMinSize().y));
    // The library list stands under the file-kind choice as wide as it.
    fileList->SetMinSize(wxSize(std::max(fileList->GetMinSize().x, fileKindChoice->GetMinSize().x),
                                fileList->GetMinSize().y));

    // What a screen reader calls the controls that have no label of their own, or whose
    // shown text is not their name (the choice shows its entry, padded to the right).
    gtkSetAccessibleText(fileKindChoice, _("Library file kind"), wxString());
    gtkSetAccessibleText(fileList, _("Library"), wxString());
    gtkSetAccessibleText(channelBox, _("Channel"), wxString());
    gtkSetAccessibleText(dataList, _("Data list"), wxString());
    gtkSetAccessibleText(pictureBook, _("Picture of the instrument"), wxString());
    gtkNameWithoutPadding(self);
    return out;
}

namespace {

// Moves the command row's last buttons into a second row under it until the first row
// is no wider than the second (the row's spacer stays first).
void breakCommandRow(wxBoxSizer& rows) {
    auto* first = dynamic_cast<wxBoxSizer*>(rows.GetItem(static_cast<std::size_t>(0))->GetSizer());
    if (!first || rows.GetItemCount() > 1) return;
    auto* second = new wxBoxSizer(wxHORIZONTAL);
    rows.Add(second, 0, NONE, 0);
    // The second row starts where the first does, with the same spacer.
    const wxSizerItem* lead = first->GetItem(static_cast<std::size_t>(0));
    second->Add(lead->GetMinSize().x, lead->GetMinSize().y, 0, lead->GetFlag(), lead->GetBorder());
    while (first->GetItemCount() > 2 && first->CalcMin().x > second->CalcMin().x) {
        const std::size_t last = first->GetItemCount() - 1;
        wxSizerItem* item = first->GetItem(last);
        wxWindow* button = item->GetWindow();
        const int flags = item->GetFlag();
        const int border = item->GetBorder();
        first->Detach(last);
        second->Insert(1, button, 0, flags, border);
    }
}

}  // namespace

void fitMainWindowIntoScreen(wxDialog& window, const MainWindowControls& controls, PicturePages& pages) {
    wxSizer* sizer = window.GetSizer();
    if (!sizer) return;
    const wxSize room = contentRoomOnScreen(window);
    if (sizer->GetMinSize().x > room.x && controls.commandRows) breakCommandRow(*controls.commandRows);
    // Too high: the layer and data-type groups side by side, where the width allows.
    if (sizer->GetMinSize().y > room.y && controls.radioGroups) {
        controls.radioGroups->SetOrientation(wxHORIZONTAL);
        if (sizer->GetMinSize().x > room.x) controls.radioGroups->SetOrientation(wxVERTICAL);
    }

    // What is still too large comes off the picture's pages, which then scroll. A page's
    // scroll bars take room of their own: the second pass takes that off as well. A page
    // not built yet holds the room its controls will take, which counts the same.
    const int step = window.FromDIP(10);
    for (int pass = 0; pass < 2; ++pass) {
        const wxSize need = sizer->GetMinSize();
        const wxSize over(std::max(0, need.x - room.x), std::max(0, need.y - room.y));
        if (over.x == 0 && over.y == 0) break;
        for (int p = 0; p < PICTURE_PAGE_COUNT; ++p) {
            auto* scrolled = wxDynamicCast(pages.page(p), wxScrolledWindow);
            if (!scrolled || !scrolled->GetSizer()) continue;
            const wxSize content = scrolled->GetSizer()->GetMinSize();
            const wxSize shown = scrolled->GetMinSize().IsFullySpecified() ? scrolled->GetMinSize() : content;
            // Room for a few rows of the picture at the least.
            const int least = 4 * window.GetCharHeight();
            scrolled->SetScrollRate(step, step);
            gtkKeepScrollBarsShown(scrolled);
            scrolled->SetMinSize(wxSize(std::max(std::min(least, content.x), shown.x - over.x),
                                        std::max(std::min(least, content.y), shown.y - over.y)));
            scrolled->FitInside();
        }
        pages.book()->InvalidateBestSize();
    }
}
