// Curve files (.crv): 568 bytes of little-endian signed 32-bit integers, no header:
// the 128 table entries, then keyX[0..6], then keyY[0..6]. The table is stored as
// computed, because a file is sent to the instrument with its stored table.
//
// The format stands in the model so that any reader can tell a curve file by its bytes
// (model/file_kind.h); reading and writing curve files is src/curve/curve_file.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/curve_values.h"
#include "model/file_result.h"

namespace tonarix {

constexpr std::size_t CURVE_FILE_SIZE = 4 * (RESPONSE_TABLE_SIZE + 2 * CURVE_KEY_POINT_COUNT);  // 568

// The 568 bytes of a curve file.
std::vector<std::uint8_t> encodeCurveFile(const ResponseTable& table, const CurveKeyPoints& points);

// Whether a buffer is a curve file the program can use, and if not, why (a short
// reason without the file name, e.g. "a curve file has 568 bytes, this one has 12").
// The size must be exact, every value 0-127 and the key point inputs in order
// (keyX[0] may differ from 0). tonarix-cli check calls this.
FileResult checkCurveFile(const std::vector<std::uint8_t>& bytes);

// Why a table and key points cannot be stored: responseTableProblem, then keyPointsProblem.
std::string curveContentProblem(const ResponseTable& table, const CurveKeyPoints& points);

// Decodes a buffer that checkCurveFile accepts; on refusal table and points are
// left unchanged.
FileResult decodeCurveFile(const std::vector<std::uint8_t>& bytes, ResponseTable& table,
                           CurveKeyPoints& points);

}  // namespace tonarix
