// Argument parsing shared by the transfer commands of tonarix-cli: options that take a
// value ("--out NAME" or "--out=NAME"), flags, and the plain arguments between them.
#pragma once

#include <chrono>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "model/quoted_text.h"

namespace tonarix {

struct ParsedArgs {
    std::vector<std::string> plain;              // in order
    std::map<std::string, std::string> options;  // option -> value, given at most once
    std::set<std::string> flags;
    std::string error;  // non-empty: a usage error

    bool has(const std::string& option) const { return options.count(option) != 0; }
    const std::string* value(const std::string& option) const {
        auto it = options.find(option);
        return it == options.end() ? nullptr : &it->second;
    }
};

// valued: options followed by a value; flags: options without one. "--" ends the options.
// An argument that looks like a negative number is a plain argument, not an option.
ParsedArgs parseArgs(const std::vector<std::string>& args, const std::set<std::string>& valued,
                     const std::set<std::string>& flags = {});

// A whole number in [min, max] written as plain decimal ("-12", "0", "127"); false for
// anything else ("3x", "", " 5", "+1", "0127", out of range).
bool parseWholeNumber(const std::string& text, long min, long max, long& value);

// Seconds as given to --timeout: a positive decimal number ("5", "0.5") of at most a week.
bool parseSeconds(const std::string& text, std::chrono::milliseconds& value);

}  // namespace tonarix
