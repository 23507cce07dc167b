// The program's own XPM reader: what it decodes, where it puts the mask colour, and
// every kind of picture it leaves to the toolkit's reader rather than decode wrongly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "images/embedded_images.h"
#include "images/xpm_picture.h"

using tonarix::decodeXpm;

namespace {

// Hands the reader the lines as they stand, with their number: a null entry counts as a line, and
// an empty vector gives a count of zero.
std::optional<tonarix::XpmPicture> decode(const std::vector<const char*>& lines) {
    return decodeXpm(lines.data(), lines.size());
}

// Three bytes a pixel, row by row: pixel (1, 1) of a picture three wide starts at (1 * 3 + 1) * 3
// = 12. The coordinates are not checked, so they must lie inside the picture.
std::vector<int> pixel(const tonarix::XpmPicture& picture, int x, int y) {
    const std::size_t p = (static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                           static_cast<std::size_t>(x)) * 3;
    return {picture.rgb[p], picture.rgb[p + 1], picture.rgb[p + 2]};
}

}  // namespace

TEST(XpmPicture, DecodesColoursAndPutsAnUnusedMaskColourIntoTheTransparentPixels) {
    // The palette already holds #000001, the first candidate for the mask.
    const auto picture = decode({"3 2 3 2", "aa c #000001", "b. c None", "cc c #Ff8000",
                                 "aab.cc", "ccaab."});
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 3);
    EXPECT_EQ(picture->height, 2);
    ASSERT_EQ(picture->rgb.size(), 18u);
    // The rows are cut into pairs of characters: "aab.cc" gives aa, b. and cc, so the transparent
    // pixel of the first row is at x = 1; in "ccaab." it is at x = 2.
    EXPECT_EQ(pixel(*picture, 0, 0), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(pixel(*picture, 2, 0), (std::vector<int>{255, 128, 0}));
    EXPECT_EQ(pixel(*picture, 1, 1), (std::vector<int>{0, 0, 1}));
    ASSERT_TRUE(picture->maskColour);
    // #000001 is an ordinary colour here and must stay visible at (0, 0) and (1, 1), so the mask
    // has to move on to #000002.
    EXPECT_EQ(std::vector<int>(picture->maskColour->begin(), picture->maskColour->end()),
              (std::vector<int>{0, 0, 2}));
    EXPECT_EQ(pixel(*picture, 1, 0), (std::vector<int>{0, 0, 2}));
    EXPECT_EQ(pixel(*picture, 2, 1), (std::vector<int>{0, 0, 2}));
}

// The second palette line carries an s entry before its c entry: the colour must be found behind
// another key. With no None in the palette there is no mask colour.
TEST(XpmPicture, OneCharacterAPixelAndNoTransparency) {
    const auto picture = decode({"2 1 2 1", "x c #102030", "y s other c #405060", "xy"});
    ASSERT_TRUE(picture);
    EXPECT_FALSE(picture->maskColour);
    EXPECT_EQ(pixel(*picture, 0, 0), (std::vector<int>{16, 32, 48}));
    EXPECT_EQ(pixel(*picture, 1, 0), (std::vector<int>{64, 80, 96}));
}

// Covers valid XPM that this reader leaves alone, such as colour names or a hot spot, and broken
// input such as short rows or a null line. Either way the result is empty rather than a partly
// decoded picture.
TEST(XpmPicture, RefusesWhatItDoesNotUnderstand) {
    struct Case {
        const char* what;
        std::vector<const char*> lines;
    };
    const Case cases[] = {
        {"a colour name", {"1 1 1 1", "x c red", "x"}},
        {"a short colour", {"1 1 1 1", "x c #FFF", "x"}},
        {"no colour key", {"1 1 1 1", "x m #FFFFFF", "x"}},
        {"three characters a pixel", {"1 1 1 3", "xxx c #FFFFFF", "xxx"}},
        {"a hot spot", {"1 1 1 1 0 0", "x c #FFFFFF", "x"}},
        {"a pixel not in the palette", {"2 1 1 1", "x c #FFFFFF", "xz"}},
        {"a short row", {"2 1 1 1", "x c #FFFFFF", "x"}},
        {"a long row", {"2 1 1 1", "x c #FFFFFF", "xxx"}},
        {"a missing row", {"1 2 1 1", "x c #FFFFFF", "x"}},
        {"a row too many", {"1 1 1 1", "x c #FFFFFF", "x", "x"}},
        {"a missing line", {"1 1 1 1", "x c #FFFFFF", nullptr}},
        {"no size", {"0 1 1 1", "x c #FFFFFF", ""}},
        {"no header", {"xpm", "x c #FFFFFF", "x"}},
        {"no lines at all", {}},
    };
    for (const Case& c : cases) EXPECT_FALSE(decode(c.lines)) << c.what;
}

// A picture the reader refused would silently cost the toolkit's slow reader again.
TEST(XpmPicture, DecodesEveryPictureOfTheProgram) {
    for (const tonarix::EmbeddedImage& image : tonarix::kEmbeddedImages) {
        const auto picture = decodeXpm(image.xpm, image.lines);
        ASSERT_TRUE(picture) << image.name;
        EXPECT_EQ(picture->rgb.size(),
                  static_cast<std::size_t>(picture->width) * static_cast<std::size_t>(picture->height) * 3)
            << image.name;
    }
}
