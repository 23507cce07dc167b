// What the Banks window shows, without the window: for each of the instrument's ten banks
// the entry of the history it stands for (the newest, unless the user picked an older
// one), in the words of the list's columns.
#pragma once

#include <string>
#include <vector>

#include "model/bank_history.h"

namespace tonarix {

constexpr int BANKS_SHOWN = 10;

struct BankRow {
    int bank = 1;          // 1-10
    HistoryEntry entry;    // id "" when the history knows nothing of the bank
    std::string what;      // "Live1.syx sent", "dump received", "unknown"
    std::string when;      // "2027-01-03 21:04", or ""
    std::string verified;  // "verified", "differs", "not verified", or "" (a dump; unknown)
};

// The newest entry of each bank.
std::vector<BankRow> bankRows(const BankHistory& history);
// The row for one entry of the bank (an older one chosen from the bank's history).
BankRow bankRowFor(int bank, const HistoryEntry& entry);
// The entries of one bank, newest first, as the bank's history lists them:
// "2027-01-03 21:04  sent  Live1.syx  (verified)".
std::vector<HistoryEntry> entriesOfBank(const BankHistory& history, int bank);
std::string historyLine(const HistoryEntry& entry);
// The path of an entry's message file.
std::string entryPath(const BankHistory& history, const HistoryEntry& entry);
// The name a loaded entry is shown under in the title: the file that was sent without
// its extension, else "bankN".
std::string entrySettingName(const HistoryEntry& entry);

}  // namespace tonarix
