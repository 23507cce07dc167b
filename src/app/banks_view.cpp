/*
 * Puts entries of the bank history into the words that the Banks list and its history dialog show.
 * bankRowFor words a single entry, and both bankRows and historyLine go through it, so a list row
 * and a history line describe the same entry alike. Nothing is kept between calls.
 */
#include "app/banks_view.h"

#include "model/message_text.h"
#include "model/translatable.h"

namespace tonarix {

namespace {

std::string localMinute(std::int64_t timeMs) { return localTime(timeMs, "%Y-%m-%d %H:%M"); }

// Only '/' divides folders: "/sets/Live1.syx" gives "Live1.syx", and a path without a slash comes
// back whole.
std::string baseName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

BankRow bankRowFor(int bank, const HistoryEntry& entry) {
    BankRow row;
    row.bank = bank;
    row.entry = entry;
    if (entry.id.empty()) {
        row.what = tx("unknown");
        return row;
    }
    row.when = localMinute(entry.timeMs);
    // A dump returns before any verification is worded, so verified stays empty and historyLine
    // adds no parentheses.
    if (entry.direction == HistoryDirection::Received) {
        row.what = tx("dump received");
        return row;
    }
    // TRANSLATORS: {file} is the setting file that was sent to the bank, as "bank4.syx".
    row.what = entry.file.empty() ? tx("setting sent") : fill(tx("{file} sent"), {{"file", baseName(entry.file)}});
    row.verified = tx(entry.verified == Verification::Verified  ? N_("verified")
                      : entry.verified == Verification::Differs ? N_("differs")
                                                                : N_("not verified"));
    return row;
}

std::vector<BankRow> bankRows(const BankHistory& history) {
    const std::vector<HistoryEntry> latest = history.latestPerBank();
    std::vector<BankRow> rows;
    // Banks count from 1 and the vector from 0: bank 10 is latest[9]. latestPerBank must therefore
    // give at least BANKS_SHOWN entries in bank order.
    for (int b = 1; b <= BANKS_SHOWN; ++b) rows.push_back(bankRowFor(b, latest[static_cast<std::size_t>(b - 1)]));
    return rows;
}

std::vector<HistoryEntry> entriesOfBank(const BankHistory& history, int bank) {
    std::vector<HistoryEntry> out;
    const std::vector<HistoryEntry> all = history.entries();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (it->bank == bank) out.push_back(*it);
    return out;
}

std::string historyLine(const HistoryEntry& entry) {
    const BankRow row = bankRowFor(entry.bank, entry);
    return row.when + "  " + row.what + (row.verified.empty() ? std::string() : "  (" + row.verified + ")");
}

std::string entryPath(const BankHistory& history, const HistoryEntry& entry) {
    return history.folder() + "/" + entry.id + ".syx";
}

std::string entrySettingName(const HistoryEntry& entry) {
    std::string name = baseName(entry.file);
    // "Live1.syx" is cut from 9 characters to 5. The strict size test leaves a file called just
    // ".syx" its name.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".syx") == 0) name.resize(name.size() - 4);
    return name.empty() ? "bank" + std::to_string(entry.bank) : name;
}

}  // namespace tonarix
