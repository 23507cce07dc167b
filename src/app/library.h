// The main window's file library ("Update" box) without the window: what its pop-up
// menu offers for each file kind, where a context-menu request counts as aimed at the
// list, and deleting selected files with an account of what could not be deleted.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "model/library_files.h"
#include "model/translatable.h"

namespace tonarix {

// The file-kind choice's entries: 0 setting files (.syx), 1 firmware images (.bin);
// the kind of an entry (anything but 1 counts as settings) and the entry of a kind.
LibraryKind libraryKindForChoice(int selection);
int choiceEntryFor(LibraryKind kind);

// The pop-up menu: ids 103 "&Load" (setting files only), 101 "&Send", 100 "&Delete",
// then 104 "&Import…", 105 "&Export…", 109 "Export &working setting…" and 106 "C&ompare"
// (setting files only), 107 "&Rename…", 108 "Open &folder", and "&Cancel  ", which
// carries an id the window does not handle. Separators have id 0.
constexpr int LIBRARY_MENU_SEPARATOR = 0;
constexpr int LIBRARY_MENU_CANCEL = -1;  // an id of its own that nothing handles
struct LibraryMenuEntry {
    int id;
    std::string label;
};
std::vector<LibraryMenuEntry> libraryMenuEntries(LibraryKind kind);

// A context-menu request shows the menu only when its position (in window
// coordinates) lies on the list.
struct ListRect {
    int x = 0, y = 0, width = 0, height = 0;
};
bool contextMenuHitsLibrary(const ListRect& listInWindow, int x, int y);

// The questions and messages of the library's commands.
inline constexpr const char* SEND_FILES_QUESTION = N_("The file will be Send! Are you sure?");
// DELETE_FILES_QUESTION (model/library_files.h) is asked before any library file is deleted.
inline constexpr const char* UNEXPECTED_ANSWER_TEXT = "Unexpected wxMessageDialog return code!";

// Deletes the named entries of a kind's folder. A name that would leave the folder, a
// folder and a file that cannot be removed are not deleted and are listed with the reason.
struct DeleteReport {
    std::vector<std::string> deleted;
    std::vector<std::pair<std::string, std::string>> failed;  // name, reason
};
DeleteReport deleteLibraryFiles(LibraryKind kind, const std::vector<std::string>& names);
// The setting's name of a listed setting file: the entry without its ".syx".
std::string settingNameOfFile(const std::string& fileName);

// "" when everything was deleted, otherwise a short message naming what stayed.
std::string deleteFailureText(const DeleteReport& report);

}  // namespace tonarix
