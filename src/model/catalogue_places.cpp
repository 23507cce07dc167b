/*
 * Turns a program path, the user's preferred languages and the locale variables into folders,
 * language names and finally one catalogue file. Folder and language lists are built separately
 * and meet in catalogueFileCandidates(), whose order findCatalogueFile() follows until a file
 * exists; languagesWithCatalogue() repeats that search for each language. The later functions
 * decide from environment values, passed in by the caller, whether to translate and into what.
 * Nothing is remembered between calls, and only findCatalogueFile() looks at the disk.
 */
#include "model/catalogue_places.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

// The installed catalogue folder as seen from the installed programs' folder; the build
// computes it from the install layout (the default is the usual one).
#ifndef TONARIX_LOCALE_FROM_BIN
#define TONARIX_LOCALE_FROM_BIN "../share/locale"
#endif

namespace fs = std::filesystem;

namespace tonarix {

std::vector<std::string> catalogueFolders(const std::string& programPath) {
    if (programPath.empty()) return {};
    // The paths are worked out as text, without resolving symbolic links: with the default layout,
    // "/usr/bin/tonarix" gives "/usr/bin/locale" and "/usr/share/locale".
    const fs::path bin = fs::path(programPath).parent_path();
    return {(bin / "locale").lexically_normal().string(),
            (bin / TONARIX_LOCALE_FROM_BIN).lexically_normal().string()};
}

std::vector<std::string> catalogueSearchFolders(const std::vector<std::string>& own,
                                                const std::vector<std::string>& toolkits) {
    std::vector<std::string> folders;
    // `own` is walked first, so a folder in both lists keeps its nearer place. Equality is by
    // spelling, so two spellings of one folder both stay.
    for (const std::vector<std::string>* list : {&own, &toolkits})
        for (const std::string& folder : *list)
            if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end())
                folders.push_back(folder);
    return folders;
}

std::vector<std::string> languagesToLookFor(const std::vector<std::string>& preferred) {
    std::vector<std::string> languages;
    // Each name later becomes a path component in catalogueFileCandidates(), hence the refusal of
    // a leading dot and of any slash.
    const auto add = [&languages](const std::string& language) {
        if (language.empty() || language[0] == '.' || language.find('/') != std::string::npos) return;
        if (std::find(languages.begin(), languages.end(), language) == languages.end())
            languages.push_back(language);
    };
    for (std::string language : preferred) {
        std::replace(language.begin(), language.end(), '-', '_');
        add(language);
        // Without a "_" find() gives npos, substr() returns the whole name and add() drops it as a
        // repeat. {"de-AT", "de_CH"} becomes de_AT, de, de_CH: a base language comes before the
        // next preferred one.
        add(language.substr(0, language.find('_')));
    }
    return languages;
}

std::vector<std::string> catalogueFileCandidates(const std::vector<std::string>& folders,
                                                 const std::string& language, const std::string& domain) {
    std::vector<std::string> files;
    const std::string file = domain + ".mo";
    for (const std::string& folder : folders) {
        files.push_back((fs::path(folder) / language / "LC_MESSAGES" / file).string());
        files.push_back((fs::path(folder) / language / file).string());
    }
    return files;
}

std::string findCatalogueFile(const std::vector<std::string>& folders, const std::string& language,
                              const std::string& domain) {
    for (const std::string& file : catalogueFileCandidates(folders, language, domain)) {
        // With the error_code overload a folder that cannot be read counts as holding no file, and
        // the search goes on instead of throwing.
        std::error_code ec;
        if (fs::is_regular_file(file, ec)) return file;
    }
    return {};
}

std::vector<std::string> languagesWithCatalogue(const std::vector<std::string>& preferred,
                                                const std::vector<std::string>& folders,
                                                const std::string& domain) {
    std::vector<std::string> found;
    for (const std::string& language : languagesToLookFor(preferred))
        if (!findCatalogueFile(folders, language, domain).empty()) found.push_back(language);
    return found;
}

namespace {

// The language of a locale name, without its codeset and modifier ("de_AT" of
// "de_AT.UTF-8@euro").
std::string languageOf(const std::string& name) { return name.substr(0, name.find_first_of(".@")); }

// The language part of the locale the C library reads for messages; empty when nothing
// is set.
std::string messagesLocale(const char* lcAll, const char* lcMessages, const char* lang) {
    // An empty variable counts as unset, so LC_ALL="" lets LC_MESSAGES decide.
    for (const char* value : {lcAll, lcMessages, lang})
        if (value && *value) return languageOf(value);
    return {};
}

}  // namespace

bool environmentAsksForTranslation(const char* lcAll, const char* lcMessages, const char* lang) {
    const std::string base = messagesLocale(lcAll, lcMessages, lang);
    // The codeset is already cut off here, so "C.UTF-8" compares as plain "C".
    return !base.empty() && base != "C" && base != "POSIX";
}

std::vector<std::string> messageLanguages(const char* language, const char* lcAll, const char* lcMessages,
                                          const char* lang) {
    if (!environmentAsksForTranslation(lcAll, lcMessages, lang)) return {};
    std::vector<std::string> languages;
    if (language && *language) {
        // gettext's own extension: a list, and then only the list (the locale's language
        // is not added after it).
        const std::string list(language);
        // At the last entry find() gives npos, which min() turns into the list's size. For "de:fr"
        // start goes 0, 3, 6 and the loop ends as 6 > 5; empty entries, as in "de::fr", are
        // skipped by the name check.
        for (std::size_t start = 0; start <= list.size();) {
            const std::size_t end = std::min(list.find(':', start), list.size());
            const std::string name = languageOf(list.substr(start, end - start));
            if (!name.empty() && std::find(languages.begin(), languages.end(), name) == languages.end())
                languages.push_back(name);
            start = end + 1;
        }
        // A LANGUAGE holding only separators names nothing, so the locale's own language is used
        // below.
        if (!languages.empty()) return languages;
    }
    return {messagesLocale(lcAll, lcMessages, lang)};
}

bool environmentKeepsEnglish(const char* lcAll, const char* lcMessages, const char* lang) {
    const std::string base = messagesLocale(lcAll, lcMessages, lang);
    // rfind() from position 0 tests only the beginning: "en_GB" matches, "den_X" does not.
    return !environmentAsksForTranslation(lcAll, lcMessages, lang) || base == "en" || base.rfind("en_", 0) == 0;
}

}  // namespace tonarix
