// tonarix-cli curve: prints a velocity curve's 128 table entries (or its SysEx
// message) computed from key points, taken from a built-in curve or read from a file.
#include <cstdint>
#include <ostream>

#include "cli/cli.h"
#include "cli/cli_args.h"
#include "curve/curve_file.h"
#include "curve/curve_message.h"
#include "curve/curve_model.h"
#include "model/hex_text.h"
#include "model/regular_file.h"

namespace tonarix {

namespace {

// Returns the usage status so that callers can report and leave in one statement.
int usageError(CliContext& ctx, const std::string& why) {
    ctx.err << "tonarix-cli curve: " << why << "\n" << cliUsage("curve");
    return CLI_USAGE;
}

// Checks the range while the number is still a long, so the narrowing cast cannot change it. value
// stays as it was on failure.
bool parseInt32(const std::string& s, std::int32_t& value) {
    long v = 0;
    if (!parseWholeNumber(s, INT32_MIN, INT32_MAX, v)) return false;
    value = static_cast<std::int32_t>(v);
    return true;
}

void printValues(std::ostream& os, const std::int32_t* values, std::size_t count) {
    // Writes no space or line feed at the end, which lets the caller join two runs on one line.
    for (std::size_t i = 0; i < count; ++i) os << (i ? " " : "") << values[i];
}

// Prints the table (or the message built from it); false when a message was asked
// for and the table cannot be sent.
bool printCurve(CliContext& ctx, const ResponseTable& table, bool asMessage) {
    if (asMessage) {
        // The message is built and checked before anything is written, so a refusal leaves out
        // empty and puts the reason on err.
        const CurveMessage m = buildCurveMessage(table);
        if (!m) {
            ctx.err << "tonarix-cli curve: " << m.error << "\n";
            return false;
        }
        ctx.out << hexBytes(m.bytes) << "\n";
        return true;
    }
    printValues(ctx.out, table.data(), table.size());
    ctx.out << "\n";
    return true;
}

}  // namespace

// Removes --message first, then tells the three forms apart by what is left: --builtin with a
// name, a full set of key point values, or one file. Each fills the table and hands it to
// printCurve. Wrongly formed arguments return CLI_USAGE; key points or tables that are refused
// return CLI_FAILED.
int cliCurve(const std::vector<std::string>& args, CliContext& ctx) {
    bool asMessage = false;
    std::vector<std::string> rest;
    // --message may stand anywhere and be repeated. It is taken out before the counting below, so
    // it does not disturb the number of values.
    for (const auto& a : args) {
        if (a == "--message")
            asMessage = true;
        else
            rest.push_back(a);
    }
    if (rest.empty()) return usageError(ctx, "tell which curve to print");

    // Entries that no sample reaches (key points whose last input is below 127)
    // stay 0.
    ResponseTable table{};

    // Tested before the count, so --builtin with the wrong number of arguments gets its own
    // message.
    if (rest[0] == "--builtin") {
        if (rest.size() != 2) return usageError(ctx, "--builtin takes one curve name");
        const BuiltinCurve* c = findBuiltinCurve(rest[1]);
        if (!c) {
            std::string names;
            for (const auto& b : BuiltinCurves) names += std::string(names.empty() ? "" : ", ") + b.name;
            return usageError(ctx, "no built-in curve \"" + rest[1] + "\" (there are " + names + ")");
        }
        CurveKeyPoints points = c->points;
        computeResponseTable(points, table);
        return printCurve(ctx, table, asMessage) ? CLI_OK : CLI_FAILED;
    }

    if (rest.size() == 2 * CURVE_KEY_POINT_COUNT) {
        CurveKeyPoints points;
        for (std::size_t i = 0; i < rest.size(); ++i) {
            std::int32_t v = 0;
            // All X values come first, then all Y values. With 14 arguments, index 6 fills keyX[6]
            // and index 7 fills keyY[0].
            if (!parseInt32(rest[i], v)) return usageError(ctx, "\"" + rest[i] + "\" is not a whole number");
            (i < CURVE_KEY_POINT_COUNT ? points.keyX[i] : points.keyY[i - CURVE_KEY_POINT_COUNT]) = v;
        }
        // Typed values may be whole numbers and still not form a curve, so they are checked before
        // the table is computed.
        const std::string why = keyPointsProblem(points);
        if (!why.empty()) {
            ctx.err << "tonarix-cli curve: " << why << "\n";
            return CLI_FAILED;
        }
        computeResponseTable(points, table);
        return printCurve(ctx, table, asMessage) ? CLI_OK : CLI_FAILED;
    }

    // A single argument starting with "--" is taken for a mistyped option, not a file. A lone "-"
    // passes and means standard input.
    if (rest.size() != 1 || rest[0].rfind("--", 0) == 0)
        return usageError(ctx, "give 14 key point values, --builtin NAME or one curve file");

    std::vector<std::uint8_t> bytes;
    ReadFailure failure = ReadFailure::None;
    FileResult r = readCliInput(rest[0], FileUse::Curve, bytes, ctx, &failure);
    if (!r) {
        ctx.err << "tonarix-cli curve: " << r.error << "\n";
        // A file over the size cap counts as refused, other read failures as unreadable input.
        return failure == ReadFailure::TooLarge ? CLI_FAILED : CLI_USAGE;
    }
    CurveKeyPoints points;
    // Fills both the table and the key points from the file, so nothing is computed here.
    r = decodeCurveFile(bytes, table, points);
    if (!r) {
        ctx.err << "tonarix-cli curve: " << cliInputName(rest[0]) << " is not a usable curve file: " << r.error << "\n";
        return CLI_FAILED;
    }
    if (!printCurve(ctx, table, asMessage)) return CLI_FAILED;
    // Only the file form adds this second line, and only without --message, where out holds
    // nothing but the hex line. The line can be passed back as the key point arguments.
    if (!asMessage) {
        // The key points in the order the first form takes them.
        printValues(ctx.out, points.keyX.data(), points.keyX.size());
        ctx.out << " ";
        printValues(ctx.out, points.keyY.data(), points.keyY.size());
        ctx.out << "\n";
    }
    return CLI_OK;
}

}  // namespace tonarix
