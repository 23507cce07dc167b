// Reading a curve file from the crv folder: any bytes as a .crv file. The key points of a
// file reach the table computation, so that runs on whatever points the bytes hold too.
//
// Invariants:
// - reading never changes the file;
// - a refused file gives a reason naming the file and leaves table and key points as
//   they were; the check the command line uses agrees with the reader;
// - an accepted file is exactly 568 bytes, every value 0-127 and the key point inputs in
//   order; encoding what was read gives the file back, and writing it gives a file that
//   reads back the same;
// - the table computation, on any points at all, writes only inside the 128 entries,
//   only values 0-127, and sets keyX[0] to 0;
// - a curve that was read, loaded into the curve editor and dragged at every key point
//   (by amounts taken from the file) keeps usable key points (0-127, inputs in order) and
//   a table of 0-127 on every redraw.
#include <cstdint>
#include <cstring>
#include <memory>

#include "model/atomic_file.h"
#include "curve/ccurve_model.h"
#include "curve/curve_file.h"
#include "curve/curve_model.h"
#include "fuzz_support.h"

using namespace tonarix;

namespace {

constexpr std::int32_t SENTINEL = -77777;

std::int32_t littleEndian(const std::uint8_t* p) {
    return static_cast<std::int32_t>(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                                     std::uint32_t(p[3]) << 24);
}

void computeOnAnyPoints(const std::uint8_t* data, std::size_t size) {
    if (size < 56) return;
    const std::uint8_t* p = data + size - 56;
    CurveKeyPoints points;
    for (int i = 0; i < CURVE_KEY_POINT_COUNT; ++i) {
        points.keyX[i] = littleEndian(p + 4 * i);
        points.keyY[i] = littleEndian(p + 28 + 4 * i);
    }
    // A table of its own on the heap: a write past it is caught by the address sanitizer.
    auto table = std::make_unique<ResponseTable>();
    table->fill(SENTINEL);
    computeResponseTable(points, *table);
    fuzz::check(points.keyX[0] == 0, "the computation did not set keyX[0] to 0");
    for (std::size_t i = 0; i < table->size(); ++i) {
        const std::int32_t v = (*table)[i];
        fuzz::check(v == SENTINEL || (v >= 0 && v <= 127),
                    "the computation wrote " + std::to_string(v) + " into entry " + std::to_string(i));
    }
}

void checkScene(const CurveEditor& editor, const CanvasScene& scene, const char* when) {
    const std::string where = std::string(" ") + when;
    fuzz::check(keyPointsProblem(editor.points).empty(),
                "the editor's key points became unusable" + where + ": " + keyPointsProblem(editor.points));
    fuzz::check(responseTableProblem(scene.table).empty(), "the editor shows a table out of range" + where);
    for (std::size_t row = 0; row < OUTPUT_COLUMN_ROWS; ++row)
        fuzz::check(scene.outputColumn[row] == scene.table[OUTPUT_COLUMN_INPUTS[row]],
                    "the output column does not show the table" + where);
}

void dragEveryKeyPoint(const ResponseTable& table, const CurveKeyPoints& points) {
    CurveEditor editor;
    editor.loadCurve(table, points);
    checkScene(editor, editor.prepareRedraw(), "after loading");
    for (int i = 0; i < CURVE_KEY_POINT_COUNT; ++i) {
        const CanvasPoint at = keyPointPosition(editor.points, i);
        const int dx = 4 * (table[static_cast<std::size_t>(3 * i)] - 64);
        const int dy = 3 * (table[static_cast<std::size_t>(3 * i + 1)] - 64);
        editor.press(at.x, at.y);
        editor.moveTo(at.x + dx / 2, at.y + dy / 2);
        editor.moveTo(at.x + dx, at.y + dy);
        editor.release(at.x + dx, at.y + dy);
        checkScene(editor, editor.prepareRedraw(), "after a drag");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::Bytes file(data, data + size);
    const std::string path = curveFilePath("fuzz.crv");
    fuzz::putFile(path, file);

    auto table = std::make_unique<ResponseTable>();
    auto points = std::make_unique<CurveKeyPoints>();
    table->fill(SENTINEL);
    points->keyX.fill(SENTINEL);
    points->keyY.fill(SENTINEL);

    const FileResult r = readCurveFile(path, *table, *points);

    fuzz::Bytes after;
    fuzz::check(fuzz::getFile(path, after) && after == file, "reading changed the curve file");
    fuzz::check(checkCurveFile(file).ok == r.ok, "the command line's check and the reader disagree");

    if (!r.ok) {
        fuzz::check(r.error.find(displayPath(path)) != std::string::npos, "the reason does not name the file: " + r.error);
        for (auto v : *table) fuzz::check(v == SENTINEL, "a refused file changed the table");
        for (int i = 0; i < CURVE_KEY_POINT_COUNT; ++i)
            fuzz::check(points->keyX[i] == SENTINEL && points->keyY[i] == SENTINEL,
                        "a refused file changed the key points");
    } else {
        fuzz::check(size == CURVE_FILE_SIZE, "accepted a curve file of " + std::to_string(size) + " bytes");
        for (auto v : *table) fuzz::check(v >= 0 && v <= 127, "accepted a table value " + std::to_string(v));
        for (int i = 0; i < CURVE_KEY_POINT_COUNT; ++i) {
            fuzz::check(points->keyX[i] >= 0 && points->keyX[i] <= 127 && points->keyY[i] >= 0 &&
                            points->keyY[i] <= 127,
                        "accepted a key point outside 0-127");
            fuzz::check(i == 0 || points->keyX[i] >= points->keyX[i - 1], "accepted key points out of order");
        }
        fuzz::check(encodeCurveFile(*table, *points) == file, "what was read does not encode to the file");

        const std::string back = curveFilePath("back.crv");
        const FileResult w = writeCurveFile(back, *table, *points);
        fuzz::check(w.ok, "a curve that was read cannot be written: " + w.error);
        ResponseTable t2{};
        CurveKeyPoints p2{};
        fuzz::check(readCurveFile(back, t2, p2).ok && t2 == *table && p2 == *points,
                    "a written curve does not read back the same");

        // The editor recomputes the table from the points it read.
        CurveKeyPoints editable = *points;
        auto computed = std::make_unique<ResponseTable>(*table);
        computeResponseTable(editable, *computed);
        fuzz::check(responseTableProblem(*computed).empty(), "a table computed from a usable file is out of range");
        dragEveryKeyPoint(*table, *points);
    }

    computeOnAnyPoints(data, size);
    return 0;
}
