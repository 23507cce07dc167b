// The values tonarix-cli's options and operands take: numbers, seconds, and the curve a
// command names (the grammar itself is model/command_args.h, driven by the command table).
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "curve/curve_model.h"
#include "model/quoted_text.h"

namespace tonarix {

// A whole number in [min, max] written as plain decimal ("-12", "0", "127"); false for
// anything else ("3x", "", " 5", "+1", "0127", out of range).
bool parseWholeNumber(const std::string& text, long min, long max, long& value);

// Seconds as given to --timeout: a positive decimal number ("5", "0.5") of at most a week.
bool parseSeconds(const std::string& text, std::chrono::milliseconds& value);
// The usage error of a --bank that is no bank number.
std::string notABank(const std::string& given);
// A time as the messages give it: "60 s", "0.5 s".
std::string secondsText(std::chrono::milliseconds t);
// The usage error of a --timeout that parseSeconds refused.
std::string notSeconds(const std::string& given);

// The curve of curve and send-curve, from one grammar: --builtin NAME, one curve file
// (or - for standard input), or 14 key point values.
struct CurveSource {
    ResponseTable table{};    // entries no sample reaches stay 0
    CurveKeyPoints points{};  // as given, or as the file or built-in curve holds them
    bool fromFile = false;
    std::string what;  // "built-in curve Hard1.crv", "curve file \"a.crv\"", "curve", in the user's language
};
// On failure the message is on ctx.err and status holds the exit status (a usage
// error, an unreadable file, or a refused curve); outcome, when given, makes the line of
// a refusal say what was left undone (nothingSent).
bool readCurveSource(const CliCall& call, CliContext& ctx, CurveSource& source, int& status,
                     std::string (*outcome)(const std::string& reason) = nullptr);
// "Soft2.crv, Soft1.crv, Normal.crv, ..." for messages, as the editor lists them.
std::string builtinCurveList();

}  // namespace tonarix
