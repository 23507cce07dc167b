#include "model/catalogue_places.h"

#include <filesystem>

// The installed catalogue folder as seen from the installed programs' folder; the build
// computes it from the install layout (the default is the usual one).
#ifndef TONARIX_LOCALE_FROM_BIN
#define TONARIX_LOCALE_FROM_BIN "../share/locale"
#endif

namespace fs = std::filesystem;

namespace tonarix {

std::vector<std::string> catalogueFolders(const std::string& programPath) {
    if (programPath.empty()) return {};
    const fs::path bin = fs::path(programPath).parent_path();
    return {(bin / "locale").lexically_normal().string(),
            (bin / TONARIX_LOCALE_FROM_BIN).lexically_normal().string()};
}

namespace {

// The language part of the locale the C library reads for messages ("de_AT" of
// "de_AT.UTF-8@euro"); empty when nothing is set.
std::string messagesLocale(const char* lcAll, const char* lcMessages, const char* lang) {
    for (const char* value : {lcAll, lcMessages, lang})
        if (value && *value) {
            const std::string name(value);
            return name.substr(0, name.find_first_of(".@"));
        }
    return {};
}

}  // namespace

bool environmentAsksForTranslation(const char* lcAll, const char* lcMessages, const char* lang) {
    const std::string base = messagesLocale(lcAll, lcMessages, lang);
    return !base.empty() && base != "C" && base != "POSIX";
}

bool environmentKeepsEnglish(const char* lcAll, const char* lcMessages, const char* lang) {
    const std::string base = messagesLocale(lcAll, lcMessages, lang);
    return !environmentAsksForTranslation(lcAll, lcMessages, lang) || base == "en" || base.rfind("en_", 0) == 0;
}

}  // namespace tonarix
