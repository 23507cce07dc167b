// Drawing the sheet with cairo and pango: a page per layer, the instrument's controls
// in their rows with the program's own pictures, each labelled with what it sends, the
// findings below (going on on a page of their own when they are many). PDF pages are A4 or Letter, landscape; a PNG holds the pages one under
// the other at twice the size of a point; the editor's preview is one page in memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/file_result.h"
#include "sheet/sheet_content.h"

namespace tonarix {

// The size of a page in points (1/72 inch), landscape.
struct SheetPageSize {
    double width = 0;
    double height = 0;
};
SheetPageSize sheetPageSize(SheetPaper paper);

// The PNG's pixels per point.
constexpr double SHEET_PNG_SCALE = 2.0;

// A page as pixels: three bytes a pixel (red, green, blue), row after row.
struct SheetPicture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};

// How many pages the sheet has: a page per layer, and after one whose findings do not all
// fit below the picture, as many pages as the rest of its list needs.
int sheetPageCount(const SheetContent& content, SheetPaper paper);

// One layer's page at `scale` pixels a point (the editor's preview).
SheetPicture renderSheetPage(const SheetContent& content, int layer, SheetPaper paper, double scale);

// The sheet's bytes in a format ("" error) or why it could not be made.
std::string renderSheet(const SheetContent& content, SheetFormat format, SheetPaper paper,
                        std::vector<std::uint8_t>& bytes);

// Writes the sheet to path, replaced in one piece.
FileResult writeSheet(const SheetContent& content, SheetFormat format, SheetPaper paper, const std::string& path);

}  // namespace tonarix
