// The printable sheet of a setting: what each control sends on each layer, the setting's
// name and date, and what the setting checker found, to print and tape beside the
// instrument or keep on a tablet on stage.
//
// This folder draws the sheet with cairo and pango, without the toolkit, so that the
// editor ("Export sheet...") and `tonarix-cli sheet` make the same sheet, the latter
// without a display. This file holds what goes on it and its HTML form.
#pragma once

#include <string>
#include <vector>

#include "model/device_setting.h"
#include "model/file_result.h"
#include "model/setting_check.h"

namespace tonarix {

enum class SheetFormat { Pdf, Png, Html };
enum class SheetPaper { A4, Letter };

struct SheetContent {
    std::string title;  // the setting's name ("Live1"; "Untitled" for none)
    std::string date;   // the setting's date as printed ("2027-01-03")
    DeviceSetting setting;
    std::vector<int> layers;  // the layers on the sheet, 1-3 in order
    std::vector<CheckFinding> findings;
};

// The sheet of a setting: every layer, or one (layer 1-3).
SheetContent sheetContent(const DeviceSetting& setting, const std::string& title, const std::string& date,
                          int onlyLayer = 0);

// The findings a page of this layer lists: its own and those of the controls without layers.
std::vector<CheckFinding> findingsOfLayer(const SheetContent& content, int layer);

// The format an output path asks for by its extension (.pdf, .png, .html or .htm, in any
// case); false for any other.
bool sheetFormatOf(const std::string& path, SheetFormat& format);

// The sheet as one HTML page: headings, one table per layer naming every control, and
// the findings as a list; no scripts, no outside files.
std::string sheetHtml(const SheetContent& content);

// Text as HTML shows it: & < > " written as entities.
std::string htmlEscaped(const std::string& text);

// "YYYY-MM-DD" of a point in time given as seconds since the epoch, in local time.
std::string sheetDate(long long secondsSinceEpoch);

}  // namespace tonarix
