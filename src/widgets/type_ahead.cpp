/*
 * Turns typed characters into a list index: feed grows or restarts the stored prefix by the time
 * since the last character, then findTypeAhead searches the entries from the top.
 */
#include "widgets/type_ahead.h"

#include <cctype>

namespace tonarix {

namespace {

bool startsWithNoCase(const std::string& text, std::size_t from, const std::string& prefix) {
    // Also keeps text[from + i] in range when the entry ends with its space.
    if (text.size() < from + prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[from + i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

}  // namespace

int findTypeAhead(const std::vector<std::string>& entries, const std::string& prefix) {
    if (prefix.empty()) return -1;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (startsWithNoCase(entries[i], 0, prefix)) return static_cast<int>(i);
    // Runs only once no whole entry matched: for "2", "2 Pan" wins over an earlier "1 2nd".
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::size_t space = entries[i].find(' ');
        if (space != std::string::npos && startsWithNoCase(entries[i], space + 1, prefix)) return static_cast<int>(i);
    }
    return -1;
}

bool TypeAhead::typing(long long nowMs) const {
    return !prefix_.empty() && nowMs >= lastMs_ && nowMs - lastMs_ <= PAUSE_MS;
}

int TypeAhead::feed(char typed, long long nowMs, const std::vector<std::string>& entries) {
    if (nowMs - lastMs_ > PAUSE_MS || nowMs < lastMs_) prefix_.clear();
    // Set before the search, so even a dropped character extends the pause.
    lastMs_ = nowMs;
    prefix_ += typed;
    int found = findTypeAhead(entries, prefix_);
    if (found < 0) {
        prefix_.pop_back();
        // A new start with this character alone, as a fresh search would.
        if (prefix_.empty()) return -1;
        // After "ma", an unmatched "x" restarts as "x" if some entry matches it; otherwise "ma"
        // stays.
        found = findTypeAhead(entries, std::string(1, typed));
        if (found >= 0) prefix_.assign(1, typed);
        return found;
    }
    return found;
}

}  // namespace tonarix
