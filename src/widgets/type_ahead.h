// Type-ahead in a list: the characters typed in quick succession make a prefix, and
// the first entry that starts with it is chosen. Entries of the form "147 Master
// Volume" match by their number ("147") or by their name ("mas"), case ignored.
#pragma once

#include <string>
#include <vector>

namespace tonarix {

// The first entry (from the top) that starts with `prefix`, by the whole entry or by
// its name after the first space; -1 when none does or the prefix is empty.
int findTypeAhead(const std::vector<std::string>& entries, const std::string& prefix);

class TypeAhead {
public:
    // A pause longer than this starts a new prefix.
    static constexpr long long PAUSE_MS = 1000;

    // Adds a typed character at time nowMs and returns the entry to choose, or -1
    // to leave the choice as it is. A character that would leave no match starts a
    // new prefix if it matches on its own, and is dropped otherwise, so a slip of
    // the finger does not lose what was typed.
    int feed(char typed, long long nowMs, const std::vector<std::string>& entries);

    const std::string& prefix() const { return prefix_; }
    // Whether a prefix is being typed at nowMs: begun, and its last character came no
    // longer than PAUSE_MS ago. Escape then ends it (cancel) and does nothing else.
    bool typing(long long nowMs) const;
    // Ends the prefix: the next character starts a new one.
    void cancel() { prefix_.clear(); }

private:
    std::string prefix_;
    long long lastMs_ = 0;
};

}  // namespace tonarix
