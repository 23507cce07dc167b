/*
 * Pins down the byte layout of a curve file and what reading and writing do when something is
 * wrong. Key points are turned into a table, encoded, written, read back and compared; then
 * damaged copies of a good encoding go through the checker and the reader. A refused read has to
 * leave the caller's table and points as they were, and a refused write has to leave the old file.
 * The tests that touch the disk each work in a temporary folder.
 */
#include "curve/curve_file.h"
#include "model/regular_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"

using namespace tonarix;
namespace fs = std::filesystem;

namespace {

// The points come in by value because computeResponseTable can set keyX[0] to 0, and the caller's
// copy is still needed for comparisons.
ResponseTable tableOf(CurveKeyPoints p) {
    ResponseTable t{};
    computeResponseTable(p, t);
    return t;
}

std::vector<std::uint8_t> fileBytes(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(readWholeFile(path, bytes));
    return bytes;
}

// Overwrites four bytes in place, lowest first: 0xF7 becomes F7 00 00 00. The cast to unsigned
// makes the shift of a negative value bring in zeros. Nothing checks the bounds, so offset + 3
// must lie inside the vector.
void putLE(std::vector<std::uint8_t>& bytes, std::size_t offset, std::int32_t v) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
}

}  // namespace

TEST(CurveFile, PathIsInTheCrvFolder) {
    EXPECT_EQ(curveFilePath("Bank.crv"), "Korvo//crv//Bank.crv");
}

// The table fills bytes 0-511 (128 entries of 4 bytes), the seven inputs 512-539 and the seven
// outputs 540-567. Item n of a block sits at the block's start plus 4 * n.
TEST(CurveFile, LayoutIsLittleEndianTableThenInputsThenOutputs) {
    const CurveKeyPoints p = findBuiltinCurve("Hard2.crv")->points;
    const ResponseTable t = tableOf(p);
    const auto bytes = encodeCurveFile(t, p);
    ASSERT_EQ(bytes.size(), 568u);
    // entry 1 of "Hard2.crv" is 9
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 4, bytes.begin() + 8), (std::vector<std::uint8_t>{9, 0, 0, 0}));
    EXPECT_EQ(bytes[508], 127);                 // entry 127
    EXPECT_EQ(bytes[512 + 4], 5);               // keyX[1]
    EXPECT_EQ(bytes[512 + 24], 127);            // keyX[6]
    EXPECT_EQ(bytes[540 + 4], 34);              // keyY[1]
    EXPECT_EQ(bytes[540 + 20], 118);            // keyY[5]
    // A negative value is two's complement, as any 32-bit integer file holds it.
    ResponseTable neg = t;
    // encodeCurveFile does not check the range, so -2 (0xFFFFFFFE) goes through; writeCurveFile is
    // what refuses such a table.
    neg[0] = -2;
    const auto nb = encodeCurveFile(neg, p);
    EXPECT_EQ(std::vector<std::uint8_t>(nb.begin(), nb.begin() + 4), (std::vector<std::uint8_t>{0xFE, 0xFF, 0xFF, 0xFF}));
}

TEST(CurveFile, WriteAndReadBackGiveTheSameBytes) {
    testsupport::TempDir dir;
    // curveFilePath gives a relative path, so the working directory must be the temporary folder
    // before anything is written.
    testsupport::ScopedCwd cwd(dir.path());
    // The folder has to exist first: writeCurveFile fails when it is missing.
    fs::create_directories("Korvo/crv");
    for (const auto& c : BuiltinCurves) {
        const std::string path = curveFilePath(c.name);
        const ResponseTable t = tableOf(c.points);
        ASSERT_TRUE(writeCurveFile(path, t, c.points)) << c.name;
        const auto written = fileBytes(path);
        EXPECT_EQ(written, encodeCurveFile(t, c.points)) << c.name;

        ResponseTable readTable{};
        CurveKeyPoints readPoints{};
        ASSERT_TRUE(readCurveFile(path, readTable, readPoints)) << c.name;
        EXPECT_EQ(readTable, t) << c.name;
        EXPECT_EQ(readPoints, c.points) << c.name;

        ASSERT_TRUE(writeCurveFile(path, readTable, readPoints));
        EXPECT_EQ(fileBytes(path), written) << c.name;
    }
    // One file for each built-in curve and nothing besides, so a temporary file left behind by a
    // write would be noticed.
    EXPECT_EQ(std::distance(fs::directory_iterator("Korvo/crv"), fs::directory_iterator()), 10);
}

// The stored table is what the file holds, not something recomputed: a file may
// carry a table that its key points would not give, and a P0 away from input 0.
TEST(CurveFile, ReadKeepsTheStoredTableAndAFirstPointAwayFromZero) {
    testsupport::TempDir dir;
    const std::string path = dir.str() + "/odd.crv";
    ResponseTable stored;
    stored.fill(42);
    const CurveKeyPoints p{{10, 20, 40, 58, 73, 97, 127}, {50, 20, 40, 58, 73, 97, 127}};
    ASSERT_TRUE(writeCurveFile(path, stored, p));

    ResponseTable t{};
    CurveKeyPoints q{};
    ASSERT_TRUE(readCurveFile(path, t, q));
    EXPECT_EQ(t, stored);
    // keyX[0] is still 10 here: neither writing nor reading moves P0, only the computation below
    // does.
    EXPECT_EQ(q, p);
    computeResponseTable(q, t);
    EXPECT_EQ(q.keyX[0], 0);
    // The line from (0, 0) to P0 at (10, 50) rises by 5 per input, so entry 3 is 15.
    for (int i = 1; i < 10; ++i) EXPECT_EQ(t[i], 5 * i) << "entry " << i;
}

TEST(CurveFile, ForeignFilesAreRefusedAndChangeNothing) {
    const CurveKeyPoints normal = findBuiltinCurve("Normal.crv")->points;
    const auto good = encodeCurveFile(tableOf(normal), normal);
    // Changes one value in a fresh copy of the good file, so the expected reason can have no other
    // cause.
    auto with = [&](std::size_t offset, std::int32_t v) {
        auto b = good;
        putLE(b, offset, v);
        return b;
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    };
    // The offsets follow the layout: 4 * n for table entry n, 512 + 4 * n for an input, 540 + 4 *
    // n for an output. In the last case 30 is within 0-127, so it is the order rule that refuses
    // it.
    const Case cases[] = {
        {"empty", {}, "a curve file has 568 bytes, this one has 0"},
        {"one short", std::vector<std::uint8_t>(good.begin(), good.end() - 1), "a curve file has 568 bytes, this one has 567"},
        {"one long", [&] { auto b = good; b.push_back(0); return b; }(), "a curve file has 568 bytes, this one has 569"},
        {"a setting message", std::vector<std::uint8_t>(385, 0), "a curve file has 568 bytes, this one has 385"},
        {"entry too big", with(4 * 3, 0xF7), "table entry 3 is 247, outside 0-127"},
        {"entry negative", with(4 * 100, -1), "table entry 100 is -1, outside 0-127"},
        {"input too big", with(512 + 4 * 6, 128), "key point P6 has input 128, outside 0-127"},
        {"output negative", with(540 + 4 * 2, INT32_MIN), "key point P2 has output -2147483648, outside 0-127"},
        {"inputs backwards", with(512 + 4 * 4, 30), "key points out of order: P4 (input 30) lies left of P3 (input 58)"},
    };
    testsupport::TempDir dir;
    const std::string path = dir.str() + "/foreign.crv";
    for (const auto& c : cases) {
        EXPECT_EQ(checkCurveFile(c.bytes).error, c.reason) << c.what;
        ASSERT_TRUE(writeFileAtomically(path, c.bytes));
        ResponseTable t;
        // No valid table holds -9, so a reader that filled in even part of the table before
        // refusing would be caught.
        t.fill(-9);
        CurveKeyPoints p = StartCurve;
        const FileResult r = readCurveFile(path, t, p);
        EXPECT_FALSE(r) << c.what;
        EXPECT_EQ(r.error, "\"" + path + "\" is not a usable curve file: " + c.reason) << c.what;
        EXPECT_EQ(t, [] { ResponseTable u; u.fill(-9); return u; }()) << c.what;
        EXPECT_EQ(p, StartCurve) << c.what;
    }
    EXPECT_TRUE(checkCurveFile(good));
}

TEST(CurveFile, UnopenableOrHugeFileIsRefused) {
    testsupport::TempDir dir;
    ResponseTable t;
    t.fill(-9);
    CurveKeyPoints p = StartCurve;
    const ResponseTable before = t;

    FileResult r = readCurveFile(dir.str() + "/missing.crv", t, p);
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("missing.crv"), std::string::npos) << r.error;

    r = readCurveFile(dir.str(), t, p);  // a folder
    EXPECT_FALSE(r);

    const std::string huge = dir.str() + "/huge.crv";
    ASSERT_TRUE(writeFileAtomically(huge, std::vector<std::uint8_t>(1 << 20, 0)));
    r = readCurveFile(huge, t, p);
    EXPECT_FALSE(r);
    EXPECT_FALSE(r.error.empty());

    // The three reads share t and p, so one comparison at the end covers them all.
    EXPECT_EQ(t, before);
    EXPECT_EQ(p, StartCurve);
}

TEST(CurveFile, RefusedOrFailedWriteKeepsTheOldFile) {
    testsupport::TempDir dir;
    const std::string path = dir.str() + "/keep.crv";
    const ResponseTable t = tableOf(StartCurve);
    ASSERT_TRUE(writeCurveFile(path, t, StartCurve));
    const auto old = fileBytes(path);

    ResponseTable bad = t;
    bad[9] = 200;
    FileResult r = writeCurveFile(path, bad, StartCurve);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.error, "Cannot write the curve \"" + path + "\": table entry 9 is 200, outside 0-127");
    CurveKeyPoints backwards = StartCurve;
    // 10 is a legal input value, so this refusal can only come from the order of the points.
    backwards.keyX[5] = 10;
    EXPECT_FALSE(writeCurveFile(path, t, backwards));
    EXPECT_EQ(fileBytes(path), old);

    r = writeCurveFile(dir.str() + "/no-such-folder/x.crv", t, StartCurve);
    EXPECT_FALSE(r);
    EXPECT_FALSE(r.error.empty());
    // Only keep.crv is left: the failed writes added no temporary file and did not create the
    // missing folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}
