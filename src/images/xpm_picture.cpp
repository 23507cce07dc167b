/*
 * Decodes XPM text into packed RGB bytes, three per pixel, row by row from the top. The header
 * line gives the sizes, the palette lines fill a colour table and an index from pixel characters
 * to table entries, and the pixel rows are then looked up through that index. Transparent pixels
 * are written in a colour the palette does not use, which is reported as the mask colour. Input
 * that breaks a check gives nullopt, never a partly filled picture.
 */
#include "images/xpm_picture.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace tonarix {

namespace {

// Marks index slots without a colour; it must stay negative, because 0 is the first palette entry.
constexpr int NOT_IN_PALETTE = -1;
// Sizes beyond what any picture of the program needs are refused as damaged.
constexpr int MAX_SIDE = 4096;
constexpr int MAX_COLOURS = 65536;

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The key of a pixel's characters in the palette table.
int keyOf(const char* chars, int charsPerPixel) {
    // The unsigned casts keep characters above 127 from giving a negative index. For the two
    // characters "ab" the key is 97 * 256 + 98 = 24930; the largest possible key is 65535.
    const auto first = static_cast<unsigned char>(chars[0]);
    return charsPerPixel == 1 ? first : (first << 8) | static_cast<unsigned char>(chars[1]);
}

struct PaletteColour {
    unsigned char r = 0, g = 0, b = 0;
    bool none = false;
};

// The next word of a palette line from p on (spaces and tabs between words); empty at
// the end of the line.
std::string_view nextWord(const char*& p) {
    while (*p == ' ' || *p == '\t') ++p;
    const char* start = p;
    while (*p && *p != ' ' && *p != '\t') ++p;
    // The view points into the palette line itself, and p now stands at the end of the word, ready
    // for the next call.
    return {start, static_cast<std::size_t>(p - start)};
}

// The colour of the "c" key of a palette line (after the pixel characters).
std::optional<PaletteColour> colourKey(const char* rest) {
    // Walks the line in pairs of key and value. In "s edge c #1A2B3C" the pair "s edge" is passed
    // over and the next one supplies the colour; a line that ends without a complete "c" pair is
    // refused.
    for (const char* p = rest;;) {
        const std::string_view key = nextWord(p);
        const std::string_view value = nextWord(p);
        if (key.empty() || value.empty()) return std::nullopt;
        if (key != "c") continue;
        PaletteColour colour;
        if (value == "None" || value == "none") {
            colour.none = true;
            return colour;
        }
        // Only "#" with six hex digits is accepted, so a colour name such as "red" makes the whole
        // picture fail.
        if (value.size() != 7 || value[0] != '#') return std::nullopt;
        int digits[6];
        for (std::size_t d = 0; d < 6; ++d)
            if ((digits[d] = hexDigit(value[d + 1])) < 0) return std::nullopt;
        // Two digits make one channel: "#1A2B3C" gives 1 * 16 + 10 = 26, then 43 and 60.
        colour.r = static_cast<unsigned char>(digits[0] * 16 + digits[1]);
        colour.g = static_cast<unsigned char>(digits[2] * 16 + digits[3]);
        colour.b = static_cast<unsigned char>(digits[4] * 16 + digits[5]);
        return colour;
    }
}

std::uint32_t packed(const PaletteColour& c) {
    return (static_cast<std::uint32_t>(c.r) << 16) | (static_cast<std::uint32_t>(c.g) << 8) | c.b;
}

// The first colour (counting up from 0x000001) that no entry of the palette has.
std::array<unsigned char, 3> unusedColour(const std::vector<PaletteColour>& table) {
    std::vector<std::uint32_t> used;
    used.reserve(table.size());
    for (const PaletteColour& c : table)
        if (!c.none) used.push_back(packed(c));
    // The single pass below needs ascending order. With 0, 1, 1, 2, 5 in use the candidate goes
    // from 1 to 2 at the first 1, ignores the duplicate, goes to 3 at the 2 and stays there.
    std::sort(used.begin(), used.end());
    std::uint32_t candidate = 1;
    for (const std::uint32_t colour : used)
        if (colour == candidate) ++candidate;
    return {static_cast<unsigned char>(candidate >> 16), static_cast<unsigned char>(candidate >> 8),
            static_cast<unsigned char>(candidate)};
}

}  // namespace

std::optional<XpmPicture> decodeXpm(const char* const* lines, std::size_t lineCount) {
    if (!lines || lineCount < 1 || !lines[0]) return std::nullopt;
    int width = 0, height = 0, colours = 0, charsPerPixel = 0;
    // The space before %c skips trailing blanks, so only a further visible character fills extra
    // and raises the count to 5.
    char extra = 0;
    // A fifth field would be a hot spot or "XPMEXT": not used by the program's pictures.
    if (std::sscanf(lines[0], "%d %d %d %d %c", &width, &height, &colours, &charsPerPixel, &extra) != 4)
        return std::nullopt;
    if (width < 1 || height < 1 || width > MAX_SIDE || height > MAX_SIDE) return std::nullopt;
    if (colours < 1 || colours > MAX_COLOURS || charsPerPixel < 1 || charsPerPixel > 2) return std::nullopt;
    const auto palette = static_cast<std::size_t>(colours);
    const auto rows = static_cast<std::size_t>(height);
    // A 2 x 2 picture with 3 colours must have exactly 1 + 3 + 2 = 6 lines; this keeps the line
    // accesses below within the array.
    if (lineCount != 1 + palette + rows) return std::nullopt;

    // One slot for each possible key, so keyOf can index it without a range check.
    std::vector<int> index(charsPerPixel == 1 ? 256 : 65536, NOT_IN_PALETTE);
    std::vector<PaletteColour> table;
    table.reserve(palette);
    for (std::size_t c = 0; c < palette; ++c) {
        const char* line = lines[1 + c];
        if (!line || std::strlen(line) < static_cast<std::size_t>(charsPerPixel)) return std::nullopt;
        const std::optional<PaletteColour> colour = colourKey(line + charsPerPixel);
        if (!colour) return std::nullopt;
        // If two palette lines share the same characters, the later one wins; the earlier colour
        // stays in the table and still counts as used.
        index[static_cast<std::size_t>(keyOf(line, charsPerPixel))] = static_cast<int>(c);
        table.push_back(*colour);
    }

    XpmPicture picture;
    picture.width = width;
    picture.height = height;
    const std::size_t pixels = static_cast<std::size_t>(width) * rows;
    picture.rgb.resize(pixels * 3);
    bool anyTransparent = false;
    for (const PaletteColour& c : table) anyTransparent = anyTransparent || c.none;
    // Chosen once, before the rows, so that all transparent pixels get the same colour and no
    // opaque one matches it.
    if (anyTransparent) picture.maskColour = unusedColour(table);
    const std::size_t rowLength = static_cast<std::size_t>(width) * static_cast<std::size_t>(charsPerPixel);
    for (std::size_t y = 0; y < rows; ++y) {
        const char* row = lines[1 + palette + y];
        // The exact length keeps keyOf inside the row: a width of 3 with 2 characters per pixel
        // needs 6.
        if (!row || std::strlen(row) != rowLength) return std::nullopt;
        for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x) {
            const int i = index[static_cast<std::size_t>(
                keyOf(row + x * static_cast<std::size_t>(charsPerPixel), charsPerPixel))];
            if (i == NOT_IN_PALETTE) return std::nullopt;
            const PaletteColour& colour = table[static_cast<std::size_t>(i)];
            // With width 4, the pixel at x = 2, y = 1 is number 6 and fills bytes 18 to 20.
            const std::size_t p = y * static_cast<std::size_t>(width) + x;
            const std::array<unsigned char, 3> bytes =
                colour.none ? *picture.maskColour : std::array<unsigned char, 3>{colour.r, colour.g, colour.b};
            std::memcpy(&picture.rgb[p * 3], bytes.data(), 3);
        }
    }
    return picture;
}

}  // namespace tonarix
