// What went to and came from the instrument's banks: every setting sent and every dump
// received is kept as a plain .syx file of its own in the user's data folder, so that
// nothing a musician once had on the instrument is lost, and the program can say what
// it last knows of each bank.
//
//     history/20270103T210412.345Z-sent-bank04-p4711-1.syx   one message each; the names
//     history/20270103T210530.002Z-received-bank04-p4711-2.syx  sort by time (UTC)
//     history/index.tsv                                  port, file name, verification
//
// The files are the truth; the index only adds what a name cannot carry (the port, the
// file that was sent, whether a send was verified) and is rebuilt from the files when it
// is damaged or disagrees with them. Every change happens under a lock on the folder, so
// that two editors (or an editor and tonarix-cli) running at once do not lose each
// other's entries, and the index is replaced in one piece, so that a failed write keeps
// the old one. The history is bounded: the oldest entries go once there are more than
// HistoryLimits allows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tonarix {

enum class HistoryDirection { Sent, Received };
enum class Verification { Unknown, Verified, Differs };

struct HistoryEntry {
    std::string id;               // the file name without ".syx"; unique
    std::int64_t timeMs = 0;      // milliseconds since the epoch (UTC)
    HistoryDirection direction = HistoryDirection::Sent;
    int bank = 0;                 // 1-10; 0 when a received dump names none
    Verification verified = Verification::Unknown;
    std::string port;             // "" when not known (an index rebuilt from the files)
    std::string file;             // the file that was sent ("" for dumps, or not known)
    std::uint64_t size = 0;       // bytes of the message file
};

struct HistoryLimits {
    std::size_t entries = 2000;
    std::uint64_t bytes = 200ull * 1024 * 1024;
};

// "$XDG_DATA_HOME/tonarix/history" when that is an absolute path, else
// "$HOME/.local/share/tonarix/history"; "" when neither can be found.
std::string defaultHistoryFolder();

// The limits the user set in "$XDG_CONFIG_HOME/tonarix/history.conf" (or under
// ~/.config): lines "entries = N" and "megabytes = M"; anything missing or malformed
// keeps the default. The file is read only up to 4 KiB.
HistoryLimits configuredHistoryLimits();

// "2027-01-03T21:04:12+01:00" in local time, as `date -Iseconds` prints it.
std::string isoLocalTime(std::int64_t timeMs);
// "21:04" in local time.
std::string clockTime(std::int64_t timeMs);
// The time in local time as strftime's format writes it ("%Y-%m-%d %H:%M").
std::string localTime(std::int64_t timeMs, const char* format);

class BankHistory {
public:
    explicit BankHistory(std::string folder, HistoryLimits limits = HistoryLimits{});

    const std::string& folder() const { return folder_; }

    // Keeps a message sent to (or received from) a bank. A message equal to the newest
    // entry of the same direction and bank is kept once (its entry is returned). The id
    // of the entry goes to *id. Returns "" or, when the history cannot be written, why
    // (the caller reports it and goes on: the history never stops a transfer).
    std::string record(HistoryDirection direction, int bank, const std::vector<std::uint8_t>& message,
                       const std::string& port, const std::string& file, std::string* id = nullptr);

    // Marks a sent entry as verified or differing (a later verification replaces it).
    std::string markVerified(const std::string& id, bool matches);

    // Every entry, oldest first. Rebuilds the index when it is missing, damaged or
    // disagrees with the files (problem, if given, says when that failed).
    std::vector<HistoryEntry> entries(std::string* problem = nullptr) const;

    // The newest entry of each bank 1-10 (index 0 is bank 1); id "" for a bank the
    // history knows nothing of.
    std::vector<HistoryEntry> latestPerBank() const;

    // The message of an entry; empty with *problem set when it cannot be read.
    std::vector<std::uint8_t> messageOf(const std::string& id, std::string* problem = nullptr) const;

private:
    std::string folder_;
    HistoryLimits limits_;
    mutable int counter_ = 0;
};

}  // namespace tonarix
