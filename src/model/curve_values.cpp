#include "model/curve_values.h"

namespace tonarix {

std::string keyPointsProblem(const CurveKeyPoints& points) {
    for (int i = 0; i < CURVE_KEY_POINT_COUNT; ++i) {
        const auto idx = static_cast<std::size_t>(i);
        const std::string p = "P" + std::to_string(i);
        if (points.keyX[idx] < 0 || points.keyX[idx] > CURVE_VALUE_MAX)
            return "key point " + p + " has input " + std::to_string(points.keyX[idx]) + ", outside 0-127";
        if (points.keyY[idx] < 0 || points.keyY[idx] > CURVE_VALUE_MAX)
            return "key point " + p + " has output " + std::to_string(points.keyY[idx]) + ", outside 0-127";
    }
    for (int i = 1; i < CURVE_KEY_POINT_COUNT; ++i) {
        const auto idx = static_cast<std::size_t>(i);
        if (points.keyX[idx] < points.keyX[idx - 1])
            return "key points out of order: P" + std::to_string(i) + " (input " +
                   std::to_string(points.keyX[idx]) + ") lies left of P" + std::to_string(i - 1) +
                   " (input " + std::to_string(points.keyX[idx - 1]) + ")";
    }
    return {};
}

std::string responseTableProblem(const ResponseTable& table) {
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i] < 0 || table[i] > CURVE_VALUE_MAX)
            return "table entry " + std::to_string(i) + " is " + std::to_string(table[i]) + ", outside 0-127";
    }
    return {};
}

}  // namespace tonarix
