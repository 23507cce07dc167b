/*
 * Checks the printable sheet of a setting, from its content (assignments, title, date and
 * findings) to finished PDF, PNG and HTML output. The tests use the startup defaults, or settings
 * with troubles put in by hand so that their findings can be counted. PDFs are read back with
 * pdfinfo and pdftotext, which must be installed, PNGs by their header or through cairo, and HTML
 * as plain text. One test compares the drawing with a stored picture and can also rewrite that
 * picture in the source tree.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "model/atomic_file.h"
#include "model/controls.h"
#include "model/device_setting.h"
#include "model/sent_message.h"
#include "sheet/sheet_content.h"
#include "sheet/sheet_render.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

using namespace tonarix;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The stored picture of the defaults' first page; renewed with TONARIX_RENEW_PICTURES=1.
const std::string kStoredDefaults = std::string(TONARIX_SOURCE_DIR) + "/tests/data/sheet/defaults-layer1.png";

// Layer 0 asks for all three layers, 1 to 3 for that layer alone. The date is a fixed text, so the
// drawing does not change from day to day.
SheetContent defaultsSheet(int layer = 0) {
    return sheetContent(startupDefaultSetting(), "Defaults", "2027-01-01", layer);
}

// A setting with something to check on each layer and on the controls without layers.
DeviceSetting troubledSetting() {
    // Two of the troubles rest on defaults left in place: K1 sends controller 74 and RTZ 115, both
    // on channel 1, so changing those defaults would undo the doubles. Transport controls have no
    // layers, so RTZ and REW clash on all three, while the other troubles stay on the layer they
    // are set on.
    DeviceSetting s = startupDefaultSetting();
    s.at(3, 1) = {KIND_CONTROLLER, 1, 74, 0};  // K4 doubles K1
    s.at(4, 1) = {KIND_CONTROLLER, 1, 64, 0};  // K5 on the damper pedal
    s.at(FIRST_BUTTON + 2, 2) = {KIND_CONTROLLER, 1, 123, 0};  // F3: all notes off
    s.at(FIRST_SLIDER, 3) = {KIND_CONTROLLER, 9, 0, 0};        // S1: bank select alone
    s.at(FIRST_TRANSPORT + 1, 1) = {KIND_CONTROLLER, 1, 115, 0};  // REW doubles RTZ
    return s;
}

// Returns what the command prints, or an empty text if the pipe cannot be opened. The exit status
// is not looked at: a tool that fails shows up as words the checks do not find.
std::string runText(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, pipe)) out += buf;
        pclose(pipe);
    }
    return out;
}

struct PngSize {
    unsigned width = 0, height = 0;
};
// The size a PNG's header gives; 0 x 0 for bytes that are no PNG.
PngSize pngSize(const Bytes& b) {
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (b.size() < 24 || !std::equal(signature, signature + 8, b.begin())) return {};
    auto be = [&](std::size_t at) { return (unsigned(b[at]) << 24) | (unsigned(b[at + 1]) << 16) | (unsigned(b[at + 2]) << 8) | b[at + 3]; };
    // After the signature come four bytes of chunk length and four of chunk name, so the width
    // starts at 16 and the height at 20, highest byte first: 00 00 06 94 is 6 * 256 + 148 = 1684.
    // The last byte read is 23, hence the 24 asked for above.
    return {be(16), be(20)};
}

struct SurfaceFree {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceFree>;

}  // namespace

TEST(Sheet, PdfHasAPagePerLayerOnThePaperAsked) {
    testsupport::TempDir dir;
    struct Case {
        SheetPaper paper;
        int layer;
        const char* pages;
        const char* size;
    };
    const Case cases[] = {
        {SheetPaper::A4, 0, "Pages:           3", "842 x 595 pts (A4)"},
        {SheetPaper::Letter, 0, "Pages:           3", "792 x 612 pts (letter)"},
        {SheetPaper::Letter, 2, "Pages:           1", "792 x 612 pts (letter)"},
    };
    for (const Case& k : cases) {
        const std::string path = (dir.path() / "sheet.pdf").string();
        const SheetContent content = sheetContent(troubledSetting(), "Live 1", "2027-01-01", k.layer);
        ASSERT_TRUE(writeSheet(content, SheetFormat::Pdf, k.paper, path));
        // The single quotes keep a path with spaces as one shell argument, and 2>&1 brings the
        // tool's error text into info, where a failed check prints it.
        const std::string info = runText("pdfinfo '" + path + "' 2>&1");
        EXPECT_NE(info.find(k.pages), std::string::npos) << info;
        EXPECT_NE(info.find(k.size), std::string::npos) << info;
        EXPECT_NE(info.find("Live 1"), std::string::npos) << info;
        // Its text can be found and read aloud: the controls and what they send are text.
        const std::string words = runText("pdftotext '" + path + "' - 2>&1");
        EXPECT_NE(words.find("Pan"), std::string::npos);
        EXPECT_NE(words.find("K8"), std::string::npos);
    }
}

TEST(Sheet, ManyFindingsGoOnOnPagesOfTheirOwn) {
    // Eight channel-mode knobs, seven sliders on (N)RPN numbers (and on one message): 16
    // findings on layer 1, more than the room below the picture.
    DeviceSetting s = startupDefaultSetting();
    for (int k = 0; k < KNOB_COUNT; ++k) s.at(FIRST_KNOB + k, 1) = {KIND_CONTROLLER, 1, static_cast<std::uint8_t>(120 + k), 0};
    // The knobs' numbers 120 to 127 all differ, so they bring one finding each and no doubles. The
    // sliders bring seven, and one more for sharing a message: 8 + 7 + 1 = 16.
    for (int i = 0; i < 7; ++i) s.at(FIRST_SLIDER + i, 1) = {KIND_CONTROLLER, 1, 98, 0};
    const SheetContent content = sheetContent(s, "Crowded", "2027-01-01");
    ASSERT_EQ(findingsOfLayer(content, 1).size(), 16u);
    const int pages = sheetPageCount(content, SheetPaper::A4);
    EXPECT_GT(pages, 3);
    EXPECT_EQ(sheetPageCount(defaultsSheet(), SheetPaper::A4), 3);

    testsupport::TempDir dir;
    const std::string path = (dir.path() / "crowded.pdf").string();
    ASSERT_TRUE(writeSheet(content, SheetFormat::Pdf, SheetPaper::A4, path));
    EXPECT_NE(runText("pdfinfo '" + path + "'").find("Pages:           " + std::to_string(pages)), std::string::npos);
    // Every finding is on the sheet, the last one included.
    const std::string words = runText("pdftotext -layout '" + path + "' -");
    EXPECT_NE(words.find("Continued on the next page."), std::string::npos);
    EXPECT_NE(words.find("Layer 1 of 3, continued"), std::string::npos);
    EXPECT_NE(words.find("! 16"), std::string::npos);
    Bytes png;
    ASSERT_EQ(renderSheet(content, SheetFormat::Png, SheetPaper::A4, png), "");
    // A PNG has two pixels to the point, so an A4 page of 595 points is 1190 high, and each
    // continuation page adds as much again.
    EXPECT_EQ(pngSize(png).height, static_cast<unsigned>(pages) * 1190u);
}

TEST(Sheet, PngHoldsThePagesOneUnderTheOther) {
    Bytes all, one;
    ASSERT_EQ(renderSheet(defaultsSheet(), SheetFormat::Png, SheetPaper::A4, all), "");
    ASSERT_EQ(renderSheet(defaultsSheet(3), SheetFormat::Png, SheetPaper::Letter, one), "");
    const PngSize a = pngSize(all), o = pngSize(one);
    EXPECT_EQ(a.width, 1684u);
    EXPECT_EQ(a.height, 3u * 1190u);
    EXPECT_EQ(o.width, 1584u);
    EXPECT_EQ(o.height, 1224u);
}

TEST(Sheet, HtmlNamesEveryControlOfEveryLayer) {
    const SheetContent content = sheetContent(troubledSetting(), "Live <1>", "2027-01-01");
    const std::string html = sheetHtml(content);
    EXPECT_NE(html.find("<h1>Live &lt;1&gt;</h1>"), std::string::npos);
    for (int layer = 1; layer <= 3; ++layer) {
        const std::size_t from = html.find("<h2 id=\"layer" + std::to_string(layer) + "\">");
        ASSERT_NE(from, std::string::npos);
        // A layer's section runs to the next h2, searched from one past its own start so as not to
        // find itself. Where no heading follows, find gives npos, the largest size_t, and min
        // turns that into the end of the text.
        const std::size_t to = std::min(html.find("<h2", from + 1), html.size());
        const std::string section = html.substr(from, to - from);
        EXPECT_NE(section.find("<caption>"), std::string::npos);
        EXPECT_NE(section.find("<th scope=\"col\">Control</th>"), std::string::npos);
        for (int c = 0; c < CONTROL_COUNT; ++c) {
            EXPECT_NE(section.find("<th scope=\"row\">" + std::string(controlInfo(c).label)), std::string::npos)
                << controlInfo(c).label << " on layer " << layer;
            const std::string name = sentWords(content.setting.at(c, layer)).name;
            EXPECT_NE(section.find("<td>" + name + "</td>"), std::string::npos) << name;
        }
        // The findings of the layer and those of every layer, each once.
        EXPECT_NE(section.find("RTZ and REW both send"), std::string::npos);
        // Comparing two truth values checks both directions: the finding must be in layer 1's
        // section and must be absent from the other two. The next two lines do the same for layers
        // 2 and 3.
        EXPECT_EQ(section.find("K1 and K4") != std::string::npos, layer == 1);
        EXPECT_EQ(section.find("F3 sends CC 123") != std::string::npos, layer == 2);
        EXPECT_EQ(section.find("S1 sends CC 0") != std::string::npos, layer == 3);
    }
    EXPECT_EQ(html.find("<script"), std::string::npos);
}

TEST(Sheet, ThePictureOfTheDefaultsStaysAsStored) {
    Bytes png;
    ASSERT_EQ(renderSheet(defaultsSheet(1), SheetFormat::Png, SheetPaper::A4, png), "");
    // Set to any value, even an empty one, the variable replaces the stored picture before it is
    // loaded below. Such a run compares the drawing with itself and proves nothing about its
    // looks, so a renewed picture has to be judged by eye.
    if (std::getenv("TONARIX_RENEW_PICTURES")) {
        ASSERT_TRUE(writeFileAtomically(kStoredDefaults, png));
    }

    testsupport::TempDir dir;
    const std::string drawn = (dir.path() / "drawn.png").string();
    testsupport::writeBytes(drawn, png);
    Surface now(cairo_image_surface_create_from_png(drawn.c_str()));
    Surface stored(cairo_image_surface_create_from_png(kStoredDefaults.c_str()));
    // When a file cannot be read, cairo returns an error surface and not null, so the status must
    // be asked before the size or the pixels are used.
    ASSERT_EQ(cairo_surface_status(stored.get()), CAIRO_STATUS_SUCCESS) << kStoredDefaults;
    ASSERT_EQ(cairo_surface_status(now.get()), CAIRO_STATUS_SUCCESS);
    const int w = cairo_image_surface_get_width(now.get()), h = cairo_image_surface_get_height(now.get());
    ASSERT_EQ(w, cairo_image_surface_get_width(stored.get()));
    ASSERT_EQ(h, cairo_image_surface_get_height(stored.get()));

    // Another version of a font may move a letter by a pixel: a tolerance, not equality.
    // The whole picture may differ little on average, and few pixels a lot.
    const unsigned char* a = cairo_image_surface_get_data(now.get());
    const unsigned char* b = cairo_image_surface_get_data(stored.get());
    // Rows may be padded at their end, so each picture is stepped through by its own stride and
    // not by w * 4.
    const int strideA = cairo_image_surface_get_stride(now.get()), strideB = cairo_image_surface_get_stride(stored.get());
    double sum = 0;
    long farOff = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int ch = 0; ch < 3; ++ch) {
                const int d = std::abs(int(a[y * strideA + x * 4 + ch]) - int(b[y * strideB + x * 4 + ch]));
                sum += d;
                if (d > 96) ++farOff;
            }
    // One A4 page gives 1684 * 1190 * 3 = 6,011,880 colour values. A mean under 2.0 therefore
    // allows a sum of about 12 million, and the limit of 1 percent allows about 60,000 values that
    // are more than 96 apart.
    const double mean = sum / (3.0 * w * h);
    EXPECT_LT(mean, 2.0) << "the sheet of the defaults looks different from " << kStoredDefaults;
    EXPECT_LT(static_cast<double>(farOff) / (3.0 * w * h), 0.01);
}

TEST(Sheet, MarksAndFindingsAreOnTheirPage) {
    // A page with findings differs from the clean one where the marks are; a page's
    // findings are its own and those of every layer.
    const SheetContent content = sheetContent(troubledSetting(), "Live", "2027-01-01");
    EXPECT_EQ(findingsOfLayer(content, 1).size(), 3u);  // K1/K4, K5, RTZ/REW
    EXPECT_EQ(findingsOfLayer(content, 2).size(), 2u);  // F3, RTZ/REW
    const SheetPicture clean = renderSheetPage(defaultsSheet(), 2, SheetPaper::A4, 1.0);
    const SheetPicture marked = renderSheetPage(content, 2, SheetPaper::A4, 1.0);
    ASSERT_EQ(clean.rgb.size(), marked.rgb.size());
    EXPECT_EQ(clean.width, 842);
    EXPECT_NE(clean.rgb, marked.rgb);
}

TEST(Sheet, FormatsAreToldByTheNamesEnd) {
    // Starting from Html shows that the first answer, Pdf, was really written. An upper-case
    // ending counts too, but the dot is needed: a bare "pdf" is no format.
    SheetFormat f = SheetFormat::Html;
    EXPECT_TRUE(sheetFormatOf("a.PDF", f));
    EXPECT_EQ(f, SheetFormat::Pdf);
    EXPECT_TRUE(sheetFormatOf("x/y.png", f));
    EXPECT_EQ(f, SheetFormat::Png);
    EXPECT_TRUE(sheetFormatOf("gig.htm", f));
    EXPECT_EQ(f, SheetFormat::Html);
    EXPECT_FALSE(sheetFormatOf("gig.txt", f));
    EXPECT_FALSE(sheetFormatOf("pdf", f));
}

TEST(Sheet, AFailedWriteSaysWhyAndLeavesTheOldSheet) {
    testsupport::TempDir dir;
    const FileResult missing = writeSheet(defaultsSheet(), SheetFormat::Pdf, SheetPaper::A4,
                                          (dir.path() / "missing-folder" / "s.pdf").string());
    EXPECT_FALSE(missing);
    EXPECT_FALSE(missing.error.empty());
    // A sheet replaced by a new one is replaced whole.
    const std::string path = (dir.path() / "s.html").string();
    ASSERT_TRUE(writeSheet(defaultsSheet(1), SheetFormat::Html, SheetPaper::A4, path));
    // Both sheets go to one path, and the headings carry the layer's number, so a "layer1" found
    // afterwards would be a remainder of the first sheet.
    ASSERT_TRUE(writeSheet(defaultsSheet(2), SheetFormat::Html, SheetPaper::A4, path));
    const Bytes b = testsupport::readBytes(path);
    const std::string html(b.begin(), b.end());
    EXPECT_NE(html.find("layer2"), std::string::npos);
    EXPECT_EQ(html.find("layer1"), std::string::npos);
}
