/*
 * Converts a response table and its key points to the bytes of a curve file and back. Encoding
 * appends the values without checking them, so curveContentProblem is the place to learn whether
 * they may be stored. Checking goes from size to decoding to content, working on local copies;
 * decodeCurveFile unpacks a second time, into the caller's objects, only after that check
 * succeeds.
 */
#include "model/curve_file_format.h"

#include "model/message_text.h"

namespace tonarix {

namespace {

constexpr std::size_t KEY_X_OFFSET = 4 * RESPONSE_TABLE_SIZE;                    // 512
constexpr std::size_t KEY_Y_OFFSET = KEY_X_OFFSET + 4 * CURVE_KEY_POINT_COUNT;  // 540

// Shifting an unsigned copy puts the least significant byte first on any host: 300 becomes 2C 01
// 00 00.
void putInt(std::vector<std::uint8_t>& out, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    out.push_back(static_cast<std::uint8_t>(u));
    out.push_back(static_cast<std::uint8_t>(u >> 8));
    out.push_back(static_cast<std::uint8_t>(u >> 16));
    out.push_back(static_cast<std::uint8_t>(u >> 24));
}

// Reads four bytes from offset with no bounds check. FF FF FF FF comes back as -1, which the range
// checks then refuse.
std::int32_t getInt(const std::vector<std::uint8_t>& in, std::size_t offset) {
    const std::uint32_t u = static_cast<std::uint32_t>(in[offset]) | static_cast<std::uint32_t>(in[offset + 1]) << 8 |
                            static_cast<std::uint32_t>(in[offset + 2]) << 16 |
                            static_cast<std::uint32_t>(in[offset + 3]) << 24;
    return static_cast<std::int32_t>(u);
}

// Decodes without checking; the buffer must have CURVE_FILE_SIZE bytes.
void unpack(const std::vector<std::uint8_t>& bytes, ResponseTable& table, CurveKeyPoints& points) {
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = getInt(bytes, 4 * i);
    for (std::size_t i = 0; i < points.keyX.size(); ++i) {
        // At i = 6 the two reads start at 536 and 564, so the last one ends exactly with byte 567.
        points.keyX[i] = getInt(bytes, KEY_X_OFFSET + 4 * i);
        points.keyY[i] = getInt(bytes, KEY_Y_OFFSET + 4 * i);
    }
}

}  // namespace

std::string curveContentProblem(const ResponseTable& table, const CurveKeyPoints& points) {
    std::string why = responseTableProblem(table);
    if (why.empty()) why = keyPointsProblem(points);
    return why;
}

std::vector<std::uint8_t> encodeCurveFile(const ResponseTable& table, const CurveKeyPoints& points) {
    std::vector<std::uint8_t> out;
    out.reserve(CURVE_FILE_SIZE);
    for (auto v : table) putInt(out, v);
    for (auto v : points.keyX) putInt(out, v);
    for (auto v : points.keyY) putInt(out, v);
    return out;
}

FileResult checkCurveFile(const std::vector<std::uint8_t>& bytes) {
    // Must come before unpack, which reads at fixed offsets whatever the buffer's length.
    if (bytes.size() != CURVE_FILE_SIZE)
        return FileResult::failure(fill(tx("a curve file has {size} bytes, this one has {count}"),
                                        {{"size", std::to_string(CURVE_FILE_SIZE)}, {"count", std::to_string(bytes.size())}}));
    ResponseTable table{};
    CurveKeyPoints points{};
    unpack(bytes, table, points);
    const std::string why = curveContentProblem(table, points);
    return why.empty() ? FileResult::success() : FileResult::failure(why);
}

FileResult decodeCurveFile(const std::vector<std::uint8_t>& bytes, ResponseTable& table, CurveKeyPoints& points) {
    FileResult r = checkCurveFile(bytes);
    if (r) unpack(bytes, table, points);
    return r;
}

}  // namespace tonarix
