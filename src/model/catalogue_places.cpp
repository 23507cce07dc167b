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

bool environmentAsksForTranslation(const char* lcAll, const char* lcMessages, const char* lang) {
    const char* chosen = nullptr;
    for (const char* value : {lcAll, lcMessages, lang})
        if (value && *value) {
            chosen = value;
            break;
        }
    if (!chosen) return false;
    const std::string name(chosen);
    const std::string base = name.substr(0, name.find_first_of(".@"));
    return base != "C" && base != "POSIX";
}

}  // namespace tonarix
