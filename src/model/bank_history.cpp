/*
 * Keeps a history of bank messages in one folder: a .syx file per entry, whose name alone gives
 * time, direction and bank, plus an index that adds port, file and verification. Recording or
 * marking takes the folder lock, lists the files joined with the index, changes that list and
 * writes the index anew from it. The index can therefore be rebuilt from the files whenever the
 * two disagree, though what only it held is then lost. Reading starts without the lock and takes
 * it only to repair the index. Failures come back as text, and an empty string means success.
 */
#include "model/bank_history.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "model/atomic_file.h"
#include "model/message_text.h"
#include "model/setting_format.h"  // BANK_COUNT

namespace tonarix {

namespace fs = std::filesystem;

namespace {

// Neither name ends in .syx, so entryFromName passes over both when the folder is listed.
constexpr const char* INDEX_NAME = "index.tsv";
constexpr const char* LOCK_NAME = ".lock";
// Another program holding the lock is in the middle of one short change; past this
// the history is reported as busy rather than waited on.
constexpr std::chrono::milliseconds LOCK_PATIENCE{2000};
// With a patience of 2000 ms, this makes roughly 200 attempts at most before the lock is given up.
constexpr std::chrono::milliseconds LOCK_RETRY{10};

std::int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// A relative value counts as unset, so the history never lands in a folder that depends on where
// the program was started.
std::string envAbsolute(const char* name) {
    const char* v = std::getenv(name);
    return (v && v[0] == '/') ? std::string(v) : std::string();
}

// These words are part of the file names as well as of the index, and entryFromName accepts no
// others. Changing one would make existing entries vanish from the listing.
const char* directionWord(HistoryDirection d) { return d == HistoryDirection::Sent ? "sent" : "received"; }

// The words stand only in the index; entryFromIndexLine rejects a line with any other word here.
const char* verificationWord(Verification v) {
    switch (v) {
    case Verification::Verified: return "yes";
    case Verification::Differs: return "no";
    default: return "-";
    }
}

// Port and file names go into one tab-separated line: tabs, newlines and backslashes
// are written as \t, \n and \\.
std::string escapeField(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\\') out += "\\\\";
        else if (c == '\t') out += "\\t";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

std::string unescapeField(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A backslash is taken together with the character after it, from left to right. A stored
        // \\t thus gives back a backslash and a t, where replacing \t across the whole text would
        // wrongly make a tab. A lone backslash at the end is kept as it is.
        if (s[i] == '\\' && i + 1 < s.size()) {
            const char n = s[++i];
            out += n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Empty fields are kept, also at the end: a line ending in a tab yields a last empty string. An
// entry without a file name therefore still has its 7 fields.
std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        out.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return out;
        start = tab + 1;
    }
}

// Takes unsigned decimal digits only, and leaves out untouched on failure. The limit of 18 digits
// rules out overflow without a check in the loop, since 999999999999999999 still fits in 64 signed
// bits.
bool parseInt64(const std::string& s, std::int64_t& out) {
    if (s.empty() || s.size() > 18) return false;
    std::int64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

// "20270103T210412.345Z" for a time in milliseconds.
std::string stampOf(std::int64_t ms) {
    // The stamp is in UTC with fixed widths, so names do not depend on the time zone and sort by
    // time. 1799010252345 splits into 1799010252 seconds and 345 ms, which gives
    // 20270103T210412.345Z.
    const std::time_t secs = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d%02d%02dT%02d%02d%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms % 1000));
    return buf;
}

// The entry a history file's name describes, or false for any other name (the index,
// the lock, a temporary file, something the user put there).
bool entryFromName(const std::string& name, HistoryEntry& e) {
    // 20270103T210412.345Z-sent-bank04-p4711-1.syx
    if (name.size() < 24 || name.compare(name.size() - 4, 4, ".syx") != 0) return false;
    const std::string id = name.substr(0, name.size() - 4);
    for (char c : id) {
        const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == 'T' || c == 'Z' ||
                           c == '.' || c == '-';
        if (!plain) return false;  // never a path, never a name of the user's
    }
    int y, mo, d, h, mi, s, ms;
    char dir[16] = {};
    int bank = -1;
    int used = 0;
    // %n stores the position reached but is not counted, so 9 means that every field up to the
    // bank was read, and a non-zero used proves that the hyphen after the bank matched too. The
    // name above gives dir "sent", bank 4 and used 33. What follows that hyphen is checked only
    // for its characters, in the loop above.
    if (std::sscanf(id.c_str(), "%4d%2d%2dT%2d%2d%2d.%3dZ-%15[a-z]-bank%2d-%n", &y, &mo, &d, &h, &mi, &s, &ms,
                    dir, &bank, &used) != 9 ||
        used == 0)
        return false;
    if (std::strcmp(dir, "sent") != 0 && std::strcmp(dir, "received") != 0) return false;
    // Bank 0 is valid: record files a message under it when the bank given is out of range.
    if (bank < 0 || bank > BANK_COUNT) return false;
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    // timegm reads the fields as UTC and so undoes the gmtime_r of stampOf; mktime would shift the
    // time by the local offset.
    const std::time_t secs = timegm(&tm);
    if (secs == static_cast<std::time_t>(-1)) return false;
    e = HistoryEntry{};
    e.id = id;
    e.timeMs = static_cast<std::int64_t>(secs) * 1000 + ms;
    e.direction = std::strcmp(dir, "sent") == 0 ? HistoryDirection::Sent : HistoryDirection::Received;
    e.bank = bank;
    return true;
}

// The order of the 7 fields must match what entryFromIndexLine reads. Only port and file are
// escaped, as the other fields cannot contain a tab or a newline. The size is left out because
// readListing takes it from the file itself.
std::string indexLine(const HistoryEntry& e) {
    std::ostringstream out;
    out << e.id << '\t' << e.timeMs << '\t' << directionWord(e.direction) << '\t' << e.bank << '\t'
        << verificationWord(e.verified) << '\t' << escapeField(e.port) << '\t' << escapeField(e.file) << '\n';
    return out.str();
}

// Parses the id as a file name first, then requires the line's direction and bank to agree with
// it, so a damaged line cannot relabel an entry. The time is taken from the line. On false the
// caller drops the line and treats the index as damaged.
bool entryFromIndexLine(const std::string& line, HistoryEntry& e) {
    const std::vector<std::string> f = splitTabs(line);
    if (f.size() != 7) return false;
    HistoryEntry fromName;
    if (!entryFromName(f[0] + ".syx", fromName)) return false;
    std::int64_t t = 0, bank = 0;
    if (!parseInt64(f[1], t) || !parseInt64(f[3], bank)) return false;
    if (f[2] != directionWord(fromName.direction) || bank != fromName.bank) return false;
    e = fromName;
    e.timeMs = t;
    e.verified = f[4] == "yes" ? Verification::Verified : f[4] == "no" ? Verification::Differs : Verification::Unknown;
    // The choice above turns an unknown word into Unknown, so it has to be refused here. e is
    // already filled at this point and must not be used after false.
    if (f[4] != "yes" && f[4] != "no" && f[4] != "-") return false;
    e.port = unescapeField(f[5]);
    e.file = unescapeField(f[6]);
    return true;
}

// Holds the folder's lock for one change; ok() is false when the folder cannot be
// locked (then nothing is changed).
class FolderLock {
public:
    // Tries a non-blocking flock until it succeeds, fails for good or the deadline passes. The
    // lock belongs to this one open of the file, so a second FolderLock on the same folder in the
    // same process also waits and then fails. Code that holds one must not call a method that
    // takes another.
    explicit FolderLock(const std::string& folder) {
        fd_ = ::open((folder + "/" + LOCK_NAME).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd_ < 0) {
            problem_ = std::strerror(errno);
            return;
        }
        // The steady clock keeps the patience at its length even when the system time is set
        // meanwhile.
        const auto deadline = std::chrono::steady_clock::now() + LOCK_PATIENCE;
        while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) {
                problem_ = std::strerror(errno);
                break;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                problem_ = tx("another program is changing it");
                break;
            }
            std::this_thread::sleep_for(LOCK_RETRY);
        }
        // A non-empty problem_ is the mark of failure here. Resetting fd_ makes ok() false and
        // keeps the destructor from closing the descriptor a second time.
        if (!problem_.empty()) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    // A copy would close the same descriptor and release the lock while the other object still
    // relies on it.
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool ok() const { return fd_ >= 0; }
    const std::string& problem() const { return problem_; }

private:
    int fd_ = -1;
    std::string problem_;
};

struct Listing {
    std::vector<HistoryEntry> entries;  // oldest first
    bool indexAgrees = true;            // the index names exactly the files, undamaged
};

// The files are the truth: every entry file is listed, with what the index adds where
// the index knows it.
Listing readListing(const std::string& folder) {
    Listing out;
    std::map<std::string, HistoryEntry> fromIndex;
    {
        std::ifstream in(folder + "/" + INDEX_NAME, std::ios::binary);
        // A missing index counts as disagreement, so entries() writes one even for a folder
        // without entries.
        if (!in) out.indexAgrees = false;
        std::string line;
        while (std::getline(in, line)) {
            HistoryEntry e;
            if (entryFromIndexLine(line, e)) fromIndex[e.id] = e;
            else out.indexAgrees = false;
        }
    }
    std::error_code ec;
    std::size_t matched = 0;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        HistoryEntry e;
        if (!entryFromName(it->path().filename().string(), e)) continue;
        std::error_code sec;
        if (!it->is_regular_file(sec)) continue;
        const auto known = fromIndex.find(e.id);
        if (known != fromIndex.end()) {
            // The index entry replaces the one made from the name, bringing port, file,
            // verification and its own time, which the sort below then uses.
            e = known->second;
            ++matched;
        } else {
            out.indexAgrees = false;
        }
        e.size = it->file_size(sec);
        out.entries.push_back(e);
    }
    // Fewer matches than index entries means that the index names files that are gone. With files
    // A and B and an index of A, B and C, matched is 2 against 3.
    if (matched != fromIndex.size()) out.indexAgrees = false;
    std::sort(out.entries.begin(), out.entries.end(), [](const HistoryEntry& a, const HistoryEntry& b) {
        // The id decides between equal times, so the order is the same on every reading, whatever
        // order the folder gives.
        return a.timeMs != b.timeMs ? a.timeMs < b.timeMs : a.id < b.id;
    });
    return out;
}

// Replaces the whole index and must run under the lock, or a change made by another program in
// between would be lost. The rename in writeFileAtomically lets readers without the lock see
// either the old index or the new one, never half of it.
std::string writeIndex(const std::string& folder, const std::vector<HistoryEntry>& entries) {
    std::string text;
    for (const HistoryEntry& e : entries) text += indexLine(e);
    const FileResult r = writeFileAtomically(folder + "/" + INDEX_NAME, std::vector<std::uint8_t>(text.begin(), text.end()));
    return r.ok ? std::string() : r.error;
}

// An empty result may mean an empty file or one that could not be opened; only problem, when
// given, tells them apart.
std::vector<std::uint8_t> readBytes(const std::string& path, std::string* problem) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (problem) *problem = tx("it cannot be read");
        return {};
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return bytes;
}

// Removes the oldest entries beyond the limits (the newest always stays).
void prune(const std::string& folder, std::vector<HistoryEntry>& entries, const HistoryLimits& limits) {
    // Needs the entries oldest first, as readListing sorts them. With 5 small entries and a limit
    // of 3, the loop removes entries[0] and entries[1] and stops at drop 2. The list is shortened
    // once at the end, so the indexes stay valid during the loop.
    std::uint64_t total = 0;
    for (const HistoryEntry& e : entries) total += e.size;
    std::size_t drop = 0;
    while (entries.size() - drop > 1 &&
           (entries.size() - drop > limits.entries || total > limits.bytes)) {
        total -= entries[drop].size;
        std::error_code ec;
        fs::remove(folder + "/" + entries[drop].id + ".syx", ec);
        ++drop;
    }
    entries.erase(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(drop));
}

std::string noEntry(const std::string& id) { return fill(tx("the history has no entry {id}"), {{"id", id}}); }

std::string cannotWrite(const std::string& folder, const std::string& why) {
    return fill(tx("the history in {folder} cannot be written: {reason}"), {{"folder", displayPath(folder)}, {"reason", why}});
}

}  // namespace

// Returns an empty string when neither variable holds an absolute path; record answers such a
// folder with a message of its own.
std::string defaultHistoryFolder() {
    std::string base = envAbsolute("XDG_DATA_HOME");
    if (base.empty()) {
        const std::string home = envAbsolute("HOME");
        if (home.empty()) return {};
        base = home + "/.local/share";
    }
    return base + "/tonarix/history";
}

// Starts from the default limits and overrides them with "key = value" lines. Lines without "=",
// unknown keys and values that are not whole numbers from 1 up are skipped, and a later line for
// the same key wins.
HistoryLimits configuredHistoryLimits() {
    HistoryLimits limits;
    std::string base = envAbsolute("XDG_CONFIG_HOME");
    if (base.empty()) {
        const std::string home = envAbsolute("HOME");
        if (home.empty()) return limits;
        base = home + "/.config";
    }
    std::ifstream in(base + "/tonarix/history.conf", std::ios::binary);
    // At most the first 4096 bytes are looked at. A missing file yields a count of 0, hence no
    // lines and the defaults.
    std::string text(4096, '\0');
    in.read(&text[0], static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(std::max<std::streamsize>(0, in.gcount())));
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        auto trim = [](std::string s) {
            const auto b = s.find_first_not_of(" \t\r");
            const auto e = s.find_last_not_of(" \t\r");
            return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
        };
        const std::string key = trim(line.substr(0, eq));
        std::int64_t value = 0;
        if (!parseInt64(trim(line.substr(eq + 1)), value) || value < 1) continue;
        // "megabytes = 50" becomes 52428800 bytes. The bound of 2^40 keeps the product below 2^60,
        // so it cannot overflow.
        if (key == "entries") limits.entries = static_cast<std::size_t>(value);
        else if (key == "megabytes" && value < (1ll << 40)) limits.bytes = static_cast<std::uint64_t>(value) * 1024 * 1024;
    }
    return limits;
}

std::string localTime(std::int64_t timeMs, const char* format) {
    const std::time_t secs = static_cast<std::time_t>(timeMs / 1000);
    std::tm tm{};
    localtime_r(&secs, &tm);
    char buf[64];
    return std::strftime(buf, sizeof buf, format, &tm) ? std::string(buf) : std::string();
}

std::string isoLocalTime(std::int64_t timeMs) {
    std::string s = localTime(timeMs, "%Y-%m-%dT%H:%M:%S%z");
    // strftime's +0100 becomes the ISO +01:00.
    if (s.size() >= 5) s.insert(s.size() - 2, ":");
    return s;
}

std::string clockTime(std::int64_t timeMs) { return localTime(timeMs, "%H:%M"); }

// Touches no disk: the folder is made by the first record, and the limits are applied only there.
BankHistory::BankHistory(std::string folder, HistoryLimits limits)
    : folder_(std::move(folder)), limits_(limits) {}

// Writes the entry file before the index, so an interruption between the two leaves an entry that
// the next listing finds by its name. The lock is held from the listing to the index write, which
// keeps other programs from changing the folder in between.
std::string BankHistory::record(HistoryDirection direction, int bank, const std::vector<std::uint8_t>& message,
                                const std::string& port, const std::string& file, std::string* id) {
    if (folder_.empty()) return tx("there is no data folder for the history (HOME is not set)");
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec) return cannotWrite(folder_, ec.message());
    FolderLock lock(folder_);
    if (!lock.ok()) return cannotWrite(folder_, lock.problem());

    Listing listing = readListing(folder_);
    if (bank < 0 || bank > BANK_COUNT) bank = 0;
    // The same message twice in a row (a second Send of an unchanged setting, a dump
    // received again) adds nothing a musician could want back.
    for (auto it = listing.entries.rbegin(); it != listing.entries.rend(); ++it) {
        // Only the newest entry of the same direction and bank is compared. After A, B, a further
        // A is recorded again, while a further B returns the id of the entry already there.
        if (it->direction != direction || it->bank != bank) continue;
        if (readBytes(folder_ + "/" + it->id + ".syx", nullptr) == message) {
            if (id) *id = it->id;
            return {};
        }
        break;
    }

    HistoryEntry e;
    e.timeMs = nowMs();
    // A later entry never sorts before an earlier one, even when the clock stepped back.
    if (!listing.entries.empty() && e.timeMs <= listing.entries.back().timeMs)
        e.timeMs = listing.entries.back().timeMs + 1;
    // Two digits, as in "bank04", the form in which the names are built and read back.
    char bankText[8];
    std::snprintf(bankText, sizeof bankText, "%02d", bank);
    e.id = stampOf(e.timeMs) + "-" + directionWord(direction) + "-bank" + bankText + "-p" +
           std::to_string(static_cast<long>(::getpid())) + "-" + std::to_string(++counter_);
    e.direction = direction;
    e.bank = bank;
    e.port = port;
    e.file = file;
    e.size = message.size();
    const FileResult written = writeFileAtomically(folder_ + "/" + e.id + ".syx", message);
    if (!written.ok) return cannotWrite(folder_, written.error);
    listing.entries.push_back(e);
    prune(folder_, listing.entries, limits_);
    // Set before the index is written, because the entry exists from here on even if an error is
    // returned below.
    if (id) *id = e.id;
    const std::string problem = writeIndex(folder_, listing.entries);
    return problem.empty() ? std::string() : cannotWrite(folder_, problem);
}

// Changes only the index, as the verification is not part of the file name. An id that was pruned
// meanwhile gives the noEntry message.
std::string BankHistory::markVerified(const std::string& id, bool matches) {
    FolderLock lock(folder_);
    if (!lock.ok()) return cannotWrite(folder_, lock.problem());
    Listing listing = readListing(folder_);
    bool found = false;
    for (HistoryEntry& e : listing.entries) {
        if (e.id == id) {
            e.verified = matches ? Verification::Verified : Verification::Differs;
            found = true;
        }
    }
    if (!found) return noEntry(id);
    const std::string problem = writeIndex(folder_, listing.entries);
    return problem.empty() ? std::string() : cannotWrite(folder_, problem);
}

// Returns the list, oldest first, even when the index cannot be repaired; problem then says why. A
// folder that does not exist yet is simply an empty history, not a problem.
std::vector<HistoryEntry> BankHistory::entries(std::string* problem) const {
    std::error_code ec;
    if (folder_.empty() || !fs::is_directory(folder_, ec)) return {};
    Listing listing = readListing(folder_);
    if (!listing.indexAgrees) {
        FolderLock lock(folder_);
        if (lock.ok()) {
            // The first reading may have fallen between another program's entry file and its index
            // write. Reading again under the lock shows whether the index is really out of step
            // and keeps a stale list from being written over a newer index.
            listing = readListing(folder_);
            if (!listing.indexAgrees) {
                const std::string why = writeIndex(folder_, listing.entries);
                if (!why.empty() && problem) *problem = cannotWrite(folder_, why);
            }
        } else if (problem) {
            *problem = cannotWrite(folder_, lock.problem());
        }
    }
    return listing.entries;
}

// The result has one place per bank, bank 4 at position 3, and a bank without history keeps a
// default entry. Since entries() gives the oldest first, a later entry overwrites an earlier one,
// sent or received alike. Bank 0 has no place and is left out.
std::vector<HistoryEntry> BankHistory::latestPerBank() const {
    std::vector<HistoryEntry> out(BANK_COUNT);
    for (const HistoryEntry& e : entries()) {
        if (e.bank >= 1 && e.bank <= BANK_COUNT) out[static_cast<std::size_t>(e.bank - 1)] = e;
    }
    return out;
}

std::vector<std::uint8_t> BankHistory::messageOf(const std::string& id, std::string* problem) const {
    HistoryEntry e;
    // Parsing the id first refuses anything with a slash, so the path built below stays inside the
    // history folder.
    if (!entryFromName(id + ".syx", e)) {
        if (problem) *problem = noEntry(id);
        return {};
    }
    std::error_code ec;
    const std::string path = folder_ + "/" + id + ".syx";
    if (!fs::is_regular_file(path, ec)) {
        if (problem) *problem = noEntry(id);
        return {};
    }
    return readBytes(path, problem);
}

}  // namespace tonarix
