// The file library on disk: the kinds of library file, the folders under "Korvo//",
// the rule for a name the user gives a setting or curve file, the creation of the
// library folders on a first run, the listing of a library folder oldest-first, and
// telling from one stat whether a folder may have changed since it was listed.
//
// Paths are built by plain concatenation relative to the working directory, the
// way every file of the library is addressed: "Korvo//" + "syx//" + name + ".syx".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "model/file_result.h"

namespace tonarix {

// ---------------------------------------------------------------------------
// Folders and paths.

// The data folder every library path starts with.
extern const char* const DATA_FOLDER;  // "Korvo//"

enum class LibraryKind {
    Setting,   // "syx", ".syx"
    Firmware,  // "bin", ".bin"
    Curve,     // "crv", ".crv"
};

const char* libraryFolderName(LibraryKind kind);  // "syx", "bin", "crv"
const char* libraryExtension(LibraryKind kind);   // ".syx", ".bin", ".crv"

// The folder as a directory: "Korvo//syx".
std::string libraryFolder(LibraryKind kind);
// A file in the folder, the entry as it is listed (with its extension):
// "Korvo//syx//" + fileName.
std::string libraryFilePath(LibraryKind kind, const std::string& fileName);
// The file for a name typed by the user: "Korvo//crv//" + name + ".crv".
std::string libraryNamePath(LibraryKind kind, const std::string& name);

// ---------------------------------------------------------------------------
// Names.

// A setting name longer than this many characters (UTF-8 code points) does not fit
// the setting image: Save would write a setting file without any setting in it. The
// name itself is not stored in the image, so an umlaut counts as one character.
constexpr std::size_t MAX_SETTING_NAME_LENGTH = 13;
// No limit on the length: curve names, and entries that already are in a folder.
constexpr std::size_t NO_NAME_LIMIT = static_cast<std::size_t>(-1);

// The limit for a name typed for a file of the kind (without its extension).
std::size_t nameLimitFor(LibraryKind kind);

// The number of characters of a UTF-8 text (its code points; a stray byte counts as one).
std::size_t characterCount(const std::string& utf8);

// Asked before a file of the library is deleted (setting, firmware and curve files alike).
inline constexpr const char* DELETE_FILES_QUESTION = "The file will be delete! Are you sure?";

// The message for an empty name.
extern const char* const EMPTY_NAME_MESSAGE;  // "Please enter the file name."

// The one rule for a name that is glued into a library path (a name typed by the
// user, or an entry of a folder with its extension). The name must stay inside its
// library folder: not empty, no path separator ("/" or "\"), not "." and no "..",
// no control characters; and at most maxCharacters characters. Returns an empty
// string when the name may be used, otherwise the message for the user (an empty
// name gives EMPTY_NAME_MESSAGE).
std::string libraryNameProblem(const std::string& name, std::size_t maxCharacters = NO_NAME_LIMIT);

// The rule for the name of a new file of the kind, typed without its extension:
// not beginning with "." (the list leaves hidden files out), and
// libraryNameProblem(name, nameLimitFor(kind)).
std::string checkLibraryName(const std::string& name, LibraryKind kind);

// The name a file of the kind gets when it comes in from elsewhere (an import) under a
// name too long for the kind's limit: its first characters, as many as the limit leaves
// room for beside suffix (a "-2" that keeps it apart from another), without blanks, dots,
// dashes or underscores at the cut; then suffix. A name that fits keeps all of it.
// (Names without their extension; UTF-8 is cut between characters.)
std::string fitLibraryName(const std::string& name, LibraryKind kind, const std::string& suffix = "");

// ---------------------------------------------------------------------------
// Folders on disk.

// Creates "Korvo/syx", "Korvo/bin" and "Korvo/crv" in the working directory where
// they are missing. Existing folders and their files are left alone, except the
// temporary files of killed writes (model/atomic_file.h), which go from them and from the
// working folder. On failure the result names the folder and the reason.
FileResult ensureLibraryFolders();
// The same for one kind's folder.
FileResult ensureLibraryFolder(LibraryKind kind);

// ---------------------------------------------------------------------------
// Listing.

// At most this many entries are shown in a library list.
constexpr std::size_t MAX_LIBRARY_ENTRIES = 1000;

struct LibraryListing {
    bool ok = false;
    std::string error;               // why the folder could not be read, when !ok
    std::vector<std::string> names;  // entry names without folder, oldest first
};

// Lists the entries of a folder whose names end in the extension (regular files, or
// links to them, only: a folder, a named pipe or a device named "x.syx" cannot be
// loaded or sent and is left out, as are hidden entries, whose names start with "."), ordered by
// modification time with the oldest first and the newest last; entries whose time
// cannot be read count as oldest; equal times are ordered by name. When the folder
// holds more than maxEntries matching entries, the newest maxEntries are kept.
LibraryListing listLibraryFolder(const std::string& folder, const std::string& extension,
                                 std::size_t maxEntries = MAX_LIBRARY_ENTRIES);
// listLibraryFolder(libraryFolder(kind), libraryExtension(kind)).
LibraryListing listLibrary(LibraryKind kind, std::size_t maxEntries = MAX_LIBRARY_ENTRIES);

// ---------------------------------------------------------------------------
// Following a folder.

// What one stat of a folder tells about its entries: a file added, removed or renamed
// changes the folder's own times. Taken just before a listing, it says later whether
// that listing may be out of date.
struct FolderStamp {
    bool taken = false;  // false when the folder could not be looked at
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t modifiedNs = 0;  // the folder's modification and change times
    std::int64_t changedNs = 0;
    std::int64_t takenNs = 0;  // the clock (the one file times follow) when it was taken
};
FolderStamp stampFolder(const std::string& folder);

// A change within this long of a listing may leave the folder's times as they were (a
// file system keeps them to some resolution: two seconds on FAT, one on some network
// file systems, a clock tick on others).
constexpr std::int64_t FOLDER_TIME_RESOLUTION_NS = 2'000'000'000;

// The one rule for listing a folder again: false only when the folder's stamp now is
// the stamp taken before the listing, and that stamp was taken longer than the time
// resolution after the folder's last change (else a change in the same tick could hide
// behind equal times). A folder that could not be looked at counts as changed.
bool folderMayHaveChanged(const FolderStamp& listed, const FolderStamp& now);

// The stamp of a list's last listing, so that one stat decides whether to list again (on
// activation of the window and while it follows the folder). A listing of another folder
// (the list switched kinds) counts as changed.
class ListedFolder {
public:
    // Just before the folder is listed.
    void listing(const std::string& folder) {
        folder_ = folder;
        stamp_ = stampFolder(folder);
    }
    // One stat of the folder: whether listing it now might give another list than the last.
    bool mayHaveChanged(const std::string& folder) const {
        return folder != folder_ || folderMayHaveChanged(stamp_, stampFolder(folder));
    }

private:
    std::string folder_;
    FolderStamp stamp_;
};

// Whether the folder holds an entry named exactly fileName (case-sensitive),
// hidden entries included, so that the user is asked before any file is replaced.
// On a file system that ignores case, an entry that differs only in case also
// counts (saving would replace it). ok is false when the folder cannot be read.
struct EntryLookup {
    bool ok = false;
    bool found = false;
    std::string error;
};
EntryLookup findLibraryEntry(const std::string& folder, const std::string& fileName);

// The same lookups for many names in a row (an import checks every name it writes): the
// folder is listed once, at the first lookup, and the names written since are added, so
// that a thousand files into a library of ten thousand do not list it a thousand times.
// A failed listing is not kept: the next lookup lists again (the folder may have been made
// meanwhile).
class FolderEntries {
public:
    explicit FolderEntries(std::string folder) : folder_(std::move(folder)) {}
    // What findLibraryEntry(folder, fileName) says, from the listing and what was added.
    EntryLookup find(const std::string& fileName);
    // An entry written into the folder after the listing.
    void add(const std::string& fileName) { names_.insert(fileName); }

private:
    std::string folder_;
    bool listed_ = false;
    std::unordered_set<std::string> names_;
};

}  // namespace tonarix
