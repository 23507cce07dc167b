/*
 * Sorts a command line into plain arguments, valued options and flags in one pass from left to
 * right, against the caller's table of options. The pass stops at the first error, and the result
 * then still holds what was read before it, so callers check error first. firstFlagOf() is a
 * separate scan that needs no table and refuses nothing.
 */
#include "model/command_args.h"

#include "model/message_text.h"

namespace tonarix {

namespace {

// Only the first digit is looked at, so "-5x" is a plain argument as well.
bool looksLikeNegativeNumber(const std::string& a) { return a.size() > 1 && a[0] == '-' && a[1] >= '0' && a[1] <= '9'; }

bool isOption(const std::string& a) { return a.size() > 1 && a[0] == '-' && !looksLikeNegativeNumber(a); }

const OptionSpec* find(const std::vector<OptionSpec>& options, const std::string& spelled) {
    // The alias is tested for null first, since comparing a std::string with a null pointer is
    // undefined.
    for (const OptionSpec& o : options)
        if (spelled == o.name || (o.alias && spelled == o.alias)) return &o;
    return nullptr;
}

}  // namespace

ParsedArgs parseArgs(const std::vector<std::string>& args, const std::vector<OptionSpec>& options) {
    ParsedArgs p;
    auto refuse = [&p](const std::string& why) {
        p.error = why;
        return p;
    };
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (optionsEnded || !isOption(a)) {
            p.plain.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        std::string spelled = a, value;
        bool inlineValue = false;
        const std::size_t eq = a.find('=');
        // The split is at the first "=", so "--port=a=b" has the value "a=b". A short "-o=x" is
        // not split and is looked up whole.
        if (a.rfind("--", 0) == 0 && eq != std::string::npos) {
            spelled = a.substr(0, eq);
            value = a.substr(eq + 1);
            inlineValue = true;
        }
        const OptionSpec* o = find(options, spelled);
        if (!o) return refuse(fill(tx("unknown option {option}"), {{"option", spelled}}));
        if (!o->value) {
            if (inlineValue) return refuse(fill(tx("{option} takes no value"), {{"option", spelled}}));
            p.flags.insert(o->name);
            continue;
        }
        if (!inlineValue) {
            // TRANSLATORS: {value} names the value as the help writes it ("FILE", "N").
            if (i + 1 >= args.size())
                return refuse(fill(tx("{option} needs a value ({value})"), {{"option", spelled}, {"value", o->value}}));
            // Advancing i here keeps the loop from reading the value as an argument of its own,
            // even when it is "--".
            value = args[++i];
        }
        // Counting under the table's name catches "-o a --output b" as a repeat; a flag given
        // twice is harmless in a set.
        if (p.options.count(o->name)) return refuse(fill(tx("{option} is given twice"), {{"option", spelled}}));
        p.options[o->name] = value;
    }
    return p;
}

std::string firstFlagOf(const std::vector<std::string>& args, const std::set<std::string>& flags) {
    // Whole arguments are compared without the option table, so the caller's set must hold every
    // spelling it wants found.
    for (const std::string& a : args) {
        if (a == "--") break;
        if (flags.count(a)) return a;
    }
    return {};
}

}  // namespace tonarix
