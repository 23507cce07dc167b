// The file library on disk: paths, the rules for typed names, creating the
// folders on a first run, and listing a folder oldest-first.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "model/atomic_file.h"
#include "model/library_files.h"
#include "model/regular_file.h"
#include "model/setting_format.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using namespace tonarix;
using testsupport::ScopedCwd;
using testsupport::TempDir;

namespace {

// A negative age leaves the time the write gave; 0 or more sets the time that many seconds back.
// The temporary stream closes at the end of its statement, before the time is set, so the late
// flush of the "x" cannot overwrite it.
void touch(const fs::path& path, int secondsAgo = -1) {
    std::ofstream(path) << "x";
    if (secondsAgo >= 0)
        fs::last_write_time(path, fs::file_time_type::clock::now() -
                                      std::chrono::seconds(secondsAgo));
}

// Gives the expected names the type of a listing's names, so that one comparison covers the count,
// the entries and their order.
std::vector<std::string> names(std::initializer_list<const char*> list) {
    return std::vector<std::string>(list.begin(), list.end());
}

}  // namespace

TEST(LibraryPaths, AreBuiltByConcatenationUnderKorvo) {
    // The constant brings two slashes of its own, which is where the first "//" in the paths below
    // comes from. EXPECT_STREQ compares the text; EXPECT_EQ would compare two pointers.
    EXPECT_STREQ(DATA_FOLDER, "Korvo//");
    struct Case {
        LibraryKind kind;
        const char* folder;
        const char* file;
        const char* named;
    } cases[] = {
        {LibraryKind::Setting, "Korvo//syx", "Korvo//syx//bank4.syx", "Korvo//syx//Bank.syx"},
        {LibraryKind::Firmware, "Korvo//bin", "Korvo//bin//bank4.syx", "Korvo//bin//Bank.bin"},
        {LibraryKind::Curve, "Korvo//crv", "Korvo//crv//bank4.syx", "Korvo//crv//Bank.crv"},
    };
    // A file name is taken as it is, so "bank4.syx" keeps its extension even under bin and crv. A
    // typed name gets the extension of its kind: "Bank" becomes "Bank.bin" for firmware.
    for (const Case& c : cases) {
        EXPECT_EQ(libraryFolder(c.kind), c.folder);
        EXPECT_EQ(libraryFilePath(c.kind, "bank4.syx"), c.file);
        EXPECT_EQ(libraryNamePath(c.kind, "Bank"), c.named);
    }
    // The extension is appended even when the name already ends in one.
    EXPECT_EQ(libraryNamePath(LibraryKind::Curve, "Soft.crv"), "Korvo//crv//Soft.crv.crv");
}

TEST(LibraryNames, AcceptedAndRefused) {
    struct Case {
        // A std::string and not a const char*, because one case holds a zero byte: built with its
        // length of 5, it keeps the "x" behind the zero, which a C string would lose.
        std::string name;
        LibraryKind kind;
        const char* refusal;  // part of the message, nullptr when accepted
    } cases[] = {
        {"Bank", LibraryKind::Setting, nullptr},
        {"bank 4 (live)", LibraryKind::Curve, nullptr},
        {"Soft.crv", LibraryKind::Curve, nullptr},
        {".hidden", LibraryKind::Curve, "must not begin with \".\""},  // never listed either
        {"a.b", LibraryKind::Setting, nullptr},
        {"1234567890123", LibraryKind::Setting, nullptr},        // 13: fits the setting image
        {"Grüße aus Köln", LibraryKind::Curve, nullptr},
        {"Größenwahn123", LibraryKind::Setting, nullptr},        // 13 characters in 15 bytes
        {"Größenwahn1234", LibraryKind::Setting, "has 14."},
        {"12345678901234", LibraryKind::Curve, nullptr},       // curve names have no such limit
        {"12345678901234", LibraryKind::Setting, "at most 13 characters"},
        {"", LibraryKind::Setting, "Please enter the file name."},
        {"", LibraryKind::Curve, "Please enter the file name."},
        {"a/b", LibraryKind::Curve, "\"/\""},
        {"/etc/passwd", LibraryKind::Setting, "\"/\""},
        {"a\\b", LibraryKind::Curve, "\"/\""},
        {"..", LibraryKind::Curve, "\"..\""},
        {".", LibraryKind::Setting, "\"..\""},
        {"a..b", LibraryKind::Setting, "\"..\""},
        {"../x", LibraryKind::Curve, "\"/\""},
        {"tab\there", LibraryKind::Curve, "control characters"},
        {"line\nbreak", LibraryKind::Setting, "control characters"},
        {std::string("nul\0x", 5), LibraryKind::Curve, "control characters"},
        {"del\x7f", LibraryKind::Curve, "control characters"},
        {".hidden", LibraryKind::Setting, "must not begin with \".\""},  // saved, but never listed
        {".crv", LibraryKind::Curve, "must not begin with \".\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("name \"" + c.name + "\" kind " + libraryFolderName(c.kind));
        const std::string message = checkLibraryName(c.name, c.kind);
        if (!c.refusal) {
            EXPECT_EQ(message, "");
        } else {
            // A part of the message is enough, so the wording around it may change.
            // "Größenwahn1234" must report 14, its count of characters; in UTF-8 it has 16 bytes,
            // since "ö" and "ß" take two each.
            EXPECT_NE(message.find(c.refusal), std::string::npos) << message;
        }
    }
    EXPECT_EQ(checkLibraryName("", LibraryKind::Setting), "Please enter the file name.");
    // Entries already in a folder carry their extension and have no length limit, but
    // the same characters are refused.
    EXPECT_EQ(libraryNameProblem("a long setting file name.syx"), "");
    // These must be refused, but the wording is left open here; the table above pins it for typed
    // names.
    for (const char* bad : {"", ".", "a..b.syx", "../x.syx", "a/b.syx", "tab\t.syx"})
        EXPECT_NE(libraryNameProblem(bad), "") << bad;
}

TEST(LibraryFolders, AreCreatedWhenMissingAndKeptWhenPresent) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    // The call behind << runs only if the assertion fails: it tries once more to get an error text
    // to print.
    ASSERT_TRUE(ensureLibraryFolders()) << ensureLibraryFolders().error;
    for (const char* folder : {"Korvo/syx", "Korvo/bin", "Korvo/crv"})
        EXPECT_TRUE(fs::is_directory(dir.path() / folder)) << folder;

    // One folder with a file in it and one folder gone: the next call has to fill the gap without
    // emptying or replacing what is there. fs::remove can take bin away because it is still empty.
    touch(dir.path() / "Korvo/syx/keep.syx");
    fs::remove(dir.path() / "Korvo/bin");
    ASSERT_TRUE(ensureLibraryFolders());
    EXPECT_TRUE(fs::is_directory(dir.path() / "Korvo/bin"));
    EXPECT_TRUE(fs::exists(dir.path() / "Korvo/syx/keep.syx"));
}

// At start the editor finds what writes killed in an earlier run left behind.
TEST(LibraryFolders, TheStartRemovesTheLeftoversOfKilledWrites) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    ASSERT_TRUE(ensureLibraryFolders());
    // A child that ends at once yields a process number that was real and no longer belongs to a
    // running process. An invented number could happen to be in use.
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    // _exit and not exit: the child must not run the exit handlers or flush the output buffers it
    // inherited from the test program, nor go on with the tests.
    if (gone == 0) ::_exit(0);
    // Until its parent waits for it, an ended child remains as a zombie and its number still
    // counts as taken. Only after waitpid is the writer named in the leftovers really gone.
    int status = 0;
    ::waitpid(gone, &status, 0);
    // The number of the writing process stands in the middle of the name: for process 4711 it is
    // ".tonarix-4711-Zz9Yy8".
    const std::string leftover = ".tonarix-" + std::to_string(gone) + "-Zz9Yy8";
    // "." is the working directory itself, which is cleared along with the three library folders.
    for (const char* folder : {"Korvo/syx", "Korvo/crv", "Korvo/bin", "."}) touch(dir.path() / folder / leftover);
    // Begins like a leftover but carries no process number, so the clearing must leave it alone. A
    // rule that went by the prefix alone would delete it.
    touch(dir.path() / "Korvo/syx/.tonarix-notes");
    ASSERT_TRUE(ensureLibraryFolders());
    for (const char* folder : {"Korvo/syx", "Korvo/crv", "Korvo/bin", "."})
        EXPECT_FALSE(fs::exists(dir.path() / folder / leftover)) << folder;
    EXPECT_TRUE(fs::exists(dir.path() / "Korvo/syx/.tonarix-notes"));
}

TEST(LibraryFolders, FailureNamesTheFolder) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    // A file where the data folder should be.
    touch(dir.path() / "Korvo");
    // The obstacle is "Korvo", yet the message names the folder that was wanted, "Korvo/syx", and
    // with a single slash.
    const FileResult all = ensureLibraryFolders();
    EXPECT_FALSE(all);
    EXPECT_NE(all.error.find("\"Korvo/syx\""), std::string::npos) << all.error;
    // The file in the way may be the user's own, so a failed call must not remove or replace it.
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "Korvo"));

    // Now the data folder is sound and just crv is blocked, to show that the kinds do not depend
    // on each other: the curve folder fails, and the setting folder can still be made afterwards.
    fs::remove(dir.path() / "Korvo");
    fs::create_directory(dir.path() / "Korvo");
    touch(dir.path() / "Korvo/crv");
    const FileResult curve = ensureLibraryFolder(LibraryKind::Curve);
    EXPECT_FALSE(curve);
    EXPECT_NE(curve.error.find("\"Korvo/crv\""), std::string::npos) << curve.error;
    EXPECT_TRUE(ensureLibraryFolder(LibraryKind::Setting));
}

// Messages name library files as the user would type them; the files keep their paths.
TEST(LibraryPaths, MessagesNameThemWithSingleSlashes) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    ASSERT_TRUE(ensureLibraryFolders());
    fs::create_directory("Korvo/syx/folder.syx");
    // Both reads below fail and share this buffer; its contents are not looked at.
    std::vector<std::uint8_t> bytes;
    // The calls run while the table is being built, in the order of its rows, so the folders and
    // "folder.syx" must exist before this point. The loop merely inspects the stored results.
    const struct {
        const char* what;
        FileResult result;
        const char* names;
    } cases[] = {
        {"a missing file", readRegularFile(libraryFilePath(LibraryKind::Setting, "gone.syx"), FileUse::Setting, bytes),
         "\"Korvo/syx/gone.syx\""},
        {"a folder", readRegularFile(libraryFilePath(LibraryKind::Setting, "folder.syx"), FileUse::Setting, bytes),
         "\"Korvo/syx/folder.syx\" is a folder"},
        {"a missing folder", writeFileAtomically(libraryFilePath(LibraryKind::Curve, "no//x.crv"), {1}),
         "\"Korvo/crv/no/x.crv\""},
        {"a folder in the way", writeFileAtomically(libraryFilePath(LibraryKind::Setting, "folder.syx"), {1}),
         "\"Korvo/syx/folder.syx\": it is a folder"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(c.result) << c.what;
        EXPECT_NE(c.result.error.find(c.names), std::string::npos) << c.what << ": " << c.result.error;
        // The paths handed in contain "//", one of them even in the part behind the library
        // folder, so this fails if a message quotes a path unconverted.
        EXPECT_EQ(c.result.error.find("//"), std::string::npos) << c.what << ": " << c.result.error;
    }
    EXPECT_EQ(libraryFilePath(LibraryKind::Setting, "a.syx"), "Korvo//syx//a.syx");
    EXPECT_EQ(displayPath("Korvo//syx//a.syx"), "Korvo/syx/a.syx");
    // A run of slashes of any length becomes one, and the leading slash of an absolute path stays.
    EXPECT_EQ(displayPath("/abs///x"), "/abs/x");
}

TEST(LibraryFolders, UnwritableWorkingDirectoryIsReported) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    TempDir dir;
    // Replaces the whole mode: execute permission still lets the test enter the folder, while the
    // lack of write permission makes creating "Korvo" in it fail.
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    ScopedCwd cwd(dir.path());
    const FileResult result = ensureLibraryFolders();
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find("Cannot create the library folder"), std::string::npos);
}

TEST(LibraryListing, OldestFirstMatchingEntriesOnly) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    ASSERT_TRUE(ensureLibraryFolders());
    const fs::path crv = dir.path() / "Korvo/crv";
    // The files are made in neither age nor name order, so the expected list can come about only
    // by sorting. The decoys below are 5 seconds old and would stand at the end if one slipped
    // through.
    touch(crv / "middle.crv", 200);
    touch(crv / "newest.crv", 10);
    touch(crv / "oldest.crv", 3000);
    touch(crv / ".hidden.crv", 5);
    touch(crv / "other.syx", 5);
    touch(crv / "upper.CRV", 5);
    touch(crv / "backup.crv.bak", 5);
    // Only what can be read as a file is listed: a link to one counts, a folder, a named
    // pipe and a link that leads nowhere do not.
    fs::create_directory(crv / "folder.crv");
    // With an age of 100 seconds the folder would land between "middle.crv" and "newest.crv" if it
    // were listed.
    fs::last_write_time(crv / "folder.crv",
                        fs::file_time_type::clock::now() - std::chrono::seconds(100));
    // A pipe has to be told by its type: opening one for reading waits until somebody writes to
    // it.
    ASSERT_EQ(::mkfifo((crv / "pipe.crv").c_str(), 0600), 0);
    fs::create_symlink(crv / "gone", crv / "dangling.crv");
    // The link itself is brand new. Going by its own time it would come last; going by its
    // target's it ties with "middle.crv" at 200 seconds, and "l" comes before "m".
    fs::create_symlink(crv / "middle.crv", crv / "link.crv");

    const LibraryListing listing = listLibrary(LibraryKind::Curve);
    ASSERT_TRUE(listing.ok) << listing.error;
    EXPECT_EQ(listing.names, names({"oldest.crv", "link.crv", "middle.crv", "newest.crv"}))
        << "a link has the time of its file; equal times go by name";
}

TEST(LibraryListing, FilesWrittenOneAfterAnotherKeepTheirOrder) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    ASSERT_TRUE(ensureLibraryFolders());
    // Written within the same second, in the reverse of their alphabetical order:
    // only the times can put them right.
    for (const char* name : {"c.crv", "b.crv", "a.crv"}) {
        ASSERT_TRUE(writeFileAtomically(libraryFilePath(LibraryKind::Curve, name), {1, 2, 3}));
        // Sets the times of the files apart by more than the usual tick of a file system's clock.
        // With equal times the names would decide and turn the list round to a, b, c.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(listLibrary(LibraryKind::Curve).names, names({"c.crv", "b.crv", "a.crv"}));
}

TEST(LibraryListing, EqualTimesAreOrderedByName) {
    TempDir dir;
    // Taken once for all three files; a fresh now() for each would give slightly different times
    // and the names would not come into play.
    const auto when = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const char* name : {"b.syx", "c.syx", "a.syx"}) {
        touch(dir.path() / name);
        fs::last_write_time(dir.path() / name, when);
    }
    EXPECT_EQ(listLibraryFolder(dir.str(), ".syx").names, names({"a.syx", "b.syx", "c.syx"}));
}

TEST(LibraryListing, KeepsTheNewestWhenThereAreTooMany) {
    TempDir dir;
    // Each file is a second younger than the one before: f0 is 1000 seconds old, f11 989. With a
    // limit of 10 the two oldest, f0 and f1, drop out. By name "f10.bin" would come before
    // "f2.bin", so the ends of the list also prove the order by time.
    for (int i = 0; i < 12; ++i) touch(dir.path() / ("f" + std::to_string(i) + ".bin"), 1000 - i);
    const LibraryListing listing = listLibraryFolder(dir.str(), ".bin", 10);
    ASSERT_TRUE(listing.ok);
    ASSERT_EQ(listing.names.size(), 10u);
    EXPECT_EQ(listing.names.front(), "f2.bin");
    EXPECT_EQ(listing.names.back(), "f11.bin");
}

TEST(LibraryListing, AtMostAThousandEntries) {
    TempDir dir;
    // Three more than the default limit, again from oldest to youngest: n0, n1 and n2 drop out,
    // which leaves n3 to n1002, a thousand names.
    for (int i = 0; i < 1003; ++i) touch(dir.path() / ("n" + std::to_string(i) + ".crv"), 5000 - i);
    const LibraryListing listing = listLibraryFolder(dir.str(), ".crv");
    ASSERT_TRUE(listing.ok);
    ASSERT_EQ(listing.names.size(), MAX_LIBRARY_ENTRIES);
    EXPECT_EQ(listing.names.front(), "n3.crv");
    EXPECT_EQ(listing.names.back(), "n1002.crv");
}

TEST(LibraryListing, MissingFolderIsReported) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    // The folders were deliberately not created here. An unreadable folder must be told apart from
    // an empty one, hence ok is false and not merely the list empty.
    const LibraryListing listing = listLibrary(LibraryKind::Setting);
    EXPECT_FALSE(listing.ok);
    EXPECT_TRUE(listing.names.empty());
    EXPECT_NE(listing.error.find("\"Korvo/syx\""), std::string::npos) << listing.error;
}

TEST(LibraryEntry, ExactMatchOnlyHiddenIncluded) {
    TempDir dir;
    touch(dir.path() / "Bank.crv");
    touch(dir.path() / ".secret.crv");
    struct Case {
        const char* file;
        bool found;
    } cases[] = {{"Bank.crv", true}, {"bank.crv", false}, {"Bank", false},
                 {"Bank.crv.crv", false}, {".secret.crv", true}, {"BANK.CRV", false}};
    for (const Case& c : cases) {
        // Names are compared byte for byte. On a file system that ignores case, opening "bank.crv"
        // would reach "Bank.crv", so trying to open the file could not replace this lookup.
        const EntryLookup lookup = findLibraryEntry(dir.str(), c.file);
        // A name that is not there is still a successful lookup with found false; ok turns false
        // when the folder cannot be searched, as with "none" below.
        ASSERT_TRUE(lookup.ok) << lookup.error;
        EXPECT_EQ(lookup.found, c.found) << c.file;
    }
    const EntryLookup missing = findLibraryEntry((dir.path() / "none").string(), "Bank.crv");
    EXPECT_FALSE(missing.ok);
    EXPECT_FALSE(missing.error.empty());
}

// One stat tells whether a listing may be out of date: a file added or removed changes
// the folder's stamp; the stamp of an untouched folder stays as it was.
TEST(FolderStamps, FollowTheFolder) {
    TempDir dir;
    const FolderStamp first = stampFolder(dir.str());
    ASSERT_TRUE(first.taken);
    const FolderStamp again = stampFolder(dir.str());
    EXPECT_EQ(again.modifiedNs, first.modifiedNs);
    EXPECT_EQ(again.changedNs, first.changedNs);
    // Not strictly greater: two stamps taken in quick succession may read the same clock value.
    EXPECT_GE(again.takenNs, first.takenNs);
    // Within the time resolution of its change, even an untouched folder is listed again.
    EXPECT_TRUE(folderMayHaveChanged(first, again));

    // The folder's times as a file added, then removed, leaves them (some file systems
    // keep them to whole seconds, so the change is made visible in the times).
    const auto mark = [&](int secondsAgo) {
        // Moves the folder's modification time into the past. A file added or removed sets it to
        // the present, a jump of some 100 or 90 seconds that even whole-second times show.
        fs::last_write_time(dir.path(), fs::file_time_type::clock::now() - std::chrono::seconds(secondsAgo));
    };
    mark(100);
    const FolderStamp before = stampFolder(dir.str());
    touch(dir.path() / "new.syx");
    EXPECT_NE(stampFolder(dir.str()).modifiedNs, before.modifiedNs);
    mark(90);
    const FolderStamp added = stampFolder(dir.str());
    fs::remove(dir.path() / "new.syx");
    EXPECT_NE(stampFolder(dir.str()).modifiedNs, added.modifiedNs);
    EXPECT_FALSE(stampFolder((dir.path() / "missing").string()).taken);
}

// The list's stamp: a listing of another folder (the other kind) always counts as
// changed, and so does the folder just listed while its last change is within the time
// resolution (a file written in the same tick would leave the times as they were).
TEST(FolderStamps, TheListKnowsItsLastListing) {
    TempDir dir;
    fs::create_directories(dir.path() / "syx");
    fs::create_directories(dir.path() / "bin");
    ListedFolder listed;
    EXPECT_TRUE(listed.mayHaveChanged((dir.path() / "syx").string())) << "never listed";
    // Remembers the folder and its stamp as of this moment; the two questions below are answered
    // against it.
    listed.listing((dir.path() / "syx").string());
    EXPECT_TRUE(listed.mayHaveChanged((dir.path() / "bin").string()));
    EXPECT_TRUE(listed.mayHaveChanged((dir.path() / "syx").string())) << "made just now";
}

TEST(FolderStamps, TheRuleForListingAgain) {
    // Nanoseconds in a second, the unit of the stamps' times.
    constexpr std::int64_t S = 1'000'000'000;
    // The base for the rows: last changed at second 100 and listed at second 200, long enough
    // after the change for its times to be relied on.
    FolderStamp listed;
    listed.taken = true;
    listed.device = 1;
    listed.inode = 2;
    listed.modifiedNs = 100 * S;
    listed.changedNs = 100 * S;
    listed.takenNs = 200 * S;
    // Changes a copy of the base, so a row departs from it in just the field its lambda sets and
    // shows the effect of that field alone.
    const auto with = [&](auto change) {
        FolderStamp s = listed;
        change(s);
        return s;
    };
    // What counts is the distance between the listing and the folder's last change. Exactly the
    // resolution still means listing again, one nanosecond more does not. The later look, a second
    // on in those rows, cannot make up for a listing made too early.
    const struct {
        const char* what;
        FolderStamp listed;
        FolderStamp now;
        bool listAgain;
    } cases[] = {
        {"unchanged, listed long after its last change", listed, with([](FolderStamp& s) { s.takenNs += S / 2; }),
         false},
        {"a file added or removed", listed, with([](FolderStamp& s) { s.modifiedNs += 1; }), true},
        {"an entry renamed or its metadata changed", listed, with([](FolderStamp& s) { s.changedNs += S; }), true},
        {"another folder in its place", listed, with([](FolderStamp& s) { s.inode = 3; }), true},
        {"on another device", listed, with([](FolderStamp& s) { s.device = 4; }), true},
        {"gone", listed, FolderStamp{}, true},
        {"never looked at", FolderStamp{}, listed, true},
        {"listed within the resolution of its last change",
         with([](FolderStamp& s) { s.takenNs = s.modifiedNs + FOLDER_TIME_RESOLUTION_NS; }),
         with([](FolderStamp& s) { s.takenNs = s.modifiedNs + FOLDER_TIME_RESOLUTION_NS + S; }), true},
        {"listed just past that resolution",
         with([](FolderStamp& s) { s.takenNs = s.modifiedNs + FOLDER_TIME_RESOLUTION_NS + 1; }),
         with([](FolderStamp& s) { s.takenNs = s.modifiedNs + FOLDER_TIME_RESOLUTION_NS + S; }), false},
        {"times in the future (a clock set back)", with([](FolderStamp& s) { s.takenNs = 50 * S; }),
         with([](FolderStamp& s) { s.takenNs = 60 * S; }), true},
    };
    for (const auto& c : cases) EXPECT_EQ(folderMayHaveChanged(c.listed, c.now), c.listAgain) << c.what;
}

// A name from elsewhere that is too long for a setting is cut to the limit, between
// characters and without a blank or dot at the cut; a suffix keeps its place.
TEST(LibraryNames, FittedToTheKindsLimit) {
    const struct {
        // "\xC3\x9C" is "Ü" in UTF-8. The literal is split behind it because a hex escape runs on
        // over every hex digit, and the "b" and "e" that follow are such digits.
        const char* name;
        LibraryKind kind;
        const char* suffix;
        // With the suffix "-2", 11 of the 13 characters remain for the name: "Korvo Live " loses
        // its blank at the cut and becomes "Korvo Live-2", 12 characters. With "-12" there are 10:
        // "thirteen c-12" uses all 13.
        const char* fitted;
    } cases[] = {
        {"Korvo Live Set January", LibraryKind::Setting, "", "Korvo Live Se"},
        {"Korvo Live Set January", LibraryKind::Setting, "-2", "Korvo Live-2"},
        {"bank4", LibraryKind::Setting, "", "bank4"},
        {"thirteen char", LibraryKind::Setting, "", "thirteen char"},
        {"thirteen char", LibraryKind::Setting, "-12", "thirteen c-12"},
        {"\xC3\x9C" "berraschungsmoment", LibraryKind::Setting, "", "\xC3\x9C" "berraschungs"},
        {"a.b.c.d.e.f.g.h.i", LibraryKind::Setting, "", "a.b.c.d.e.f.g"},
        {"Set 1 ........ end", LibraryKind::Setting, "", "Set 1"},
        {"Korvo Live Set January", LibraryKind::Curve, "", "Korvo Live Set January"},
        {"Korvo Live Set January", LibraryKind::Firmware, "-2", "Korvo Live Set January-2"},
    };
    for (const auto& c : cases) {
        // "Set 1 ........ end" shows the trimming repeat: the first 13 characters end in seven
        // dots, and behind them a blank, all of which go until "Set 1" is left.
        const std::string fitted = fitLibraryName(c.name, c.kind, c.suffix);
        EXPECT_EQ(fitted, c.fitted) << c.name << c.suffix;
        // Ties the two functions together: whoever changes the limit or the refused characters in
        // one must keep the other in step.
        EXPECT_EQ(checkLibraryName(fitted, c.kind), "") << "the rule the name dialogs apply takes it";
    }
}
