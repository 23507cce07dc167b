/*
 * Moves a response table and its key points between memory and a curve file, through one encoder
 * and decoder pair; each failure comes back as a FileResult with a message for the user.
 */
#include "curve/curve_file.h"

#include "model/atomic_file.h"
#include "model/library_files.h"
#include "model/message_text.h"
#include "model/regular_file.h"
#include "model/quoted_text.h"

namespace tonarix {

std::string curveFilePath(const std::string& fileName) {
    return libraryFilePath(LibraryKind::Curve, fileName);
}

FileResult writeCurveFile(const std::string& path, const ResponseTable& table, const CurveKeyPoints& points) {
    // Checked before the path is touched, so a refused curve leaves an existing file alone.
    const std::string why = curveContentProblem(table, points);
    if (!why.empty())
        return FileResult::failure(
            fill(tx("Cannot write the curve {file}: {reason}"), {{"file", quotedText(displayPath(path))}, {"reason", why}}));
    return writeFileAtomically(path, encodeCurveFile(table, points));
}

FileResult readCurveFile(const std::string& path, ResponseTable& table, CurveKeyPoints& points) {
    std::vector<std::uint8_t> bytes;
    // Anything much larger than a curve file is not read into memory at all.
    FileResult r = readRegularFile(path, FileUse::Curve, bytes);
    // A read error is passed on as it stands; only decoding errors get the file name put in front
    // below.
    if (!r) return r;
    r = decodeCurveFile(bytes, table, points);
    if (!r)
        r.error = fill(tx("{file} is not a usable curve file: {reason}"),
                       {{"file", quotedText(displayPath(path))}, {"reason", r.error}});
    return r;
}

}  // namespace tonarix
