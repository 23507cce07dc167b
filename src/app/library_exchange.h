// Files into and out of the library, without the window: importing files from
// anywhere (a setting, several settings in one file, a raw image, a firmware image,
// a curve), exporting library files, renaming one, and reading a library setting
// for a comparison. Every setting is judged as Load judges it; every copy is written
// so that a failed write leaves the file it replaces intact.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "model/device_setting.h"
#include "model/file_result.h"
#include "model/library_files.h"

namespace tonarix {

// ---------------------------------------------------------------------------
// Import

// One library file an import would write.
struct ImportItem {
    std::string source;               // the file it comes from
    LibraryKind kind = LibraryKind::Setting;
    std::string name;                 // the entry name in the kind's folder, with its extension
    std::vector<std::uint8_t> bytes;  // what is written
    // The name it would have had when that is longer than names of its kind may be (it
    // was shortened by fitLibraryName), else "".
    std::string longName;
};

struct ImportRefusal {
    std::string source;
    std::string reason;
};

struct ImportPlan {
    std::vector<ImportItem> items;
    std::vector<ImportRefusal> refused;
};

// Reads and judges one file. A setting message or raw image gives one setting file
// named after the source; a file of several setting messages (other SysEx messages
// between them are passed over) gives one file per setting, named after its bank
// ("bank4.syx") when every setting names a different bank, otherwise after the
// source with a number ("backup-2.syx"). A setting's name longer than a setting name
// may be is shortened (fitLibraryName) and the item says so. ".bin" is a firmware
// image, ".crv" (or the bytes of one) a curve. A file with any damaged or unusable setting is refused as
// a whole, with the reason.
void planFileImport(const std::string& source, ImportPlan& plan);
ImportPlan planImport(const std::vector<std::string>& sources);

// What to do when an entry of the item's name exists already.
enum class ClashChoice { Replace, KeepBoth, Skip };

// The entries of the three library folders during one import: each folder is listed once,
// and every file the import writes is added, so that a later item of the same name is
// asked about like a file that was there before.
class LibraryEntries {
public:
    EntryLookup find(LibraryKind kind, const std::string& fileName) { return folder(kind).find(fileName); }
    void add(LibraryKind kind, const std::string& fileName) { folder(kind).add(fileName); }

private:
    FolderEntries& folder(LibraryKind kind);
    FolderEntries settings_{libraryFolder(LibraryKind::Setting)};
    FolderEntries firmware_{libraryFolder(LibraryKind::Firmware)};
    FolderEntries curves_{libraryFolder(LibraryKind::Curve)};
};

// A name for the kind's folder that no entry has: "name.syx", else "name-2.syx", ...
// (each within the kind's name limit).
std::string freeLibraryName(LibraryKind kind, const std::string& fileName, LibraryEntries& entries);

struct ImportOutcome {
    std::vector<std::pair<LibraryKind, std::string>> written;  // kind, entry name
    std::vector<std::pair<std::string, std::string>> failed;   // source, reason
    int skipped = 0;
    std::vector<std::pair<std::string, std::string>> shortened;  // the long name, the entry written
    // When the import was cancelled: the files it had not come to (a source once, even
    // when it holds several settings).
    std::vector<std::string> notReached;
};

// How many of the plan's items have the name of an entry that exists now: the import
// asks about each of them unless the user answers once for all.
int importClashCount(const ImportPlan& plan, LibraryEntries& entries);
inline int importClashCount(const ImportPlan& plan) {
    LibraryEntries entries;
    return importClashCount(plan, entries);
}

// Called before each item with the number done so far and the number of items; false
// cancels the import there: what was written stays, the rest is not written.
using ImportProgress = std::function<bool(std::size_t done, std::size_t total)>;

// Writes the plan's items into their folders (creating the folders). For a name that
// exists, askOnClash decides: replace, keep both (the item gets a free name), or skip.
ImportOutcome commitImport(const ImportPlan& plan, LibraryEntries& entries,
                           const std::function<ClashChoice(const ImportItem&)>& askOnClash,
                           const ImportProgress& progress = {});
inline ImportOutcome commitImport(const ImportPlan& plan, const std::function<ClashChoice(const ImportItem&)>& askOnClash) {
    LibraryEntries entries;
    return commitImport(plan, entries, askOnClash);
}

// "" when everything was imported, otherwise the refused and failed files with reasons, and
// after a cancel the files not reached (the first twenty by name, then their number).
std::string importProblemText(const ImportPlan& plan, const ImportOutcome& outcome);
// "" when every file kept its name, otherwise the names that were shortened and why.
std::string importShortenedText(const ImportOutcome& outcome);

// ---------------------------------------------------------------------------
// Export

struct ExportReport {
    std::vector<std::string> written;
    std::vector<std::pair<std::string, std::string>> failed;  // name, reason
};

// The names that already exist in the folder (the user is asked before they are replaced).
std::vector<std::string> existingIn(const std::string& folder, const std::vector<std::string>& names);

// Copies the named entries of a kind's folder into another folder.
ExportReport exportLibraryFiles(LibraryKind kind, const std::vector<std::string>& names, const std::string& folder);

// Writes the named setting files one after another as one file of several setting
// messages (their bank bytes as stored). Refuses all of it when one is not a usable setting.
FileResult exportSettingsAsOne(const std::vector<std::string>& names, const std::string& path);

// "" when everything was written, otherwise a short message naming what was not.
std::string exportFailureText(const ExportReport& report);

// ---------------------------------------------------------------------------
// Rename and compare

// Renames an entry of the kind's folder to newName (typed without extension) under the
// name rule of the kind; an existing entry of the new name is never replaced.
FileResult renameLibraryFile(LibraryKind kind, const std::string& fileName, const std::string& newName);

// The heading of a comparison of the settings named in title ("a.syx and b.syx"):
// "…: identical", "…: 1 assignment differs (< the first, > the second)", or
// "…: 24 assignments differ (< the first, > the second)".
std::string comparisonHeading(const std::string& title, std::size_t differences);

// The setting of a library setting file, judged as Load judges it.
FileResult readLibrarySetting(const std::string& fileName, DeviceSetting& setting);

}  // namespace tonarix
