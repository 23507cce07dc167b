// Curve files (.crv): 568 bytes of little-endian signed 32-bit integers, no header:
// the 128 table entries, then keyX[0..6], then keyY[0..6]. The table is stored as
// computed, because a file is sent to the instrument with its stored table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "curve/curve_model.h"
#include "model/atomic_file.h"

namespace tonarix {

constexpr std::size_t CURVE_FILE_SIZE = 4 * (RESPONSE_TABLE_SIZE + 2 * CURVE_KEY_POINT_COUNT);  // 568

// A file of the curve library, relative to the working directory:
// "Korvo//crv//" + fileName (fileName includes ".crv", as listed). The library's
// folders, name rules and listing are in model/library_files.h.
std::string curveFilePath(const std::string& fileName);

// The 568 bytes of a curve file.
std::vector<std::uint8_t> encodeCurveFile(const ResponseTable& table, const CurveKeyPoints& points);

// Whether a buffer is a curve file the program can use, and if not, why (a short
// reason without the file name, e.g. "a curve file has 568 bytes, this one has 12").
// The size must be exact, every value 0-127 and the key point inputs in order
// (keyX[0] may differ from 0). tonarix-cli check calls this.
FileResult checkCurveFile(const std::vector<std::uint8_t>& bytes);

// Decodes a buffer that checkCurveFile accepts; on refusal table and points are
// left unchanged.
FileResult decodeCurveFile(const std::vector<std::uint8_t>& bytes, ResponseTable& table,
                           CurveKeyPoints& points);

// Writes table and key points. Refuses values that readCurveFile would refuse, so the
// program never leaves a curve file it cannot read back. The bytes go through
// writeFileAtomically: a failed write leaves any old file as it was.
FileResult writeCurveFile(const std::string& path, const ResponseTable& table, const CurveKeyPoints& points);

// Reads table and key points (the table is taken as stored, not recomputed). A file
// that cannot be opened, is not exactly 568 bytes or holds values the program cannot
// use is refused with a reason naming the file; table and points are then unchanged.
FileResult readCurveFile(const std::string& path, ResponseTable& table, CurveKeyPoints& points);

}  // namespace tonarix
