/*
 * Checks the computation that turns seven key points into a 128-entry response table, along with
 * the built-in curves, their lookup by name and the two validators. Whole expected tables guard
 * the exact rounding, hand-worked point sets show the special rules, and random points test the
 * limits. The helpers prefill a table with -1, which the computation does not write, so an entry
 * it never reached can be told from a computed one. computeResponseTable changes its points as
 * well as the table, which decides whether a test calls it directly or through a helper.
 */
#include "curve/curve_model.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>

using namespace tonarix;

namespace {

ResponseTable filled(std::int32_t v) {
    ResponseTable t;
    t.fill(v);
    return t;
}

// Works on copies of both arguments, so a move of P0 to input 0 is not visible to the caller;
// tests about that move call computeResponseTable themselves. With the default table, entries the
// curve does not reach come back as -1.
ResponseTable computed(CurveKeyPoints p, ResponseTable t = filled(-1)) {
    computeResponseTable(p, t);
    return t;
}

// The expected tables are matched to BuiltinCurves by position, so both lists must keep the same
// order; the name is there to prove that they do.
struct GoldenCurve {
    const char* name;
    ResponseTable table;
};

// Whole tables of the built-in curves, produced by a separate implementation of the
// computation (same operation order, IEEE doubles); they agree with every figure
// the curve editor's documentation quotes.
const GoldenCurve kGolden[] = {
    {"Soft2.crv",
        {
           0,   0,   0,   0,   1,   1,   1,   1,   2,   2,   2,   2,   3,   3,   3,   3,
           4,   4,   4,   4,   5,   5,   5,   5,   6,   6,   6,   6,   7,   7,   7,   8,
           8,   8,   9,   9,   9,   9,  10,  10,  11,  11,  11,  12,  12,  12,  13,  13,
          14,  14,  15,  15,  16,  16,  17,  17,  17,  18,  18,  19,  19,  20,  20,  21,
          22,  22,  23,  24,  24,  25,  26,  26,  27,  28,  28,  29,  29,  30,  31,  32,
          33,  33,  34,  35,  36,  37,  38,  39,  40,  41,  42,  43,  44,  45,  46,  47,
          48,  50,  51,  52,  53,  55,  56,  58,  60,  61,  62,  64,  65,  67,  69,  71,
          73,  75,  79,  81,  83,  85,  89,  91,  95,  99, 101, 107, 112, 118, 124, 127,
        }},
    {"Soft1.crv",
        {
           0,   0,   0,   0,   1,   1,   1,   1,   2,   2,   2,   3,   3,   3,   4,   4,
           5,   5,   6,   6,   6,   7,   7,   8,   8,   8,   9,   9,  10,  10,  11,  11,
          12,  13,  13,  14,  14,  15,  15,  16,  17,  17,  18,  19,  19,  20,  21,  21,
          22,  23,  24,  24,  25,  25,  26,  27,  28,  28,  29,  30,  31,  32,  33,  34,
          35,  36,  37,  38,  38,  39,  40,  41,  41,  42,  44,  45,  45,  46,  48,  49,
          50,  52,  52,  53,  54,  56,  57,  59,  60,  61,  62,  63,  64,  66,  67,  68,
          70,  71,  73,  74,  76,  77,  79,  82,  83,  85,  86,  88,  89,  91,  93,  94,
          97,  99, 101, 102, 104, 107, 109, 111, 112, 114, 118, 119, 121, 123, 125, 127,
        }},
    {"Normal.crv",
        {
           0,   1,   2,   3,   4,   5,   6,   7,   8,   9,  10,  11,  12,  13,  14,  15,
          16,  17,  18,  19,  20,  21,  22,  23,  24,  25,  26,  27,  28,  29,  30,  31,
          32,  33,  34,  35,  36,  37,  38,  39,  40,  41,  42,  43,  44,  45,  46,  47,
          48,  49,  50,  51,  52,  53,  54,  55,  56,  57,  58,  59,  60,  61,  62,  63,
          64,  65,  66,  67,  67,  69,  70,  71,  72,  72,  74,  75,  76,  77,  78,  79,
          80,  81,  82,  83,  84,  85,  86,  87,  88,  89,  90,  91,  92,  93,  94,  95,
          97,  98,  98,  99, 100, 101, 102, 103, 105, 106, 106, 107, 108, 109, 110, 112,
         112, 113, 114, 115, 117, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127,
        }},
    {"Hard2.crv",
        {
           0,   9,  12,  18,  21,  27,  29,  32,  38,  41,  43,  46,  49,  51,  54,  56,
          59,  60,  61,  64,  66,  69,  70,  71,  74,  76,  77,  78,  81,  82,  83,  84,
          86,  87,  88,  89,  90,  91,  92,  93,  94,  94,  96,  96,  97,  98,  99, 100,
         100, 101, 102, 102, 103, 104, 104, 105, 106, 106, 107, 108, 108, 109, 109, 110,
         110, 111, 111, 112, 112, 113, 113, 113, 114, 114, 114, 115, 115, 115, 116, 116,
         116, 117, 117, 117, 118, 118, 118, 118, 119, 119, 119, 120, 120, 120, 120, 120,
         121, 121, 121, 121, 122, 122, 122, 122, 123, 123, 123, 123, 123, 123, 124, 124,
         124, 124, 124, 125, 125, 125, 125, 125, 125, 126, 126, 126, 126, 126, 126, 127,
        }},
    {"Hard1.crv",
        {
           0,   6,  10,  14,  17,  19,  22,  24,  26,  29,  31,  33,  34,  36,  38,  40,
          41,  43,  45,  46,  47,  48,  50,  51,  53,  53,  54,  56,  58,  58,  59,  61,
          62,  63,  64,  65,  66,  67,  68,  68,  69,  71,  71,  72,  73,  74,  75,  75,
          76,  77,  78,  79,  79,  80,  81,  82,  83,  83,  84,  84,  85,  86,  87,  88,
          89,  89,  90,  91,  91,  92,  93,  93,  94,  95,  95,  97,  97,  98,  99,  99,
         100, 101, 101, 102, 103, 103, 104, 105, 105, 105, 106, 107, 107, 108, 109, 109,
         110, 111, 111, 112, 113, 113, 114, 115, 115, 115, 116, 116, 117, 118, 118, 119,
         120, 120, 120, 121, 121, 122, 123, 123, 123, 124, 124, 125, 125, 126, 126, 127,
        }},
    {"Fixup3.crv",
        {
         127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127,
         127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127,
         127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127,
         127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127,
         127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127,
         127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127,
         127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127,
         127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127,
        }},
    {"Fixup2.crv",
        {
         100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100,
         100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100,
         100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100,
         100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100,
         100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100,
         100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100,
         100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100,
         100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100,
        }},
    {"Fixup1.crv",
        {
          64,  64,  64,  64,  64,  64,  64,  64,  64,  64,  64,  64,  64,  64,  64,  64,
          64,  64,  64,  64,  64,  64,  64,  64,  64,  64,  64,  64,  64,  64,  64,  64,
          64,  64,  64,  64,  64,  64,  64,  64,  64,  64,  64,  64,  64,  64,  64,  64,
          64,  64,  64,  64,  64,  64,  64,  64,  64,  64,  64,  64,  64,  64,  64,  64,
          64,  64,  64,  64,  64,  64,  64,  64,  64,  64,  64,  64,  64,  64,  64,  64,
          64,  64,  64,  64,  64,  64,  64,  64,  64,  64,  64,  64,  64,  64,  64,  64,
          64,  64,  64,  64,  64,  64,  64,  64,  64,  64,  64,  64,  64,  64,  64,  64,
          64,  64,  64,  64,  64,  64,  64,  64,  64,  64,  64,  64,  64,  64,  64,  64,
        }},
    {"Expand.crv",
        {
           0,   0,   0,   0,   1,   1,   1,   2,   2,   3,   3,   4,   4,   5,   5,   6,
           6,   7,   8,   8,   9,  10,  10,  10,  11,  12,  13,  13,  14,  15,  16,  17,
          18,  19,  19,  20,  21,  22,  23,  25,  26,  27,  28,  29,  30,  31,  33,  34,
          35,  36,  38,  39,  41,  42,  43,  45,  46,  48,  49,  52,  54,  56,  57,  59,
          61,  65,  67,  69,  72,  75,  76,  78,  79,  82,  83,  85,  87,  88,  89,  91,
          92,  93,  94,  95,  96,  97,  98, 100, 101, 102, 102, 103, 104, 105, 106, 107,
         108, 109, 110, 110, 111, 112, 113, 113, 113, 114, 115, 116, 117, 117, 118, 118,
         118, 119, 120, 120, 121, 122, 122, 123, 123, 123, 124, 125, 125, 126, 126, 127,
        }},
    {"Compress.crv",
        {
           0,   6,   9,  12,  15,  18,  21,  22,  25,  26,  29,  30,  32,  33,  35,  37,
          38,  39,  40,  41,  42,  43,  44,  45,  46,  47,  48,  48,  49,  50,  51,  52,
          52,  53,  53,  54,  55,  55,  55,  56,  57,  57,  57,  58,  58,  59,  59,  59,
          60,  60,  60,  61,  61,  61,  61,  62,  62,  62,  62,  62,  62,  62,  62,  62,
          62,  63,  63,  63,  63,  63,  63,  63,  63,  63,  64,  64,  64,  64,  64,  65,
          65,  65,  66,  66,  67,  67,  67,  68,  68,  69,  69,  70,  71,  71,  72,  73,
          74,  75,  75,  75,  76,  77,  78,  80,  81,  82,  83,  84,  85,  86,  88,  89,
          90,  91,  93,  95,  97,  98, 101, 102, 105, 107, 110, 113, 116, 120, 125, 127,
        }},
};

}  // namespace

// The position of a curve is part of what is tested here, so inserting or reordering a built-in
// curve means changing this list and kGolden too.
TEST(CurveModel, BuiltinCurvesAreListedInOrder) {
    const char* names[] = {"Soft2.crv",  "Soft1.crv",  "Normal.crv", "Hard2.crv",  "Hard1.crv",
                           "Fixup3.crv", "Fixup2.crv", "Fixup1.crv", "Expand.crv", "Compress.crv"};
    // Stops the test on a length mismatch, since the loop below indexes both lists with the same
    // i.
    ASSERT_EQ(BuiltinCurves.size(), std::size(names));
    for (std::size_t i = 0; i < BuiltinCurves.size(); ++i) {
        EXPECT_STREQ(BuiltinCurves[i].name, names[i]) << "position " << i;
        // Compares addresses, not contents: the lookup has to return the element of BuiltinCurves
        // itself, not a copy.
        EXPECT_EQ(findBuiltinCurve(names[i]), &BuiltinCurves[i]);
    }
    // The extension may be left out and case does not matter, but only one extension is accounted
    // for: "Normal.crv.crv" finds nothing.
    EXPECT_EQ(findBuiltinCurve("Compress"), &BuiltinCurves[9]);
    EXPECT_EQ(findBuiltinCurve("normal.crv"), &BuiltinCurves[2]) << "any case";
    EXPECT_EQ(findBuiltinCurve("COMPRESS"), &BuiltinCurves[9]);
    EXPECT_EQ(findBuiltinCurve("Normal.crv.crv"), nullptr);
    EXPECT_EQ(findBuiltinCurve(""), nullptr);
}

// Compares all 128 entries, so a change in rounding or in the order of operations shows up even
// where it moves a single entry by 1. The name check is an ASSERT because comparing against
// another curve's table would only produce a flood of misleading failures.
TEST(CurveModel, EveryBuiltinCurveMatchesItsWholeTable) {
    ASSERT_EQ(std::size(kGolden), BuiltinCurves.size());
    for (std::size_t c = 0; c < BuiltinCurves.size(); ++c) {
        ASSERT_STREQ(kGolden[c].name, BuiltinCurves[c].name);
        const ResponseTable t = computed(BuiltinCurves[c].points);
        for (int i = 0; i < RESPONSE_TABLE_SIZE; ++i)
            EXPECT_EQ(t[i], kGolden[c].table[i]) << BuiltinCurves[c].name << " entry " << i;
    }
}

// The figures quoted for the built-in curves, each with the rule it shows.
TEST(CurveModel, BuiltinFiguresAndTieRules) {
    // One entry of one curve with its expected output; a failure names the rule it stands for
    // through the curve and entry number.
    struct Figure {
        const char* curve;
        int entry;
        int value;
    };
    const Figure figures[] = {
        {"Normal.crv", 0, 0},     {"Normal.crv", 59, 59},
        // segment 2: the last sample on an input wins (the first would give 59 and 64)
        {"Normal.crv", 60, 60},   {"Normal.crv", 65, 65},
        {"Normal.crv", 68, 67},   {"Normal.crv", 96, 97},   {"Normal.crv", 127, 127},
        {"Hard2.crv", 1, 9},
        // segment 1: the first sample on an input wins (the last would give 15 and 24)
        {"Hard2.crv", 2, 12},     {"Hard2.crv", 4, 21},
        {"Hard2.crv", 40, 94},    {"Hard2.crv", 126, 126},  {"Hard2.crv", 127, 127},
        {"Soft2.crv", 0, 0},      {"Soft2.crv", 3, 0},      {"Soft2.crv", 4, 1},
        {"Soft2.crv", 64, 22},    {"Soft2.crv", 120, 95},   {"Soft2.crv", 127, 127},
        {"Compress.crv", 1, 6},   {"Compress.crv", 64, 62}, {"Compress.crv", 67, 63},
        {"Compress.crv", 126, 125},
    };
    for (const auto& f : figures) {
        const BuiltinCurve* c = findBuiltinCurve(f.curve);
        // Has to stop the test, because c is dereferenced on the next line.
        ASSERT_NE(c, nullptr) << f.curve;
        EXPECT_EQ(computed(c->points)[f.entry], f.value) << f.curve << " entry " << f.entry;
    }
    // Normal.crv follows the identity exactly over entries 0-59. It departs from it later, for
    // example at entry 68, which is 67.
    for (int i = 0; i < 60; ++i) EXPECT_EQ(computed(findBuiltinCurve("Normal.crv")->points)[i], i);
}

// Comparing with a completely filled table also proves that every entry is written, because an
// entry left out would still be -1. Entry 0 is named in the title because it is set from keyY[0]
// and not by the same route as the others.
TEST(CurveModel, FixupCurvesAreConstantIncludingEntryZero) {
    const std::pair<const char*, int> fixups[] = {{"Fixup3.crv", 127}, {"Fixup2.crv", 100}, {"Fixup1.crv", 64}};
    for (const auto& [name, value] : fixups) EXPECT_EQ(computed(findBuiltinCurve(name)->points), filled(value)) << name;
}

// Here the identity holds over the whole range, unlike Normal.crv, which gives 67 at entry 68 and
// 97 at entry 96. The last check keeps the two sets of points apart, so one cannot stand in for
// the other.
TEST(CurveModel, StartCurveIsTheIdentity) {
    const ResponseTable t = computed(StartCurve);
    for (int i = 0; i < RESPONSE_TABLE_SIZE; ++i) EXPECT_EQ(t[i], i) << "entry " << i;
    EXPECT_NE(StartCurve, findBuiltinCurve("Normal.crv")->points);
}

// With P3 at the same input as P0 segment 1 has no samples; segment 2 then starts
// its fill from (0, 0), not from P3.
TEST(CurveModel, EmptyFirstSegmentFillsFromTheOrigin) {
    // P0 to P3 all lie at input 0, so the first segment has no width, and the second runs flat at
    // output 100 from input 0 to input 40. P0 has output 7, so entry 0 shows which rule wrote it.
    const CurveKeyPoints p{{0, 0, 0, 0, 40, 40, 40}, {7, 0, 0, 100, 100, 100, 100}};
    const ResponseTable t = computed(p);
    EXPECT_EQ(t[0], 7);    // keyY[0], set last
    // The line climbs 100 over 2 inputs, so entry 1 is 100 * 1 / 2 = 50. A fill starting from P3
    // at (0, 100) would give 100 here.
    EXPECT_EQ(t[1], 50);   // halfway on the line from (0, 0) to the first sample (2, 100)
    for (int i = 2; i <= 40; ++i) EXPECT_EQ(t[i], 100) << "entry " << i;
    // P6 lies at input 40, so nothing is drawn to its right. The computation does not clear or
    // extend the table, so a caller that reuses one keeps the old values there.
    for (int i = 41; i < RESPONSE_TABLE_SIZE; ++i) EXPECT_EQ(t[i], -1) << "entry " << i << " is not reached and kept";
}

// Only a file can hold a P0 away from input 0: the first computation draws the line
// from (0, 0) to P0 and moves P0 back to input 0, so the next one draws a new curve.
TEST(CurveModel, FirstPointAwayFromZeroIsMovedBack) {
    CurveKeyPoints p{{10, 20, 40, 58, 73, 97, 127}, {50, 20, 40, 58, 73, 97, 127}};
    ResponseTable t = filled(-1);
    // Called directly, because the change to p is part of what is tested.
    computeResponseTable(p, t);
    EXPECT_EQ(p.keyX[0], 0);
    // The line from the origin would put 0 here, but entry 0 takes keyY[0] at the end, which is
    // 50.
    EXPECT_EQ(t[0], 50);
    // The slope is 50 / 10 = 5, so the entries run 5, 10, 15 up to 45 at entry 9.
    for (int i = 1; i < 10; ++i) EXPECT_EQ(t[i], 5 * i) << "entry " << i;
    EXPECT_EQ(t[10], 50);
    const ResponseTable first = t;
    // P0 now lies at (0, 50), so the ramp from the origin is gone. Computing twice from the same
    // points object is therefore not the same as computing once.
    computeResponseTable(p, t);
    EXPECT_NE(t, first);
    // t still held the first result while computed starts from -1. That they agree shows that no
    // entry of the old table survives the second run.
    EXPECT_EQ(t, computed(p));
    EXPECT_EQ(p.keyX, (std::array<std::int32_t, 7>{0, 20, 40, 58, 73, 97, 127})) << "only keyX[0] changes";
}

// Within the editor's rules (P0 at 0, P6 at 127, inputs strictly increasing,
// outputs 0-127) every entry is written and stays in 0-127.
TEST(CurveModel, EditorCurvesWriteEveryEntryInRange) {
    // The fixed seed makes a failure repeatable with the same standard library. Other libraries
    // may draw different curves, since the standard does not fix how the distributions map the
    // generator's numbers.
    std::mt19937 rng(12345);
    for (int round = 0; round < 5000; ++round) {
        CurveKeyPoints p;
        p.keyX[0] = 0;
        p.keyX[6] = 127;
        for (int i = 1; i <= 5; ++i) {
            // lo keeps the inputs strictly increasing, and hi leaves one free input for each point
            // still to come: 122 for P1 up to 126 for P5. Because every earlier point kept to its
            // own hi, lo never exceeds hi, which uniform_int_distribution requires.
            const int lo = p.keyX[i - 1] + 1, hi = 127 - (6 - i);
            // The cap at lo + 40 limits each step to 41 inputs. Without it P1 could often land far
            // to the right and squeeze the remaining points together.
            p.keyX[i] = std::uniform_int_distribution<int>(lo, std::min(hi, lo + 40))(rng);
        }
        for (auto& y : p.keyY) y = std::uniform_int_distribution<int>(0, 127)(rng);
        // Checks the generator itself, so that a failure further down points at the computation
        // and not at unusable points.
        ASSERT_EQ(keyPointsProblem(p), "");
        const ResponseTable t = computed(p);
        for (int i = 0; i < RESPONSE_TABLE_SIZE; ++i) {
            // The lower bound also catches an entry that was never written, since it would still
            // be -1.
            ASSERT_GE(t[i], 0) << "round " << round << " entry " << i;
            ASSERT_LE(t[i], 127) << "round " << round << " entry " << i;
        }
    }
}

// Whatever points arrive, nothing outside the 128 entries is touched and every
// value written is 0-127 (out-of-range coordinates count as the nearest end).
TEST(CurveModel, AnyKeyPointsAreSafe) {
    // Puts 16 marked values on each side of the table. With the arrays lying back to back, a write
    // to entry -1 would hit before[15] and one to entry 128 would hit after[0].
    struct Guarded {
        std::array<std::int32_t, 16> before;
        ResponseTable table;
        std::array<std::int32_t, 16> after;
    };
    // Both sides of each end of the range (-1 and 0, 127 and 128) plus the limits of the type,
    // where arithmetic on unclamped 32-bit values could overflow.
    const std::int32_t extremes[] = {INT32_MIN, -1000, -1, 0, 1, 63, 126, 127, 128, 5000, INT32_MAX};
    std::mt19937 rng(99);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(extremes) - 1);
    std::uniform_int_distribution<int> any(-300, 300);
    for (int round = 0; round < 20000; ++round) {
        CurveKeyPoints p;
        for (int i = 0; i < 7; ++i) {
            // The remainders by 2 and by 3 give a cycle of six rounds that mixes all four
            // pairings: round 0 draws both coordinates from -300 to 300, round 1 takes both from
            // the extremes, and rounds 2 and 3 use extremes for only the outputs or only the
            // inputs.
            p.keyX[i] = round % 2 ? extremes[pick(rng)] : any(rng);
            p.keyY[i] = round % 3 ? extremes[pick(rng)] : any(rng);
        }
        Guarded g;
        g.before.fill(-77);
        g.after.fill(-77);
        g.table.fill(-1);
        computeResponseTable(p, g.table);
        for (auto v : g.before) ASSERT_EQ(v, -77);
        for (auto v : g.after) ASSERT_EQ(v, -77);
        // -1 is allowed because arbitrary points need not reach every entry, unlike the curves
        // that follow the editor's rules.
        for (auto v : g.table) ASSERT_TRUE(v == -1 || (v >= 0 && v <= 127)) << v;
        // P0 ends at input 0 whatever it held before, even INT32_MIN.
        ASSERT_EQ(p.keyX[0], 0);
    }
    // Far out of range behaves like the range's ends.
    EXPECT_EQ(computed({{0, 20, 40, 58, 73, 97, INT32_MAX}, {INT32_MIN, 20, 40, 58, 73, 97, 900}}),
              computed({{0, 20, 40, 58, 73, 97, 127}, {0, 20, 40, 58, 73, 97, 127}}));
}

// The check is looser than the editor's rules: P0 may lie away from input 0, P6 may stop short of
// 127, and several points may share an input. What it refuses is a coordinate outside 0-127 or a
// point strictly left of the one before it, as with P3 at 58 after P2 at 60.
TEST(CurveModel, KeyPointProblems) {
    struct Case {
        CurveKeyPoints points;
        const char* problem;  // empty: usable
    };
    const Case cases[] = {
        {StartCurve, ""},
        {{{10, 20, 40, 58, 73, 97, 127}, {50, 20, 40, 58, 73, 97, 127}}, ""},
        {{{0, 0, 0, 0, 40, 40, 40}, {7, 0, 0, 100, 100, 100, 100}}, ""},
        {{{0, 20, 40, 58, 73, 97, 128}, {0, 20, 40, 58, 73, 97, 127}}, "key point P6 has input 128, outside 0-127"},
        {{{-1, 20, 40, 58, 73, 97, 127}, {0, 20, 40, 58, 73, 97, 127}}, "key point P0 has input -1, outside 0-127"},
        {{{0, 20, 40, 58, 73, 97, 127}, {0, 20, 40, 300, 73, 97, 127}}, "key point P3 has output 300, outside 0-127"},
        {{{0, 20, 60, 58, 73, 97, 127}, {0, 20, 40, 58, 73, 97, 127}},
         "key points out of order: P3 (input 58) lies left of P2 (input 60)"},
    };
    for (const auto& c : cases) EXPECT_EQ(keyPointsProblem(c.points), c.problem);
}

TEST(CurveModel, TableProblems) {
    ResponseTable t = computed(StartCurve);
    EXPECT_EQ(responseTableProblem(t), "");
    // 128 is the first value above the range, so a check that was off by one would let it pass.
    t[5] = 128;
    EXPECT_EQ(responseTableProblem(t), "table entry 5 is 128, outside 0-127");
    // Puts back the identity value, so that the next message can only be about entry 127. That one
    // is the last entry, which shows that the check covers the table to its end.
    t[5] = 5;
    t[127] = -3;
    EXPECT_EQ(responseTableProblem(t), "table entry 127 is -3, outside 0-127");
}
