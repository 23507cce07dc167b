/*
 * Turns the text of command-line operands and option values into checked numbers, durations and a
 * curve. The two parsers look at the characters before the C library converts them, and on refusal
 * they return false and leave the output alone. readCurveSource builds on the whole-number parser
 * and brings three input forms to one CurveSource holding table, key points and description. When
 * it fails it has already reported the reason and set the exit status, and the source may be
 * partly filled, so a caller should just return that status.
 */
#include "cli/cli_args.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>

#include "curve/curve_file.h"
#include "model/message_text.h"

namespace tonarix {

bool parseWholeNumber(const std::string& text, long min, long max, long& value) {
    // Plain decimal only: an optional minus, then digits without a leading zero. strtoll
    // alone would take " 5", "+1" and "0127", which a script most likely did not mean.
    const std::size_t digits = !text.empty() && text[0] == '-' ? 1 : 0;
    // Refuses "" and a lone "-". At most 18 characters also keeps the number below what a long
    // long holds, so strtoll cannot overflow.
    if (text.size() == digits || text.size() > 18) return false;
    for (std::size_t i = digits; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    // "0" has just one digit and passes, while "-05" is refused. "-0" passes here too, hence the
    // separate test that follows.
    if (text[digits] == '0' && text.size() > digits + 1) return false;
    if (text == "-0") return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // The range is compared as long long, before the cast, so the cast to long cannot lose
    // anything.
    if (errno != 0 || *end != '\0' || v < min || v > max) return false;
    value = static_cast<long>(v);
    return true;
}

bool parseSeconds(const std::string& text, std::chrono::milliseconds& value) {
    if (text.empty() || text.size() > 32) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '.')) return false;  // no sign, exponent, inf or nan
    // "0.5" and "0" get past this; "0" then fails the test for more than zero.
    if (text.size() > 1 && text[0] == '0' && text[1] != '.') return false;  // "05": not a plain number
    errno = 0;
    char* end = nullptr;
    const double s = std::strtod(text.c_str(), &end);
    // The character test lets "." and "1.2.3" through; strtod stops before their end, so *end
    // catches them. The upper bound is 604800 seconds.
    if (errno != 0 || *end != '\0' || !(s > 0.0) || s > 7.0 * 24 * 3600) return false;
    // Rounding up keeps a tiny positive time from turning into zero: "0.0001" is 0.1 ms and
    // becomes 1 ms.
    const auto ms = static_cast<long long>(std::ceil(s * 1000.0));
    value = std::chrono::milliseconds(ms < 1 ? 1 : ms);
    return true;
}

std::string secondsText(std::chrono::milliseconds t) {
    char text[32];
    // %g drops trailing zeros, so 60000 ms gives "60 s" and 500 ms gives "0.5 s"; it keeps six
    // significant digits.
    std::snprintf(text, sizeof text, "%g s", static_cast<double>(t.count()) / 1000.0);
    return text;
}

std::string notABank(const std::string& given) {
    return fill(tx("--bank takes a bank number 1-10, not {value}"), {{"value", quotedText(given)}});
}

std::string notSeconds(const std::string& given) {
    return fill(tx("--timeout takes a number of seconds, not {value}"), {{"value", quotedText(given)}});
}

std::string builtinCurveList() {
    std::string names;
    for (const auto& c : BuiltinCurves) names += std::string(names.empty() ? "" : ", ") + c.name;
    return names;
}

bool readCurveSource(const CliCall& call, CliContext& ctx, CurveSource& source, int& status,
                     std::string (*outcome)(const std::string&)) {
    // Applied to refused curves and unreadable files; usage errors go out without it.
    const auto told = [outcome](const std::string& why) { return outcome ? outcome(why) : why; };
    const std::vector<std::string>& plain = call.args.plain;
    auto usage = [&](const std::string& why) {
        status = call.usageError(ctx, why);
        return false;
    };
    auto refuse = [&](const std::string& why) {
        status = call.failure(ctx, told(why));
        return false;
    };
    if (const std::string* name = call.args.value("--builtin")) {
        if (!plain.empty())
            return usage(tx("give either --builtin NAME, one curve file or 14 key point values"));
        const BuiltinCurve* c = findBuiltinCurve(*name);
        if (!c)
            return usage(fill(tx("no built-in curve {name} (there are {curves})"),
                              {{"name", quotedText(*name)}, {"curves", builtinCurveList()}}));
        source.points = c->points;
        // computeResponseTable gets a copy, so source.points keeps the key points as given
        // whatever the call does to its argument.
        CurveKeyPoints points = c->points;
        computeResponseTable(points, source.table);
        source.what = fill(tx("built-in curve {name}"), {{"name", c->name}});
        return true;
    }
    if (plain.size() == 2 * CURVE_KEY_POINT_COUNT) {
        // The X values come first, then the Y values: of 14 values, index 6 goes to keyX[6] and
        // index 7 to keyY[0].
        for (std::size_t i = 0; i < plain.size(); ++i) {
            long v = 0;
            if (!parseWholeNumber(plain[i], INT32_MIN, INT32_MAX, v))
                return usage(fill(tx("{value} is not a whole number"), {{"value", quotedText(plain[i])}}));
            (i < CURVE_KEY_POINT_COUNT ? source.points.keyX[i] : source.points.keyY[i - CURVE_KEY_POINT_COUNT]) =
                static_cast<std::int32_t>(v);
        }
        // An empty text means the points are acceptable; this has to be settled before the table
        // is computed from them.
        if (const std::string why = keyPointsProblem(source.points); !why.empty()) return refuse(why);
        CurveKeyPoints points = source.points;
        computeResponseTable(points, source.table);
        source.what = tx("curve");
        return true;
    }
    if (plain.size() != 1) return usage(tx("give --builtin NAME, one curve file or 14 key point values"));
    std::vector<std::uint8_t> bytes;
    ReadFailure failure = ReadFailure::None;
    if (FileResult r = readCliInput(plain[0], FileUse::Curve, bytes, ctx, &failure); !r) {
        ctx.err << call.prefix() << told(r.error) << "\n";
        // The status follows from the kind of read failure, so this path writes its message itself
        // and does not go through refuse.
        status = readFailureStatus(failure);
        return false;
    }
    // The file supplies both the table and the key points, so nothing is computed here.
    if (FileResult r = decodeCurveFile(bytes, source.table, source.points); !r)
        return refuse(fill(tx("{file} is not a usable curve file: {reason}"),
                           {{"file", cliInputName(plain[0])}, {"reason", r.error}}));
    source.fromFile = true;
    source.what = fill(tx("curve file {file}"), {{"file", cliInputName(plain[0])}});
    return true;
}

}  // namespace tonarix
