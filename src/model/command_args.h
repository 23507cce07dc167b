// The one argument grammar of both programs (tonarix and tonarix-cli), as a Unix user
// expects it: options anywhere among the plain arguments, "--opt value" and
// "--opt=value" alike, "--" ending the options, "-" a plain argument (standard input),
// and every refusal with its reason.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace tonarix {

struct OptionSpec {
    const char* name;               // "--bank", "-o"
    const char* alias = nullptr;    // another spelling of it ("-o" of "--output"), or none
    const char* value = nullptr;    // the value's name ("N"); none: a flag
};

struct ParsedArgs {
    std::vector<std::string> plain;              // in order
    std::map<std::string, std::string> options;  // name -> value, each given at most once
    std::set<std::string> flags;                 // names of the flags given
    std::string error;                           // non-empty: the first usage error, one line

    bool has(const std::string& option) const { return options.count(option) != 0; }
    bool flag(const std::string& name) const { return flags.count(name) != 0; }
    const std::string* value(const std::string& option) const {
        auto it = options.find(option);
        return it == options.end() ? nullptr : &it->second;
    }
};

// Options are found under their name, whichever spelling was used. An argument that
// looks like a negative number ("-5") is a plain argument. A valued option takes the
// next argument as its value whatever it is ("-o -"); only long options take "=value".
ParsedArgs parseArgs(const std::vector<std::string>& args, const std::vector<OptionSpec>& options);

// The first of the given flags among the arguments before "--", or "" (a question such
// as --help is answered whatever else is wrong on the line).
std::string firstFlagOf(const std::vector<std::string>& args, const std::set<std::string>& flags);

}  // namespace tonarix
