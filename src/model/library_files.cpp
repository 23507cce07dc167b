/*
 * Builds library paths from a kind, checks and shortens names, creates the folders, lists them and
 * tells whether a listing may be stale. The kind picks a folder name, an extension and a name
 * limit, and the path and name functions combine these. The file system is asked through error
 * codes, and failures to create or list a folder come back as text in the result. To follow a
 * folder, its stamp has to be taken before the listing, so that a change made during the listing
 * shows up as a difference later.
 */
#include "model/library_files.h"

#include "model/atomic_file.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>
#include <time.h>

#include "model/file_names.h"
#include "model/message_text.h"
#include "model/quoted_text.h"
#include "model/translatable.h"

namespace fs = std::filesystem;

namespace tonarix {

const char* const DATA_FOLDER = "Korvo//";
const char* const EMPTY_NAME_MESSAGE = N_("Please enter the file name.");

const char* libraryFolderName(LibraryKind kind) {
    switch (kind) {
        case LibraryKind::Setting: return "syx";
        case LibraryKind::Firmware: return "bin";
        case LibraryKind::Curve: return "crv";
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // when a new kind is forgotten here.
    return "syx";
}

const char* libraryExtension(LibraryKind kind) {
    switch (kind) {
        case LibraryKind::Setting: return ".syx";
        case LibraryKind::Firmware: return ".bin";
        case LibraryKind::Curve: return ".crv";
    }
    return ".syx";
}

std::string libraryFolder(LibraryKind kind) {
    return std::string(DATA_FOLDER) + libraryFolderName(kind);
}

std::string libraryFilePath(LibraryKind kind, const std::string& fileName) {
    // The system reads repeated slashes as one, so "Korvo//syx//a.syx" opens the same file as
    // "Korvo/syx/a.syx".
    return libraryFolder(kind) + "//" + fileName;
}

std::string libraryNamePath(LibraryKind kind, const std::string& name) {
    return libraryFilePath(kind, name + libraryExtension(kind));
}

std::size_t nameLimitFor(LibraryKind kind) {
    // NO_NAME_LIMIT is the largest size_t, so no character count in libraryNameProblem can exceed
    // it.
    return kind == LibraryKind::Setting ? MAX_SETTING_NAME_LENGTH : NO_NAME_LIMIT;
}

std::size_t characterCount(const std::string& utf8) {
    // For example, "Tür" has four bytes, but the second byte of the "ü" (0xBC) is skipped and the
    // result is 3.
    std::size_t count = 0;
    // Every byte that does not continue a sequence (10xxxxxx) starts a character.
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

std::string libraryNameProblem(const std::string& name, std::size_t maxCharacters) {
    if (name.empty()) return tx(EMPTY_NAME_MESSAGE);
    // The name is glued into a path: anything that could lead out of the library
    // folder, or address the folder itself, is refused.
    if (name.find_first_of("/\\") != std::string::npos)
        return tx("The file name must not contain a folder separator (\"/\" or \"\\\"): files are "
                  "kept in the library folder only.");
    // Looks for ".." anywhere, so "a..b" is refused too, while single dots inside a name pass.
    if (name == "." || name.find("..") != std::string::npos)
        return tx("The file name must not be \".\" or contain \"..\": files are kept in the "
                  "library folder only.");
    // The bytes are read as unsigned, since UTF-8 bytes from 0x80 up could otherwise be negative
    // and pass for control characters.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f)
            return tx("The file name must not contain control characters such as tabs or "
                      "line breaks.");
    const std::size_t characters = characterCount(name);
    if (characters > maxCharacters)
        return fill(txn("A setting name can have at most {limit} character; {name} has {count}.",
                        "A setting name can have at most {limit} characters; {name} has {count}.", maxCharacters),
                    {{"limit", std::to_string(maxCharacters)},
                     {"name", quotedText(name)},
                     {"count", std::to_string(characters)}});
    return {};
}

std::string checkLibraryName(const std::string& name, LibraryKind kind) {
    // This also refuses the empty name, so name[0] below is a real character.
    if (std::string problem = libraryNameProblem(name, nameLimitFor(kind)); !problem.empty()) return problem;
    // A name beginning with "." would be saved but never listed.
    if (name[0] == '.')
        return tx("The file name must not begin with \".\": such files are hidden and the library "
                  "would not list it.");
    return {};
}

std::string fitLibraryName(const std::string& name, LibraryKind kind, const std::string& suffix) {
    const std::size_t limit = nameLimitFor(kind);
    // The suffix counts against the limit: with a limit of 13 and "-2", room is 11. The comparison
    // keeps the subtraction from wrapping, and room never falls below 1.
    const std::size_t room = limit > characterCount(suffix) ? limit - characterCount(suffix) : 1;
    if (characterCount(name) <= room) return name + suffix;
    // The first `room` characters: cut before the byte that starts character room + 1.
    std::size_t characters = 0, cut = 0;
    for (; cut < name.size(); ++cut) {
        // The counter goes up only on a byte that starts a character. With room 11, the twelfth
        // start finds it at 11 and ends the loop, so the cut never splits a UTF-8 sequence.
        if ((static_cast<unsigned char>(name[cut]) & 0xC0) != 0x80 && characters++ == room) break;
    }
    std::string fitted = name.substr(0, cut);
    // With 13 characters of room, "Grand Piano - Live" is cut to "Grand Piano -" and trimmed to
    // "Grand Piano". A cut name made only of these characters stays as it is.
    const std::size_t end = fitted.find_last_not_of(" .-_");
    if (end != std::string::npos) fitted.resize(end + 1);
    return fitted + suffix;
}

namespace {

FileResult ensureFolder(const std::string& folder) {
    std::error_code ec;
    const fs::path path(folder);
    if (fs::is_directory(path, ec)) return FileResult::success();
    fs::create_directories(path, ec);
    if (ec)
        return FileResult::failure(fill(tx("Cannot create the library folder {folder}: {reason}"),
                                        {{"folder", quotedText(displayPath(folder))}, {"reason", ec.message()}}));
    // Success is judged by what now stands at the path, not only by the absence of an error.
    if (!fs::is_directory(path, ec))
        return FileResult::failure(fill(tx("Cannot create the library folder {folder}: a file of that name is in the way"),
                                        {{"folder", quotedText(displayPath(folder))}}));
    return FileResult::success();
}

std::string unreadable(const std::string& folder, const std::error_code& ec) {
    return fill(tx("Cannot read the library folder {folder}: {reason}"),
                {{"folder", quotedText(displayPath(folder))}, {"reason", ec.message()}});
}

}  // namespace

FileResult ensureLibraryFolder(LibraryKind kind) {
    return ensureFolder(libraryFolder(kind));
}

FileResult ensureLibraryFolders() {
    for (LibraryKind kind : {LibraryKind::Setting, LibraryKind::Firmware, LibraryKind::Curve}) {
        FileResult result = ensureLibraryFolder(kind);
        // The first failure ends the loop, so the folders after it are neither created nor
        // cleaned.
        if (!result) return result;
        removeLeftoverTemporaryFiles(libraryFolder(kind));
    }
    // The received dump lives beside the library.
    removeLeftoverTemporaryFiles(".");
    return FileResult::success();
}

LibraryListing listLibraryFolder(const std::string& folder, const std::string& extension,
                                 std::size_t maxEntries) {
    LibraryListing listing;
    struct Entry {
        std::string name;
        fs::file_time_type time;
        bool timeKnown;
    };
    std::vector<Entry> entries;
    std::error_code ec;
    fs::directory_iterator it(fs::path(folder), ec);
    if (ec) {
        listing.error = unreadable(folder, ec);
        return listing;
    }
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.' || !endsWith(name, extension)) continue;
        // Only what Load and Send can read (a link is judged by what it leads to).
        std::error_code kindError;
        if (!it->is_regular_file(kindError)) continue;
        // This has its own error code because a file whose time cannot be read stays in the list
        // and must not end the loop through ec.
        std::error_code timeError;
        const fs::file_time_type time = fs::last_write_time(it->path(), timeError);
        entries.push_back({std::move(name), time, !timeError});
    }
    // A failed increment turns the iterator into the end iterator, so the loop can finish normally
    // with ec set. The entries read so far are then dropped instead of being passed off as the
    // whole list.
    if (ec) {
        listing.error = unreadable(folder, ec);
        return listing;
    }
    // Oldest first, so that the newest file is the last entry of the list; the
    // full precision of the time keeps files saved within one second in order.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        // Unknown times come first, and their time values are never compared. The name as last key
        // makes the order the same on each listing, even for equal times.
        if (a.timeKnown != b.timeKnown) return !a.timeKnown;
        if (a.timeKnown && a.time != b.time) return a.time < b.time;
        return a.name < b.name;
    });
    // The oldest entries stand in front and are the ones dropped: with 1003 entries and a limit of
    // 1000, skip is 3.
    const std::size_t skip = entries.size() > maxEntries ? entries.size() - maxEntries : 0;
    listing.names.reserve(entries.size() - skip);
    for (std::size_t i = skip; i < entries.size(); ++i)
        listing.names.push_back(std::move(entries[i].name));
    listing.ok = true;
    return listing;
}

LibraryListing listLibrary(LibraryKind kind, std::size_t maxEntries) {
    return listLibraryFolder(libraryFolder(kind), libraryExtension(kind), maxEntries);
}

FolderStamp stampFolder(const std::string& folder) {
    FolderStamp stamp;
    // The clock is read before the stat, so a change that slips in between looks recent against
    // takenNs and folderMayHaveChanged answers true.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    stamp.takenNs = static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) return stamp;
    stamp.taken = true;
    stamp.device = static_cast<std::uint64_t>(st.st_dev);
    stamp.inode = static_cast<std::uint64_t>(st.st_ino);
    stamp.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    stamp.changedNs = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec;
    return stamp;
}

bool folderMayHaveChanged(const FolderStamp& listed, const FolderStamp& now) {
    if (!listed.taken || !now.taken) return true;
    if (listed.device != now.device || listed.inode != now.inode || listed.modifiedNs != now.modifiedNs ||
        listed.changedNs != now.changedNs)
        return true;
    const std::int64_t lastChange = std::max(listed.modifiedNs, listed.changedNs);
    // A folder changed at 10 s and stamped at 11 s is within the two seconds, so the answer is
    // true; stamped at 13 s, it is false. A change time ahead of the clock gives a negative
    // difference and also counts as changed.
    return listed.takenNs - lastChange <= FOLDER_TIME_RESOLUTION_NS;
}

EntryLookup findLibraryEntry(const std::string& folder, const std::string& fileName) {
    return FolderEntries(folder).find(fileName);
}

EntryLookup FolderEntries::find(const std::string& fileName) {
    EntryLookup lookup;
    if (!listed_) {
        std::error_code ec;
        fs::directory_iterator it(fs::path(folder_), ec);
        for (const fs::directory_iterator end; !ec && it != end; it.increment(ec))
            names_.insert(it->path().filename().string());
        if (ec) {
            lookup.error = unreadable(folder_, ec);
            return lookup;
        }
        // Set only after a complete listing. Names from a failed one stay in the set, and the next
        // lookup reads the folder again.
        listed_ = true;
    }
    // An exact match (case included) in the listing; and on a file system that ignores
    // case, the path itself, since writing there would replace that file (one stat, not
    // a listing).
    lookup.found = names_.count(fileName) != 0;
    std::error_code existsError;
    // Asked at each lookup the set cannot answer, so it also finds a file that another program
    // wrote after the listing.
    if (!lookup.found && fs::exists(fs::path(folder_) / fileName, existsError)) lookup.found = true;
    lookup.ok = true;
    return lookup;
}

}  // namespace tonarix
