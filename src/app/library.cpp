/*
 * Makes the file library's decisions without touching a window: which kind a choice entry stands
 * for, which commands the pop-up menu offers, and what happens to files picked for deletion. The
 * library kind steers both the menu and the path a name is turned into. A deletion puts every name
 * into either the deleted or the failed half of a report, and the failed half then becomes the
 * message text. Nothing is remembered between calls.
 */
#include "app/library.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "model/message_text.h"
#include "model/setting_format.h"
#include "model/quoted_text.h"
#include "model/translatable.h"

namespace tonarix {

namespace {
constexpr int CHOICE_SETTINGS = 0;
constexpr int CHOICE_FIRMWARE = 1;
}  // namespace

LibraryKind libraryKindForChoice(int selection) {
    // Any selection other than the firmware entry, -1 included, counts as settings.
    return selection == CHOICE_FIRMWARE ? LibraryKind::Firmware : LibraryKind::Setting;
}

int choiceEntryFor(LibraryKind kind) { return kind == LibraryKind::Firmware ? CHOICE_FIRMWARE : CHOICE_SETTINGS; }

std::vector<LibraryMenuEntry> libraryMenuEntries(LibraryKind kind) {
    std::vector<LibraryMenuEntry> entries;
    // The numbers repeat the ID_LIBRARY_ values in app/ids.h, so a change there must be made here
    // too.
    if (kind != LibraryKind::Firmware) entries.push_back({103, N_("&Load")});
    entries.push_back({101, N_("&Send")});
    entries.push_back({LIBRARY_MENU_SEPARATOR, ""});
    entries.push_back({100, N_("&Delete")});
    entries.push_back({LIBRARY_MENU_SEPARATOR, ""});
    entries.push_back({104, N_("&Import…")});
    entries.push_back({105, N_("&Export…")});
    if (kind != LibraryKind::Firmware) {
        entries.push_back({109, N_("Export &working setting…")});
        entries.push_back({106, N_("C&ompare")});
    }
    entries.push_back({107, N_("&Rename…")});
    entries.push_back({108, N_("Open &folder")});
    if (kind != LibraryKind::Firmware) {
        entries.push_back({LIBRARY_MENU_SEPARATOR, ""});
        entries.push_back({110, N_("&Banks…")});
    }
    entries.push_back({LIBRARY_MENU_SEPARATOR, ""});
    entries.push_back({LIBRARY_MENU_CANCEL, N_("&Cancel  ")});
    return entries;
}

bool contextMenuHitsLibrary(const ListRect& list, int x, int y) {
    // The right and bottom edges lie outside: with x 10 and width 100, 10 to 109 hit and 110
    // misses.
    return x >= list.x && x < list.x + list.width && y >= list.y && y < list.y + list.height;
}

DeleteReport deleteLibraryFiles(LibraryKind kind, const std::vector<std::string>& names) {
    DeleteReport report;
    for (const std::string& name : names) {
        // Checked before a path is built from the name; a bad name is reported and the rest still
        // get their turn.
        if (std::string bad = libraryNameProblem(name); !bad.empty()) {
            report.failed.emplace_back(name, bad);
            continue;
        }
        const std::string path = libraryFilePath(kind, name);
        struct stat st {};
        // lstat looks at a symbolic link itself, so a link to a folder passes the folder test
        // below and only the link is removed.
        if (::lstat(path.c_str(), &st) != 0) {
            report.failed.emplace_back(name, std::strerror(errno));
            continue;
        }
        // std::remove would delete an empty folder on POSIX systems, hence this test first.
        if (S_ISDIR(st.st_mode)) {
            report.failed.emplace_back(name, tx("it is a folder"));
            continue;
        }
        if (std::remove(path.c_str()) != 0) {
            report.failed.emplace_back(name, std::strerror(errno));
            continue;
        }
        report.deleted.push_back(name);
    }
    return report;
}

std::string settingNameOfFile(const std::string& fileName) {
    const std::string extension = libraryExtension(LibraryKind::Setting);
    // The strict comparison keeps a name that is nothing but the extension from becoming empty.
    if (fileName.size() > extension.size() &&
        fileName.compare(fileName.size() - extension.size(), extension.size(), extension) == 0)
        return fileName.substr(0, fileName.size() - extension.size());
    return fileName;
}

std::string deleteFailureText(const DeleteReport& report) {
    if (report.failed.empty()) return {};
    std::string text =
        txn("This file was not deleted:", "These files were not deleted:", static_cast<unsigned long>(report.failed.size()));
    for (const auto& [name, why] : report.failed) text += "\n" + shownPath(name) + ": " + why;
    return text;
}

}  // namespace tonarix
