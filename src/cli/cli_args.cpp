#include "cli/cli_args.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace tonarix {

namespace {

bool looksLikeNegativeNumber(const std::string& a) {
    return a.size() > 1 && a[0] == '-' && a[1] >= '0' && a[1] <= '9';
}

}  // namespace

ParsedArgs parseArgs(const std::vector<std::string>& args, const std::set<std::string>& valued,
                     const std::set<std::string>& flags) {
    ParsedArgs p;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (optionsEnded || a.empty() || a[0] != '-' || a == "-" || looksLikeNegativeNumber(a)) {
            p.plain.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        std::string name = a, value;
        bool inlineValue = false;
        const size_t eq = a.find('=');
        if (a.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = a.substr(0, eq);
            value = a.substr(eq + 1);
            inlineValue = true;
        }
        if (flags.count(name) && !inlineValue) {
            p.flags.insert(name);
            continue;
        }
        if (!valued.count(name)) {
            p.error = "unknown option " + name;
            return p;
        }
        if (!inlineValue) {
            if (i + 1 >= args.size()) {
                p.error = name + " needs a value";
                return p;
            }
            value = args[++i];
        }
        if (p.options.count(name)) {
            p.error = name + " is given twice";
            return p;
        }
        p.options[name] = value;
    }
    return p;
}

bool parseWholeNumber(const std::string& text, long min, long max, long& value) {
    // Plain decimal only: an optional minus, then digits without a leading zero. strtoll
    // alone would take " 5", "+1" and "0127", which a script most likely did not mean.
    const std::size_t digits = !text.empty() && text[0] == '-' ? 1 : 0;
    if (text.size() == digits || text.size() > 18) return false;
    for (std::size_t i = digits; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    if (text[digits] == '0' && text.size() > digits + 1) return false;
    if (text == "-0") return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < min || v > max) return false;
    value = static_cast<long>(v);
    return true;
}

bool parseSeconds(const std::string& text, std::chrono::milliseconds& value) {
    if (text.empty() || text.size() > 32) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '.')) return false;  // no sign, exponent, inf or nan
    if (text.size() > 1 && text[0] == '0' && text[1] != '.') return false;  // "05": not a plain number
    errno = 0;
    char* end = nullptr;
    const double s = std::strtod(text.c_str(), &end);
    if (errno != 0 || *end != '\0' || !(s > 0.0) || s > 7.0 * 24 * 3600) return false;
    const auto ms = static_cast<long long>(std::ceil(s * 1000.0));
    value = std::chrono::milliseconds(ms < 1 ? 1 : ms);
    return true;
}

}  // namespace tonarix
