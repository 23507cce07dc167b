// The embedded pictures: every name the program asks for, at its size, each
// highlight lighter than its normal picture, and null for anything else.
#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <cstdlib>

#include "images/embedded_images.h"
#include "images/images_ui.h"

namespace {

// A normal picture, its highlight and the one size both must have. The size test and the table
// test walk the same rows, so a pair is described in one place.
struct Expected {
    const char* normal;
    const char* highlight;
    int width;
    int height;
};

// Fourteen pairs give 28 names, and with the icon the table test expects 29. A pair added to or
// taken from the embedded table needs the same change here, or the table test fails.
const Expected kPairs[] = {
    {"K-A.gif", "K-B1.gif", 40, 40},
    {"S-A.jpg", "S-B.jpg", 40, 50},
    {"T-RTZ-A.jpg", "T-RTZ-B.jpg", 40, 30},
    {"T-REW-A.jpg", "T-REW-B.jpg", 40, 30},
    {"T-FF-A.jpg", "T-FF-B.jpg", 40, 30},
    {"T-REC-A.jpg", "T-REC-B.jpg", 40, 30},
    {"T-STOP-A.jpg", "T-STOP-B.jpg", 40, 30},
    {"T-PLAY-A.jpg", "T-PLAY-B.jpg", 40, 30},
    {"F-A.jpg", "F-B.jpg", 40, 23},
    {"W-A.jpg", "W-B.jpg", 26, 84},
    {"BC-A.jpg", "BC-B.jpg", 40, 40},
    {"P1-A.jpg", "P1-B.jpg", 40, 40},
    {"P2-A.jpg", "P2-B.jpg", 40, 40},
    {"KB-A.jpg", "KB-B.jpg", 40, 40},
};

// Mean brightness of the visible pixels.
double brightness(const wxBitmap& bitmap) {
    const wxImage image = bitmap.ConvertToImage();
    double sum = 0;
    long count = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            // Masked pixels count neither in the sum nor in the divisor, so a transparent
            // background does not pull the mean towards its mask colour.
            if (image.IsTransparent(x, y)) continue;
            sum += image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y);
            ++count;
        }
    // Three channels a pixel bring the mean back to 0 to 255: one visible pixel of 255, 128, 0
    // gives 383 / 3, about 127.7. A picture without visible pixels gives 0 instead of a division
    // by zero.
    return count ? sum / (3.0 * count) : 0.0;
}

}  // namespace

TEST(Images, EveryPictureHasItsSizeAndItsHighlightIsLighter) {
    for (const Expected& pair : kPairs) {
        SCOPED_TRACE(pair.normal);
        const wxBitmap normal = GetBitmapResource(pair.normal);
        const wxBitmap highlight = GetBitmapResource(pair.highlight);
        ASSERT_TRUE(normal.IsOk());
        ASSERT_TRUE(highlight.IsOk());
        EXPECT_EQ(normal.GetSize(), wxSize(pair.width, pair.height));
        EXPECT_EQ(highlight.GetSize(), wxSize(pair.width, pair.height));
        // The margin of 20 on the 0 to 255 scale refuses a highlight that is equal or only a shade
        // lighter.
        EXPECT_GT(brightness(highlight), brightness(normal) + 20.0);
    }
}

TEST(Images, TheTableHoldsExactlyThePicturesAndTheIcon) {
    wxArrayString expected;
    for (const Expected& pair : kPairs) {
        expected.Add(pair.normal);
        expected.Add(pair.highlight);
    }
    expected.Add("tilo-icon.ico");
    wxArrayString names = EmbeddedImageNames();
    // Equality goes place by place, so both lists are sorted first: the order of the table does
    // not matter, while a missing, extra or doubled name does.
    expected.Sort();
    names.Sort();
    EXPECT_EQ(names, expected);
}

TEST(Images, KnobHasATransparentBackgroundAndTheOthersAreSolid) {
    const wxImage knob = GetBitmapResource("K-A.gif").ConvertToImage();
    EXPECT_TRUE(knob.IsTransparent(0, 0));
    EXPECT_TRUE(knob.IsTransparent(39, 39));
    EXPECT_FALSE(knob.IsTransparent(20, 20));
    const wxImage slider = GetBitmapResource("S-A.jpg").ConvertToImage();
    EXPECT_FALSE(slider.IsTransparent(0, 0));
}

// The program decodes its pictures with a reader of its own: every picture must come
// out as the toolkit's XPM reader makes it, pixel for pixel and mask for mask.
TEST(Images, EveryPictureIsTheToolkitsDecodingOfItsSource) {
    for (const tonarix::EmbeddedImage& embedded : tonarix::kEmbeddedImages) {
        SCOPED_TRACE(embedded.name);
        const wxImage ours = GetBitmapResource(embedded.name).ConvertToImage();
        const wxImage toolkits = wxBitmap(embedded.xpm).ConvertToImage();
        // The loop below reads both images at the same coordinates, so a size mismatch has to end
        // the test first.
        ASSERT_EQ(ours.GetSize(), toolkits.GetSize());
        EXPECT_EQ(ours.HasMask(), toolkits.HasMask());
        EXPECT_EQ(ours.HasAlpha(), toolkits.HasAlpha());
        int differing = 0;
        for (int y = 0; y < ours.GetHeight(); ++y)
            for (int x = 0; x < ours.GetWidth(); ++x) {
                // Where the toolkit sees a transparent pixel the colours are not compared, because
                // the two readers may pick different mask colours; the transparency itself must
                // agree.
                const bool clear = toolkits.IsTransparent(x, y);
                const bool same = ours.IsTransparent(x, y) == clear &&
                                  (clear || (ours.GetRed(x, y) == toolkits.GetRed(x, y) &&
                                             ours.GetGreen(x, y) == toolkits.GetGreen(x, y) &&
                                             ours.GetBlue(x, y) == toolkits.GetBlue(x, y)));
                if (!same) ++differing;
            }
        EXPECT_EQ(differing, 0);
    }
}

TEST(Images, IconAndAboutPicture) {
    const wxIcon icon = GetIconResource("tilo-icon.ico");
    ASSERT_TRUE(icon.IsOk());
    EXPECT_EQ(icon.GetWidth(), 32);
    EXPECT_EQ(icon.GetHeight(), 32);
    // The icon is the About picture, transparent corners included.
    wxBitmap iconPixels;
    iconPixels.CopyFromIcon(icon);
    const wxImage fromIcon = iconPixels.ConvertToImage();
    // The last entry of the table is taken for the icon's source, so the comparison means
    // something only while the icon stays last.
    const wxImage fromSource = wxBitmap(tonarix::kEmbeddedImages[std::size(tonarix::kEmbeddedImages) - 1].xpm).ConvertToImage();
    EXPECT_EQ(fromIcon.IsTransparent(0, 0), fromSource.IsTransparent(0, 0));
    EXPECT_EQ(fromIcon.IsTransparent(16, 16), fromSource.IsTransparent(16, 16));
    const wxBitmap about = GetBitmapResource("tilo-icon.ico");
    ASSERT_TRUE(about.IsOk());
    EXPECT_EQ(about.GetSize(), wxSize(32, 32));
}

TEST(Images, UnknownNamesGiveNull) {
    // Near misses of real names: wrong case, a missing or different extension, a trailing space, a
    // directory in front. The lookup has to match the whole name exactly.
    const char* const unknown[] = {"",          "k-a.gif",        "K-A.GIF",  "K-A",
                                   "K-B.gif",   "K-A.gif ",       "S-A.gif",  "T-RTZ.jpg",
                                   "tilo-icon", "TILO-ICON",      "../K-A.gif"};
    for (const char* name : unknown) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(GetBitmapResource(name).IsOk());
        EXPECT_FALSE(GetIconResource(name).IsOk());
    }
    // The icon lookup knows only the application icon.
    EXPECT_FALSE(GetIconResource("K-A.gif").IsOk());
}

// Writes every picture onto the dialog background as a PNG for a look by eye:
//   TONARIX_CONTACT_SHEET=sheet.png tests/support/with-xvfb.sh images_images_ui_test
TEST(Images, ContactSheetOnRequest) {
    const char* path = std::getenv("TONARIX_CONTACT_SHEET");
    if (!path) GTEST_SKIP() << "set TONARIX_CONTACT_SHEET to write a contact sheet";
    // SaveFile can write a PNG only once this handler is registered; wxImage takes over the object
    // and deletes it.
    wxImage::AddHandler(new wxPNGHandler);
    const wxArrayString names = EmbeddedImageNames();
    // The widest and tallest pictures need 80 and 168 pixels at double size, so with the offset of
    // 4 they still fit a cell of 92 by 176.
    const int cellWidth = 92, cellHeight = 176, columns = 8, scale = 2;
    // Rounds up, so a part-filled last row gets its space: 29 names give (29 + 7) / 8 = 4 rows.
    const int rows = (static_cast<int>(names.size()) + columns - 1) / columns;
    wxBitmap sheet(columns * cellWidth, rows * cellHeight);
    {
        // The inner block ends the drawing context, and with it its hold on the bitmap, before the
        // sheet is saved.
        wxMemoryDC dc(sheet);
        dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
        dc.Clear();
        for (size_t i = 0; i < names.size(); ++i) {
            wxImage picture = GetBitmapResource(names[i]).ConvertToImage();
            picture.Rescale(picture.GetWidth() * scale, picture.GetHeight() * scale,
                            wxIMAGE_QUALITY_NEAREST);
            const int x = static_cast<int>(i % columns) * cellWidth + 4;
            const int y = static_cast<int>(i / columns) * cellHeight + 4;
            dc.DrawBitmap(wxBitmap(picture), x, y, true);
        }
    }
    ASSERT_TRUE(sheet.SaveFile(path, wxBITMAP_TYPE_PNG));
}
