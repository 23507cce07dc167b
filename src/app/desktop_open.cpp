#include "app/desktop_open.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/app_texts.h"
#include "model/message_text.h"
#include "model/translatable.h"

#ifndef TONARIX_HELP_FROM_BIN
// Where the install puts the guide, seen from the folder of the installed program; the
// build passes the configured place, this is the usual one for builds that do not.
#define TONARIX_HELP_FROM_BIN "../share/tonarix/helpfiles"
#endif

namespace tonarix {

namespace fs = std::filesystem;

namespace {

// The regular-file test is needed beside access, since a folder with search permission also passes
// X_OK.
bool isExecutableFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string findProgramInPath(const std::string& program, const char* searchPath) {
    if (!searchPath || program.empty()) return {};
    const std::string folders = searchPath;
    std::size_t start = 0;
    // For "/a:/b" the rounds take "/a" at 0 and "/b" at 3; there find gives npos, which min cuts
    // to the length 5, so start becomes 6 and the loop ends.
    while (start <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string folder = folders.substr(start, end - start);
        // An empty entry means the working folder, which a program must not be taken
        // from unasked.
        if (!folder.empty()) {
            const fs::path candidate = fs::path(folder) / program;
            if (isExecutableFile(candidate)) return candidate.string();
        }
        start = end + 1;
    }
    return {};
}

// With the guide "/w/Korvo/helpfiles/Index.htm", the page "curve.htm" gives
// "/w/Korvo/helpfiles/curve.htm". Whether that page exists is not checked.
std::string guidePage(const std::string& guide, const std::string& page) {
    return page.empty() ? guide : (fs::path(guide).parent_path() / page).string();
}

HelpLocation locateHelp(const std::string& workingFolder, const std::string& programPath) {
    HelpLocation where;
    std::error_code ec;
    where.localGuide = (fs::path(workingFolder) / HELP_FILE_PATH).lexically_normal().string();
    if (!programPath.empty())
        where.installedGuide =
            (fs::path(programPath).parent_path() / TONARIX_HELP_FROM_BIN / fs::path(HELP_FILE_PATH).filename())
                .lexically_normal()
                .string();
    where.guide = where.localGuide;
    if (fs::is_regular_file(where.localGuide, ec)) {
        where.found = true;
    } else if (!where.installedGuide.empty() && fs::is_regular_file(where.installedGuide, ec)) {
        where.guide = where.installedGuide;
        where.found = true;
    }
    return where;
}

std::string helpMissingText(const HelpLocation& where) {
    // TRANSLATORS: {local} and {installed} are the paths Help looked at, each on a line of its own.
    const char* pattern =
        where.installedGuide.empty()
            ? N_("The user guide was not found. Help looks for it in the folder Tonarix was started in:\n{local}\n\n"
                 "Install Tonarix with its guide (cmake --install, or its package); a build from the sources puts the "
                 "guide beside the library with tools/run.sh.")
            : N_("The user guide was not found. Help looks for it in the folder Tonarix was started in:\n{local}\nand "
                 "where it is installed:\n{installed}\n\nInstall Tonarix with its guide (cmake --install, or its "
                 "package); a build from the sources puts the guide beside the library with tools/run.sh.");
    return fill(tx(pattern), {{"local", where.localGuide}, {"installed", where.installedGuide}});
}

std::string helpNotShownText(const std::string& guide) {
    // TRANSLATORS: {opener} is the program that opens files on the desktop (xdg-open).
    return fill(tx("No program could be started to show the user guide ({opener} is missing or failed). Open it in a "
                   "web browser:\n{file}"),
                {{"opener", DESKTOP_OPENER}, {"file", guide}});
}

std::string folderNotShownText(const std::string& folder) {
    return fill(tx("No file manager could be started to show the folder ({opener} is missing or failed). Open it by "
                   "hand:\n{folder}"),
                {{"opener", DESKTOP_OPENER}, {"folder", folder}});
}

std::string homePageNotShownText(const std::string& address) {
    return fill(tx("No web browser could be started ({opener} is missing or failed). Open this address in your "
                   "browser:\n{address}"),
                {{"opener", DESKTOP_OPENER}, {"address", address}});
}

}  // namespace tonarix
