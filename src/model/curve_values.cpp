/*
 * Checks the numbers of a velocity curve and words the first fault found as a message, an empty
 * string meaning none. Key points and table are judged separately; nothing here compares the table
 * with the curve the points describe.
 */
#include "model/curve_values.h"

#include "model/message_text.h"

namespace tonarix {

std::string keyPointsProblem(const CurveKeyPoints& points) {
    for (int i = 0; i < CURVE_KEY_POINT_COUNT; ++i) {
        const auto idx = static_cast<std::size_t>(i);
        const std::string p = "P" + std::to_string(i);
        // TRANSLATORS: {point} is a key point of the curve, P0-P6.
        if (points.keyX[idx] < 0 || points.keyX[idx] > CURVE_VALUE_MAX)
            return fill(tx("key point {point} has input {value}, outside 0-127"),
                        {{"point", p}, {"value", std::to_string(points.keyX[idx])}});
        if (points.keyY[idx] < 0 || points.keyY[idx] > CURVE_VALUE_MAX)
            return fill(tx("key point {point} has output {value}, outside 0-127"),
                        {{"point", p}, {"value", std::to_string(points.keyY[idx])}});
    }
    // Reached only when all coordinates are in range; starts at 1 because each point is compared
    // with the one before it. Inputs 0, 20, 20, 15 pass at P2, equal being allowed, and fail at
    // P3. Outputs have no order to keep.
    for (int i = 1; i < CURVE_KEY_POINT_COUNT; ++i) {
        const auto idx = static_cast<std::size_t>(i);
        if (points.keyX[idx] < points.keyX[idx - 1])
            // TRANSLATORS: P{point} and P{before} are key points of the curve, P0-P6.
            return fill(tx("key points out of order: P{point} (input {input}) lies left of P{before} (input {beforeInput})"),
                        {{"point", std::to_string(i)},
                         {"input", std::to_string(points.keyX[idx])},
                         {"before", std::to_string(i - 1)},
                         {"beforeInput", std::to_string(points.keyX[idx - 1])}});
    }
    return {};
}

std::string responseTableProblem(const ResponseTable& table) {
    for (std::size_t i = 0; i < table.size(); ++i) {
        // Entries are signed, so a decoded file can hold negative values and both ends need
        // testing.
        if (table[i] < 0 || table[i] > CURVE_VALUE_MAX)
            return fill(tx("table entry {index} is {value}, outside 0-127"),
                        {{"index", std::to_string(i)}, {"value", std::to_string(table[i])}});
    }
    return {};
}

}  // namespace tonarix
