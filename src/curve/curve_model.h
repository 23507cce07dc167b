// The velocity curve: seven Bezier key points and the 128-entry response table
// the instrument applies to every key velocity.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/curve_values.h"

namespace tonarix {

// All seven points on the diagonal: the table computed from it is the identity.
inline constexpr CurveKeyPoints StartCurve{{0, 20, 40, 58, 73, 97, 127}, {0, 20, 40, 58, 73, 97, 127}};

struct BuiltinCurve {
    const char* name;  // as the editor lists it, e.g. "Normal.crv"
    CurveKeyPoints points;
};

constexpr std::size_t BUILTIN_CURVE_COUNT = 10;

// The curves compiled into the program, in the order the editor lists them.
inline constexpr std::array<BuiltinCurve, BUILTIN_CURVE_COUNT> BuiltinCurves{{
    {"Soft2.crv", {{0, 22, 46, 72, 106, 123, 127}, {0, 6, 9, 27, 49, 88, 127}}},
    {"Soft1.crv", {{0, 21, 44, 69, 96, 111, 127}, {0, 5, 16, 39, 64, 92, 127}}},
    {"Normal.crv", {{0, 20, 40, 58, 73, 97, 127}, {0, 20, 39, 58, 72, 98, 127}}},
    {"Hard2.crv", {{0, 5, 15, 32, 56, 71, 127}, {0, 34, 61, 86, 110, 118, 127}}},
    {"Hard1.crv", {{0, 4, 21, 45, 67, 94, 127}, {0, 26, 54, 74, 91, 112, 127}}},
    {"Fixup3.crv", {{0, 19, 39, 54, 72, 100, 127}, {127, 127, 127, 127, 127, 127, 127}}},
    {"Fixup2.crv", {{0, 19, 39, 54, 72, 99, 127}, {100, 100, 100, 100, 100, 100, 100}}},
    {"Fixup1.crv", {{0, 23, 44, 57, 72, 99, 127}, {64, 64, 64, 64, 64, 64, 64}}},
    {"Expand.crv", {{0, 22, 47, 65, 75, 93, 127}, {0, 6, 25, 63, 92, 111, 127}}},
    {"Compress.crv", {{0, 6, 31, 65, 99, 122, 127}, {0, 35, 62, 63, 64, 95, 127}}},
}};

// The built-in curve listed under this name ("Normal.crv"; "Normal" is accepted too),
// in any case ("normal"), or nullptr.
const BuiltinCurve* findBuiltinCurve(const std::string& name);
// Their names as a command line takes them, in the editor's order: "Soft2", "Soft1", ...
std::vector<std::string> builtinCurveNames();

// Fills the table from the key points and sets keyX[0] back to 0.
//
// Segment 1 is sampled keyX[3] - keyX[0] + 1 times (both ends), segment 2
// keyX[6] - keyX[3] times (its start is P3, already written). Each sample is the
// cubic in power-basis form, evaluated in doubles and truncated towards zero. In
// segment 1 the first sample that reaches an input keeps it, in segment 2 the last
// one does; inputs jumped over are filled on the straight line from the previous
// sample. Entry 0 is keyY[0]. Entries no sample reaches keep their old value, which
// is why the table is passed in rather than returned.
//
// Safe for any input: a coordinate outside 0-127 is taken as the nearest end of
// that range, so the table is never written outside its 128 entries, every value
// written is 0-127 and the work stays bounded. Points the editor produces are
// always in range, and files with other points are refused when read.
void computeResponseTable(CurveKeyPoints& points, ResponseTable& table);

}  // namespace tonarix
