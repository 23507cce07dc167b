// The values a velocity curve is made of, and the rules for them: seven key points and the
// 128-entry response table, each value 0-127. The curve math and the editor are in
// src/curve; these stand below every layer so that a curve file is recognised by its
// bytes wherever a file is judged (model/file_kind.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace tonarix {

constexpr int CURVE_KEY_POINT_COUNT = 7;
constexpr int RESPONSE_TABLE_SIZE = 128;
constexpr int CURVE_VALUE_MAX = 127;

// P0 ... P6: segment 1 runs through P0-P3, segment 2 through P3-P6. keyX is the
// input velocity of each point, keyY the output velocity; both 0-127.
struct CurveKeyPoints {
    std::array<std::int32_t, CURVE_KEY_POINT_COUNT> keyX{};
    std::array<std::int32_t, CURVE_KEY_POINT_COUNT> keyY{};
};

inline bool operator==(const CurveKeyPoints& a, const CurveKeyPoints& b) {
    return a.keyX == b.keyX && a.keyY == b.keyY;
}
inline bool operator!=(const CurveKeyPoints& a, const CurveKeyPoints& b) { return !(a == b); }

// Entry i is the output velocity for input velocity i.
using ResponseTable = std::array<std::int32_t, RESPONSE_TABLE_SIZE>;

// Why key points cannot be used as a curve: a coordinate outside 0-127 or inputs
// that go backwards from one point to the next (equal inputs are allowed). Empty
// when they can. keyX[0] need not be 0; the computation resets it.
std::string keyPointsProblem(const CurveKeyPoints& points);

// Why a table cannot be stored or sent: an entry outside 0-127. Empty when it can.
std::string responseTableProblem(const ResponseTable& table);

}  // namespace tonarix
