#include "curve/curve_model.h"

#include <algorithm>

#include "model/file_names.h"

// The table must come out the same, bit for bit, on every build: a fused multiply-add
// skips a rounding step and moves some truncations by one, so contraction is off here
// even where the target has FMA instructions.
#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

namespace tonarix {

namespace {

std::int64_t clampCoordinate(std::int32_t v) {
    return std::clamp<std::int64_t>(v, 0, CURVE_VALUE_MAX);
}

// A cubic Bezier coordinate in power-basis form a0 + a1 t + a2 t^2 + a3 t^3. The
// coefficients are exact integers; only the evaluation is done in doubles.
struct Cubic {
    double a0, a1, a2, a3;
};

Cubic powerBasis(std::int64_t p0, std::int64_t p1, std::int64_t p2, std::int64_t p3) {
    const std::int64_t a0 = p0;
    const std::int64_t a1 = 3 * (p1 - p0);
    const std::int64_t a2 = 3 * (p0 - 2 * p1 + p2);
    const std::int64_t a3 = 3 * (p1 - p2) - p0 + p3;
    return {static_cast<double>(a0), static_cast<double>(a1), static_cast<double>(a2),
            static_cast<double>(a3)};
}

// Horner order, truncated towards zero. The order of operations is part of the
// result: a different grouping changes some truncations by one.
std::int64_t evaluate(const Cubic& c, double t) {
    return static_cast<std::int64_t>(((c.a3 * t + c.a2) * t + c.a1) * t + c.a0);
}

// Writes samples into the table and fills the inputs between successive samples.
class SampleWriter {
public:
    explicit SampleWriter(ResponseTable& table) : table_(table) {}

    std::int64_t lastX() const { return lastX_; }

    void write(std::int64_t x, std::int64_t y) {
        const std::int64_t end = std::min<std::int64_t>(x, RESPONSE_TABLE_SIZE);
        for (std::int64_t k = std::max<std::int64_t>(lastX_ + 1, 0); k < end; ++k) {
            const double v = static_cast<double>(k - lastX_) * static_cast<double>(y - lastY_) /
                                 static_cast<double>(x - lastX_) +
                             static_cast<double>(lastY_);
            set(k, static_cast<std::int64_t>(v));
        }
        set(x, y);
        lastX_ = x;
        lastY_ = y;
    }

private:
    void set(std::int64_t k, std::int64_t v) {
        if (k >= 0 && k < RESPONSE_TABLE_SIZE) table_[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(v);
    }

    ResponseTable& table_;
    std::int64_t lastX_ = 0;
    std::int64_t lastY_ = 0;
};

}  // namespace

const BuiltinCurve* findBuiltinCurve(const std::string& name) {
    // In any case: a script should not fail on "normal" where the list says "Normal".
    const std::string wanted = lowerAscii(name);
    for (const auto& c : BuiltinCurves) {
        const std::string listed = lowerAscii(c.name);
        if (wanted == listed || wanted + ".crv" == listed) return &c;
    }
    return nullptr;
}

std::vector<std::string> builtinCurveNames() {
    std::vector<std::string> names;
    for (const auto& c : BuiltinCurves) {
        const std::string listed = c.name;
        names.push_back(endsWith(listed, ".crv") ? listed.substr(0, listed.size() - 4) : listed);
    }
    return names;
}

void computeResponseTable(CurveKeyPoints& points, ResponseTable& table) {
    std::int64_t x[CURVE_KEY_POINT_COUNT];
    std::int64_t y[CURVE_KEY_POINT_COUNT];
    for (int i = 0; i < CURVE_KEY_POINT_COUNT; ++i) {
        x[i] = clampCoordinate(points.keyX[static_cast<std::size_t>(i)]);
        y[i] = clampCoordinate(points.keyY[static_cast<std::size_t>(i)]);
    }
    SampleWriter out(table);

    // Segment 1: n + 1 samples; a sample that does not move right of the last one
    // writes nothing. n = 0 would make t = 0/0, which has no value: nothing is written.
    {
        const Cubic cx = powerBasis(x[0], x[1], x[2], x[3]);
        const Cubic cy = powerBasis(y[0], y[1], y[2], y[3]);
        const std::int64_t n = x[3] - x[0];
        if (n > 0) {
            for (std::int64_t i = 0; i <= n; ++i) {
                const double t = static_cast<double>(i) / static_cast<double>(n);
                const std::int64_t sx = evaluate(cx, t);
                const std::int64_t sy = evaluate(cy, t);
                if (sx <= out.lastX()) continue;
                out.write(sx, sy);
            }
        }
    }

    // Segment 2: n samples from t = 1/n; every sample writes, so a later sample on
    // the same input replaces the earlier one.
    {
        const Cubic cx = powerBasis(x[3], x[4], x[5], x[6]);
        const Cubic cy = powerBasis(y[3], y[4], y[5], y[6]);
        const std::int64_t n = x[6] - x[3];
        for (std::int64_t i = 1; i <= n; ++i) {
            const double t = static_cast<double>(i) / static_cast<double>(n);
            out.write(evaluate(cx, t), evaluate(cy, t));
        }
    }

    points.keyX[0] = 0;
    table[0] = static_cast<std::int32_t>(y[0]);
}

}  // namespace tonarix
