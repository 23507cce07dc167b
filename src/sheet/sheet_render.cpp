/*
 * Draws the setting sheet as pages and delivers them as PDF, PNG, raw RGB pixels or a file.
 * planPages finds the pages by drawing them on a scratch surface: each draw returns the first
 * finding that did not fit, and this starts the next page. renderPdf and pagesSurface then draw
 * the planned pages again with the same PageDrawer, so plan and output agree. renderSheet picks
 * the form, handing HTML to sheetHtml, and writeSheet stores the finished bytes.
 */
#include "sheet/sheet_render.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "model/atomic_file.h"
#include "model/controls.h"
#include "model/message_text.h"
#include "model/sent_message.h"
#include "sheet/sheet_pictures.h"
#include "model/translatable.h"

namespace tonarix {

namespace {

// These lengths, like every coordinate and font size in the page drawing, are in points. Images
// get their resolution from a scale set on the context, not from other numbers here.
constexpr double MARGIN = 24;
constexpr double GAP = 4;
constexpr double PAD = 8;
constexpr const char* FONT = "Sans";

// x and y are the top left corner; y grows downwards, as in cairo.
struct Box {
    double x, y, w, h;
};

// cairo objects that free themselves.
struct SurfaceFree {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextFree {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
struct LayoutFree {
    void operator()(PangoLayout* l) const { g_object_unref(l); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceFree>;
using Context = std::unique_ptr<cairo_t, ContextFree>;
using Layout = std::unique_ptr<PangoLayout, LayoutFree>;

void colour(cairo_t* cr, unsigned rgb) {
    // Takes the colour as 0xRRGGBB and gives cairo fractions: 0xA00000 becomes 160/255 red, about
    // 0.63, with no green or blue.
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

void roundedRect(cairo_t* cr, const Box& b, double r) {
    // Starts a fresh sub-path, or cairo would join the current point to the first arc with a line.
    // Cairo adds the straight sides itself between one arc's end and the next one's start,
    // beginning at the top right corner.
    cairo_new_sub_path(cr);
    cairo_arc(cr, b.x + b.w - r, b.y + r, r, -G_PI / 2, 0);
    cairo_arc(cr, b.x + b.w - r, b.y + b.h - r, r, 0, G_PI / 2);
    cairo_arc(cr, b.x + r, b.y + b.h - r, r, G_PI / 2, G_PI);
    cairo_arc(cr, b.x + r, b.y + r, r, G_PI, 3 * G_PI / 2);
    cairo_close_path(cr);
}

// A layout of text in the sheet's font at a size in points.
Layout textLayout(cairo_t* cr, const std::string& s, double size, bool bold) {
    Layout layout(pango_cairo_create_layout(cr));
    PangoFontDescription* font = pango_font_description_from_string(FONT);
    // An absolute size is taken in the context's units, not converted through a screen resolution,
    // so text keeps its proportion to the boxes at every scale.
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(layout.get(), font);
    pango_font_description_free(font);
    pango_layout_set_text(layout.get(), s.c_str(), -1);
    return layout;
}

// Text in a box width, at most maxLines lines (ellipsized after them; 0: no limit).
// Returns the height it takes.
double text(cairo_t* cr, const std::string& s, double x, double y, double width, double size, bool bold,
            unsigned rgb, int maxLines = 1, PangoAlignment align = PANGO_ALIGN_LEFT) {
    Layout layout = textLayout(cr, s, size, bold);
    pango_layout_set_width(layout.get(), static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    if (maxLines > 0) {
        // Pango reads a negative height as a number of lines, a positive one as a length. With -2,
        // the second line ends in an ellipsis when more text follows.
        pango_layout_set_height(layout.get(), -maxLines);
        pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_END);
    }
    pango_layout_set_alignment(layout.get(), align);
    colour(cr, rgb);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout.get());
    int w = 0, h = 0;
    pango_layout_get_size(layout.get(), &w, &h);
    // The height is what the text really took, in Pango units turned back into points. Callers add
    // it to their y to place what comes next.
    return static_cast<double>(h) / PANGO_SCALE;
}

double textWidth(cairo_t* cr, const std::string& s, double size, bool bold) {
    // No width is set on this layout, so the text is not wrapped and its natural width is
    // measured.
    Layout layout = textLayout(cr, s, size, bold);
    int w = 0, h = 0;
    pango_layout_get_size(layout.get(), &w, &h);
    return static_cast<double>(w) / PANGO_SCALE;
}

// Where every control's cell lies on a page: the controls without layers (wheels, B.C,
// Touch, pedals) in a column at the left as on the instrument, then the rows of knobs,
// sliders, buttons and transport buttons.
struct PageLayout {
    Box header;
    Box panel;
    Box findings;
    std::vector<Box> cells = std::vector<Box>(CONTROL_COUNT);
};

void placeRow(PageLayout& l, int first, int count, double x, double y, double width, double height) {
    // The gaps lie only between the cells: four cells in a width of 100 with gaps of 4 are (100 -
    // 12) / 4 = 22 wide and start 26 apart.
    const double w = (width - (count - 1) * GAP) / count;
    for (int i = 0; i < count; ++i) l.cells[first + i] = {x + i * (w + GAP), y, w, height};
}

PageLayout pageLayout(const SheetPageSize& page) {
    PageLayout l;
    l.header = {MARGIN, MARGIN, page.width - 2 * MARGIN, 34};
    // The controls take two thirds of the page; what is left below lists the findings.
    const double panelHeight = std::round(page.height * 0.6);
    // On A4, 842 by 595, the header ends at 58, so the panel starts at 64 and is 357 high. The
    // findings start at 431 and get the 140 points left above the bottom margin.
    l.panel = {MARGIN, l.header.y + l.header.h + 6, page.width - 2 * MARGIN, panelHeight};
    l.findings = {MARGIN, l.panel.y + l.panel.h + 10, page.width - 2 * MARGIN, 0};
    l.findings.h = page.height - MARGIN - l.findings.y;

    const double innerTop = l.panel.y + PAD;
    const double innerHeight = l.panel.h - 2 * PAD;
    const double otherWidth = 104;
    // Pitch Bend, Modulation, B.C, Touch, Pedal A, Pedal B from the top.
    const int otherOrder[OTHER_COUNT] = {OTHER_PITCH_BEND, OTHER_MODULATION, OTHER_BREATH,
                                         OTHER_TOUCH, OTHER_PEDAL_A, OTHER_PEDAL_B};
    const double otherHeight = (innerHeight - (OTHER_COUNT - 1) * GAP) / OTHER_COUNT;
    for (int i = 0; i < OTHER_COUNT; ++i)
        l.cells[FIRST_OTHER + otherOrder[i]] = {l.panel.x + PAD, innerTop + i * (otherHeight + GAP), otherWidth,
                                                otherHeight};

    // The rows start right of the column: on A4 at 24 + 8 + 104 + 16 = 152, which leaves them 658
    // points of width.
    const double x = l.panel.x + PAD + otherWidth + 2 * PAD;
    const double width = l.panel.x + l.panel.w - PAD - x;
    const double rowGap = 8;
    // Knobs and sliders get 28 percent each of the height without the gaps, and the two button
    // rows share the rest. On A4, 341 - 24 = 317 gives two rows of 88.76 and two of 69.74, which
    // with the gaps fill the panel exactly.
    const double tall = (innerHeight - 3 * rowGap) * 0.28;
    const double low = (innerHeight - 3 * rowGap - 2 * tall) / 2;
    double y = innerTop;
    placeRow(l, FIRST_KNOB, KNOB_COUNT, x, y, width, tall);
    y += tall + rowGap;
    placeRow(l, FIRST_SLIDER, SLIDER_COUNT, x, y, width, tall);
    y += tall + rowGap;
    placeRow(l, FIRST_BUTTON, BUTTON_COUNT, x, y, width, low);
    y += low + rowGap;
    placeRow(l, FIRST_TRANSPORT, TRANSPORT_COUNT, x, y, width, low);
    return l;
}

// Colours as 0xRRGGBB, in the form colour() takes apart.
constexpr unsigned INK = 0x000000;
constexpr unsigned SOFT_INK = 0x3A3A3A;
constexpr unsigned MARK = 0xA00000;  // with the sign and the numbers; never the colour alone

// A page of the sheet: a layer's page with the picture, or one that goes on with the
// layer's findings from the first that did not fit before.
struct SheetPage {
    int layer = 1;
    bool continuation = false;
    // An index from 0; the number printed for that finding is one higher.
    std::size_t firstFinding = 0;
};

class PageDrawer {
public:
    PageDrawer(cairo_t* cr, const SheetContent& content, int layer, const SheetPageSize& page)
        : cr_(cr), content_(content), layer_(layer), page_(page), layout_(pageLayout(page)),
          findings_(findingsOfLayer(content, layer)) {}

    // Draws the page; returns the first finding that did not fit on it (the number of
    // findings when all did).
    std::size_t draw(const SheetPage& page) {
        // Paints the whole page white first, as everything else is drawn over it. The paint covers
        // all that the context's clip allows, so a caller with several pages on one surface must
        // clip to the page.
        colour(cr_, 0xFFFFFF);
        cairo_paint(cr_);
        header(page.continuation);
        // Only the continuation flag and the first finding are read from the page; the layer is
        // the one given to the constructor, so callers must pass the same layer to both. A
        // continuation page has no panel, and its list takes all the height below the header.
        if (page.continuation) {
            const double top = layout_.header.y + layout_.header.h + 10;
            return findingList({MARGIN, top, page_.width - 2 * MARGIN, page_.height - MARGIN - top},
                               page.firstFinding);
        }
        panel();
        for (int c = 0; c < CONTROL_COUNT; ++c) cell(c);
        return findingList(layout_.findings, 0);
    }

private:
    void header(bool continuation) {
        const Box& b = layout_.header;
        const std::string right =
            fill(tx(continuation ? N_("Layer {layer} of 3, continued") : N_("Layer {layer} of 3")),
                 {{"layer", std::to_string(layer_)}});
        // The layer text is measured first, as it must stay whole; the title gets what is left
        // minus 20 points and ends in an ellipsis when it is too long.
        const double rightWidth = textWidth(cr_, right, 18, true);
        text(cr_, content_.title, b.x, b.y, b.w - rightWidth - 20, 18, true, INK);
        text(cr_, right, b.x + b.w - rightWidth, b.y, rightWidth + 1, 18, true, INK);
        // TRANSLATORS: {date} is the sheet's date, as "2027-01-03".
        text(cr_, fill(tx("Korvo setting of {date}  \xC2\xB7  Tonarix"), {{"date", content_.date}}), b.x, b.y + 22, b.w,
             8.5, false, SOFT_INK);
    }

    void panel() {
        colour(cr_, 0xDADADA);
        roundedRect(cr_, layout_.panel, 8);
        cairo_fill(cr_);
    }

    std::string marksOf(int control) const {
        std::string marks;
        // Numbers by position in findings_, which findingList numbers too, so a mark and its list
        // entry agree. Findings 1 and 3 give "1,3"; no finding gives an empty string, which cell()
        // takes as unmarked.
        for (std::size_t i = 0; i < findings_.size(); ++i)
            if (findingConcerns(findings_[i], control, layer_))
                marks += (marks.empty() ? "" : ",") + std::to_string(i + 1);
        return marks;
    }

    void cell(int control) {
        const Box& b = layout_.cells[control];
        const std::string marks = marksOf(control);
        colour(cr_, 0xFFFFFF);
        roundedRect(cr_, b, 3);
        // Keeps the path after filling, so the stroke below outlines the same shape.
        cairo_fill_preserve(cr_);
        colour(cr_, marks.empty() ? 0x808080 : MARK);
        cairo_set_line_width(cr_, marks.empty() ? 0.6 : 2.0);
        cairo_stroke(cr_);

        // The strip at the top holds picture, label and mark. On A4 a knob's cell, 88.76 high,
        // reaches the limit of 22; a cell 53.5 high gets 18.19.
        const double stripHeight = std::min(22.0, b.h * 0.34);
        double x = b.x + 3;
        if (const SheetPictureSurface* picture = sheetPictureOf(control)) {
            // Fits the picture to the strip's height and keeps its proportions: 40 pixels high in
            // a strip of 22 gives 20 / 40 = 0.5. The save and restore around it keep this scale
            // from the text that follows. Without a picture the label moves to the left edge.
            const double scale = (stripHeight - 2) / picture->height;
            cairo_save(cr_);
            cairo_translate(cr_, x, b.y + 2);
            cairo_scale(cr_, scale, scale);
            cairo_set_source_surface(cr_, picture->surface, 0, 0);
            cairo_paint(cr_);
            cairo_restore(cr_);
            x += picture->width * scale + 3;
        }
        const std::string label = controlInfo(control).label;
        text(cr_, label, x, b.y + 2 + (stripHeight - 2 - 12.5) / 2, b.x + b.w - x, 10.5, true, INK);
        const double labelEnd = x + textWidth(cr_, label, 10.5, true) + 3;
        double markLeft = b.x + b.w - 2;
        // The mark is drawn before the tag, because its left edge limits the tag. The tag is left
        // out when it would run into the label.
        if (!marks.empty()) markLeft = sign(marks, b, labelEnd);
        if (!isLayered(control)) {
            // TRANSLATORS: a small tag on a control without layers, in the sheet.
            const std::string tag = tx("all layers");
            const double tagWidth = textWidth(cr_, tag, 6, false);
            if (markLeft - tagWidth - 3 > labelEnd)
                text(cr_, tag, markLeft - tagWidth - 3, b.y + 3, tagWidth + 1, 6, false, SOFT_INK);
        }

        const SentWords w = sentWords(content_.setting.at(control, layer_));
        const double textLeft = b.x + 4;
        const double textWidthAvail = b.w - 8;
        double y = b.y + stripHeight + 1;
        const double detailSize = 8.5;
        // The height left for the name once one detail line and 2 points are kept back at the
        // bottom. A knob's cell on A4 has about 52.7, enough for two lines of 10.5 (26.25); a cell
        // 53.5 high has about 21.3 and gets one line.
        const double room = b.y + b.h - y - detailSize * 1.3 - 2;
        const double nameSize = b.w < 75 ? 9.5 : 10.5;  // the sliders stand closer than the knobs
        const int nameLines = room >= 2 * nameSize * 1.25 ? 2 : 1;
        y += text(cr_, w.name.empty() ? tx("(nothing)") : w.name, textLeft, y, textWidthAvail, nameSize, true, INK,
                  nameLines);
        std::string detail = w.message;
        if (!w.channel.empty()) detail += "  \xC2\xB7  " + w.channel;
        // The detail line sits at the bottom of the cell, so it lines up along a row, and moves
        // down only if the name took more height than expected.
        text(cr_, detail, textLeft, std::max(y, b.y + b.h - detailSize * 1.3 - 2), textWidthAvail, detailSize, false,
             SOFT_INK);
    }

    // The mark of a control with findings: a warning sign and the numbers of its findings
    // in the list below, top right, right of `left` (the first number and "+" when all do
    // not fit); returns its left edge.
    double sign(const std::string& marks, const Box& b, double left) {
        // "! 3,5,7" becomes "! 3+" when it would reach past the label's end. The 8 points added
        // are the 6 of padding and the 2 to the cell's edge used below. A single number has no
        // comma and stays whole.
        std::string t = "! " + marks;
        if (textWidth(cr_, t, 8, true) + 8 > b.x + b.w - left && marks.find(',') != std::string::npos)
            t = "! " + marks.substr(0, marks.find(',')) + "+";
        const double w = textWidth(cr_, t, 8, true) + 6;
        const Box m{b.x + b.w - w - 2, b.y + 2, w, 12};
        colour(cr_, MARK);
        roundedRect(cr_, m, 2);
        cairo_fill(cr_);
        text(cr_, t, m.x + 3, m.y + 1, w, 8, true, 0xFFFFFF);
        return m.x;
    }

    // The findings from `first` on, as many as the box holds; returns the first left over.
    std::size_t findingList(const Box& b, std::size_t first) {
        double y = b.y;
        const std::size_t n = findings_.size();
        const std::string heading =
            n == 0      ? tx("Nothing to check on this layer")
            : first > 0 ? fill(txn("{count} thing to check on this layer, continued",
                                   "{count} things to check on this layer, continued", n),
                               {{"count", std::to_string(n)}})
                        : fill(txn("{count} thing to check on this layer", "{count} things to check on this layer", n),
                               {{"count", std::to_string(n)}});
        y += text(cr_, heading, b.x, y, b.w, 11, true, INK) + 3;
        // At 8.5 points a line counts as 10.625. A finding is therefore begun only with 31.875
        // points left, or 21.25 for the last one, which needs no line for the notice after it.
        const double size = 8.5;
        const double lineHeight = size * 1.25;
        for (std::size_t i = first; i < findings_.size(); ++i) {
            const bool last = i + 1 == findings_.size();
            // A finding takes up to two lines; leave room for the line that says the list goes on.
            if (y + 2 * lineHeight + (last ? 0 : lineHeight) > b.y + b.h) {
                text(cr_, tx("Continued on the next page."), b.x, y, b.w, size, true, INK);
                // The index goes back through draw() to planPages, where it becomes the next
                // page's first finding.
                return i;
            }
            const std::string number = "! " + std::to_string(i + 1);
            text(cr_, number, b.x, y, 28, size, true, MARK);
            // The sentence names the controls; a finding of every layer says so.
            const std::string finding =
                findings_[i].layer == 0 ? fill(tx("All layers: {finding}"), {{"finding", findings_[i].text}})
                                        : findings_[i].text;
            // Two lines at most, longer text ending in an ellipsis, to match the room tested
            // above. The indent of 28 is the width given to the number.
            y += text(cr_, finding, b.x + 28, y, b.w - 28, size, false, INK, 2) + 2;
        }
        return findings_.size();
    }

    cairo_t* cr_;
    // Held by reference and not copied: the content must outlive the drawer. The context is
    // borrowed as well and is not freed here.
    const SheetContent& content_;
    int layer_;
    SheetPageSize page_;
    PageLayout layout_;
    std::vector<CheckFinding> findings_;
};

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
    // Cairo delivers its output in pieces, so each is added at the end. The vector must therefore
    // start empty and outlive the surface that writes to it.
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

std::string statusText(cairo_status_t status) { return cairo_status_to_string(status); }

// The pages of the sheet: each layer's page, and after it as many pages as its findings
// need. Found by drawing the pages where nothing is kept.
std::vector<SheetPage> planPages(const SheetContent& content, SheetPaper paper) {
    const SheetPageSize size = sheetPageSize(paper);
    // A recording surface without extents is unbounded and only notes the drawing commands. Text
    // is still measured, which is all the plan needs.
    Surface scratch(cairo_recording_surface_create(CAIRO_CONTENT_COLOR, nullptr));
    Context cr(cairo_create(scratch.get()));
    std::vector<SheetPage> pages;
    for (int layer : content.layers) {
        SheetPage page{layer, false, 0};
        const std::size_t count = findingsOfLayer(content, layer).size();
        for (;;) {
            pages.push_back(page);
            const std::size_t next = PageDrawer(cr.get(), content, layer, size).draw(page);
            // A page that takes no finding at all would never end the list.
            if (next >= count || (page.continuation && next <= page.firstFinding)) break;
            page = {layer, true, next};
        }
    }
    return pages;
}

std::string renderPdf(const SheetContent& content, SheetPaper paper, std::vector<std::uint8_t>& bytes) {
    const SheetPageSize size = sheetPageSize(paper);
    Surface surface(cairo_pdf_surface_create_for_stream(appendBytes, &bytes, size.width, size.height));
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, fill(tx("{title} - Korvo setting sheet"), {{"title", content.title}}).c_str());
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "Tonarix");
    {
        // The context lives only in this block, so it is released before the surface is finished.
        Context cr(cairo_create(surface.get()));
        for (const SheetPage& page : planPages(content, paper)) {
            PageDrawer(cr.get(), content, page.layer, size).draw(page);
            // Ends the page in the PDF and starts the next one empty.
            cairo_show_page(cr.get());
        }
        if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) return statusText(cairo_status(cr.get()));
    }
    cairo_surface_finish(surface.get());
    // Checked again after finishing, because cairo may write the remaining parts of the document
    // only then, and an error there would not show in the context's status.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return statusText(cairo_surface_status(surface.get()));
    return "";
}

// The pages one under the other on one image.
Surface pagesSurface(const SheetContent& content, SheetPaper paper, double scale, const std::vector<SheetPage>& pages) {
    const SheetPageSize size = sheetPageSize(paper);
    const int width = static_cast<int>(size.width * scale + 0.5);
    // The page height is rounded to whole pixels before it is multiplied, so every page starts on
    // a pixel row. At scale 2 an A4 page is 1684 by 1190, and its third page starts at row 2380.
    const int pageHeight = static_cast<int>(size.height * scale + 0.5);
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, pageHeight * static_cast<int>(pages.size())));
    Context cr(cairo_create(surface.get()));
    for (std::size_t i = 0; i < pages.size(); ++i) {
        cairo_save(cr.get());
        cairo_translate(cr.get(), 0, static_cast<double>(pageHeight) * static_cast<double>(i));
        cairo_scale(cr.get(), scale, scale);
        // Confines the page to its own area; without the clip, its white background would wipe out
        // the pages already drawn.
        cairo_rectangle(cr.get(), 0, 0, size.width, size.height);
        cairo_clip(cr.get());
        PageDrawer(cr.get(), content, pages[i].layer, size).draw(pages[i]);
        cairo_restore(cr.get());
        // Drawn after the restore, so the position and the thickness of 2 are in pixels, and after
        // the page, whose background would cover it.
        if (i > 0) {  // a thin line between the pages
            colour(cr.get(), 0x9A9A9A);
            cairo_rectangle(cr.get(), 0, static_cast<double>(pageHeight) * static_cast<double>(i), width, 2);
            cairo_fill(cr.get());
        }
    }
    // Completes pending drawing, since callers read the pixels directly.
    cairo_surface_flush(surface.get());
    return surface;
}

}  // namespace

SheetPageSize sheetPageSize(SheetPaper paper) {
    // Landscape sizes in points, 72 to the inch: Letter is 11 by 8.5 inches, so 792 by 612; A4 is
    // rounded to whole points.
    return paper == SheetPaper::Letter ? SheetPageSize{792, 612} : SheetPageSize{842, 595};
}

int sheetPageCount(const SheetContent& content, SheetPaper paper) {
    // Counting means laying out and drawing every page on the scratch surface, so it is not a
    // cheap query.
    return static_cast<int>(planPages(content, paper).size());
}

SheetPicture renderSheetPage(const SheetContent& content, int layer, SheetPaper paper, double scale) {
    // Draws just the first page of the layer, whatever content.layers holds; findings that do not
    // fit are not continued here.
    Surface surface = pagesSurface(content, paper, scale, {SheetPage{layer, false, 0}});
    SheetPicture out;
    out.width = cairo_image_surface_get_width(surface.get());
    out.height = cairo_image_surface_get_height(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    // Without pixel data the result is an empty picture, with width and height 0.
    if (!data) return {};
    out.rgb.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 3);
    for (int y = 0; y < out.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < out.width; ++x) {
            const std::uint32_t p = row[x];
            unsigned char* o = &out.rgb[(static_cast<std::size_t>(y) * out.width + x) * 3];
            // An RGB24 pixel is a word with the top byte unused: 00A00000 gives the bytes A0 00
            // 00. The output rows follow each other without padding, unlike the surface's rows.
            o[0] = static_cast<unsigned char>(p >> 16);
            o[1] = static_cast<unsigned char>(p >> 8);
            o[2] = static_cast<unsigned char>(p);
        }
    }
    return out;
}

std::string renderSheet(const SheetContent& content, SheetFormat format, SheetPaper paper,
                        std::vector<std::uint8_t>& bytes) {
    // Needed because the PDF and PNG writers append. After an error the vector may hold part of a
    // document, so it is to be used only when the returned text is empty.
    bytes.clear();
    switch (format) {
    case SheetFormat::Html: {
        const std::string html = sheetHtml(content);
        bytes.assign(html.begin(), html.end());
        return "";
    }
    case SheetFormat::Pdf: return renderPdf(content, paper, bytes);
    case SheetFormat::Png: {
        // All pages go into one tall image, as a PNG holds a single picture.
        Surface surface = pagesSurface(content, paper, SHEET_PNG_SCALE, planPages(content, paper));
        const cairo_status_t status = cairo_surface_write_to_png_stream(surface.get(), appendBytes, &bytes);
        return status == CAIRO_STATUS_SUCCESS ? std::string() : statusText(status);
    }
    }
    return tx("unknown sheet format");
}

FileResult writeSheet(const SheetContent& content, SheetFormat format, SheetPaper paper, const std::string& path) {
    std::vector<std::uint8_t> bytes;
    // The sheet is finished in memory before the path is touched, so a drawing error leaves an
    // existing file as it was.
    if (const std::string why = renderSheet(content, format, paper, bytes); !why.empty())
        return FileResult::failure(fill(tx("cannot draw the sheet: {reason}"), {{"reason", why}}));
    return writeFileAtomically(path, bytes);
}

}  // namespace tonarix
