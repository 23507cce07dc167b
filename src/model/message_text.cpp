/*
 * Looks up messages through two function pointers kept in one variable and puts values into their
 * patterns. Until installTranslator sets the pointers, both are null and the texts come back in
 * the caller's English. The variable has no lock, so it must be set before other threads read it.
 */
#include "model/message_text.h"

namespace tonarix {

namespace {
Translator installed;
}

void installTranslator(Translator translator) { installed = translator; }

std::string tx(const char* id) {
    if (!id) return {};
    return installed.singular ? installed.singular(id) : std::string(id);
}

std::string txn(const char* singular, const char* plural, unsigned long n) {
    // The two pointers are tested separately, so a translator may supply only one of them.
    if (installed.plural) return installed.plural(singular, plural, n);
    return n == 1 ? singular : plural;
}

std::string fill(const std::string& pattern, std::initializer_list<TextArg> args) {
    std::string out;
    out.reserve(pattern.size() + 32);
    for (std::size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        const std::size_t close = pattern.find('}', i + 1);
        // A brace that is never closed ends the scan, and the rest of the pattern is copied as it
        // stands.
        if (close == std::string::npos) {
            out.append(pattern, i, std::string::npos);
            break;
        }
        const std::string name = pattern.substr(i + 1, close - i - 1);
        const TextArg* found = nullptr;
        for (const TextArg& a : args)
            if (name == a.name) {
                found = &a;
                break;
            }
        if (found)
            out += found->value;
        else
            out.append(pattern, i, close - i + 1);
        i = close + 1;
    }
    return out;
}

}  // namespace tonarix
