// tonarix-cli curve: prints a velocity curve's 128 table entries (or its SysEx
// message) computed from key points, taken from a built-in curve or read from a file.
#include <cstdint>
#include <ostream>

#include "cli/cli.h"
#include "cli/cli_args.h"
#include "curve/curve_message.h"
#include "model/hex_text.h"
#include "model/message_text.h"

namespace tonarix {

namespace {

void printValues(std::ostream& os, const std::int32_t* values, std::size_t count) {
    // Writes no space or line feed at the end, which lets the caller join two runs on one line.
    for (std::size_t i = 0; i < count; ++i) os << (i ? " " : "") << values[i];
}

}  // namespace

int cliCurve(const CliCall& call, CliContext& ctx) {
    const bool asMessage = call.args.flag("--message");
    if (call.args.plain.empty() && !call.args.has("--builtin"))
        return call.usageError(ctx, tx("tell which curve to print"));
    CurveSource source;
    int status = CLI_OK;
    if (!readCurveSource(call, ctx, source, status)) return status;

    if (asMessage) {
        const CurveMessage m = buildCurveMessage(source.table);
        if (!m) return call.failure(ctx, m.error);
        ctx.out << hexBytes(m.bytes) << "\n";
        return CLI_OK;
    }
    printValues(ctx.out, source.table.data(), source.table.size());
    ctx.out << "\n";
    if (source.fromFile) {
        // The key points in the order the first form takes them.
        printValues(ctx.out, source.points.keyX.data(), source.points.keyX.size());
        ctx.out << " ";
        printValues(ctx.out, source.points.keyY.data(), source.points.keyY.size());
        ctx.out << "\n";
    }
    return CLI_OK;
}

}  // namespace tonarix
