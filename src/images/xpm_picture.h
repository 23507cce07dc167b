// The XPM pictures compiled into the program, decoded without the toolkit.
//
// wxWidgets' own XPM reader looks every palette entry up by colour name and takes
// about as long as the rest of the main window's controls together; the pictures
// written by tools/gen_images.py use only "#RRGGBB" and "None", which this reader
// decodes directly. Anything else it does not understand is refused (the caller then
// leaves the picture to the toolkit's reader), so a picture is never decoded wrongly.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

namespace tonarix {

struct XpmPicture {
    int width = 0;
    int height = 0;
    // Three bytes a pixel (red, green, blue), row after row.
    std::vector<unsigned char> rgb;
    // Set when some pixels are "None": those pixels hold this colour, which no other
    // pixel of the picture has (a mask colour, as the toolkit's pictures use).
    std::optional<std::array<unsigned char, 3>> maskColour;
};

// Decodes the strings of an XPM array ("W H COLOURS CHARS_PER_PIXEL", the palette,
// the rows), of which there are lineCount. Refuses (nullopt) extensions and hot spots,
// more than two characters a pixel, colours written other than as "#RRGGBB" and
// "None", a pixel that is not in the palette, and lines that are missing, short or long.
std::optional<XpmPicture> decodeXpm(const char* const* lines, std::size_t lineCount);

}  // namespace tonarix
