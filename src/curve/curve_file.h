// Reading and writing curve files (.crv) in the library; their byte format (568 bytes:
// the table, then the key points) is model/curve_file_format.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "curve/curve_model.h"
#include "model/curve_file_format.h"
#include "model/atomic_file.h"

namespace tonarix {

// A file of the curve library, relative to the working directory:
// "Korvo//crv//" + fileName (fileName includes ".crv", as listed). The library's
// folders, name rules and listing are in model/library_files.h.
std::string curveFilePath(const std::string& fileName);

// Writes table and key points. Refuses values that readCurveFile would refuse, so the
// program never leaves a curve file it cannot read back. The bytes go through
// writeFileAtomically: a failed write leaves any old file as it was.
FileResult writeCurveFile(const std::string& path, const ResponseTable& table, const CurveKeyPoints& points);

// Reads table and key points (the table is taken as stored, not recomputed). A file
// that cannot be opened, is not exactly 568 bytes or holds values the program cannot
// use is refused with a reason naming the file; table and points are then unchanged.
FileResult readCurveFile(const std::string& path, ResponseTable& table, CurveKeyPoints& points);

}  // namespace tonarix
