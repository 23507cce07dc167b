/*
 * Turns a mask string into a row of positions and keeps the typed characters in those positions,
 * with no separate text buffer. setMask builds the row; setInputData and deleteRange gather the
 * input characters in order and deal them out again, each position taking the next one its class
 * accepts. The prompt character marks an unfilled position, so dealing lets it through without a
 * class test. The prompt and separators may be set before or after the mask, since their setters
 * also update existing positions.
 */
#include "widgets/mask_engine.h"

#include <algorithm>

namespace tonarix {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
// Plain ASCII ranges: the bytes of accented letters are refused whatever the locale.
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

int roleOfLetter(char c) {
    switch (c) {
        case 'd': return ROLE_DAY;
        case 'm': return ROLE_MONTH;
        case 'y': return ROLE_YEAR;
        case 'h': return ROLE_HOUR;
        case 'n': return ROLE_MINUTE;
        case 's': return ROLE_SECOND;
        default: return ROLE_NONE;
    }
}

// Date and time letters never get here from setMask, which tests roleOfLetter first.
int kindOfMaskChar(char c) {
    switch (c) {
        case '.': return MASK_DECIMAL_SEPARATOR;
        case ',': return MASK_THOUSANDS_SEPARATOR;
        case ':': return MASK_TIME_SEPARATOR;
        case '/': return MASK_DATE_SEPARATOR;
        case '#': return MASK_DIGIT;
        case 'A': return MASK_ALPHANUMERIC;
        case '?': return MASK_LETTER;
        case '>': return MASK_UPPER;
        case '<': return MASK_LOWER;
        case '&': return MASK_ANY;
        default: return MASK_LITERAL;
    }
}

}  // namespace

bool wxMaskData::accepts(char c) const {
    switch (kind) {
        case MASK_DIGIT: return isDigit(c);
        case MASK_ALPHANUMERIC: return isDigit(c) || isLetter(c);
        case MASK_LETTER:
        case MASK_UPPER:
        case MASK_LOWER: return isLetter(c);
        case MASK_ANY: return c >= 32 && c <= 126;
        default: return false;
    }
}

char wxMaskData::convert(char c) const {
    if (kind == MASK_UPPER && c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
    if (kind == MASK_LOWER && c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
    return c;
}

// The default stands for the date separator, so callers must pass separator kinds only.
char MaskEngine::separatorFor(int kind) const {
    switch (kind) {
        case MASK_DECIMAL_SEPARATOR: return separators_.decimal;
        case MASK_THOUSANDS_SEPARATOR: return separators_.thousands;
        case MASK_TIME_SEPARATOR: return separators_.time;
        default: return separators_.date;
    }
}

void MaskEngine::setMask(const std::string& mask) {
    positions_.clear();
    const int n = static_cast<int>(mask.size());
    // Characters taken by a '\' pair are not neighbours of a date/time letter.
    std::vector<bool> escaped(mask.size(), false);
    // Runs left to right so that a backslash already taken cannot take another character: in \\dd
    // the first takes the second, and both d's stay free to pair.
    for (int i = 0; i < n; ++i)
        if (mask[i] == '\\' && !escaped[i] && i + 1 < n) escaped[i + 1] = true;
    auto sameNeighbour = [&](int i, int j) {
        return j >= 0 && j < n && !escaped[j] && mask[j] == mask[i];
    };

    for (int i = 0; i < n; ++i) {
        // This character is already stored in its backslash's position, so position indexes can
        // run behind mask indexes.
        if (escaped[i]) continue;
        const char c = mask[i];
        wxMaskData pos;
        if (c == '\\') {
            pos.kind = MASK_ESCAPED;
            pos.value = i + 1 < n ? mask[i + 1] : '\0';
        } else if (roleOfLetter(c) != ROLE_NONE) {
            const int same = (sameNeighbour(i, i - 1) ? 1 : 0) + (sameNeighbour(i, i + 1) ? 1 : 0);
            // A lone d has no equal neighbour and stays literal, while each d of dd has one and
            // becomes a digit. A year letter may have two, so that all four of yyyy are digits.
            const bool dateTime = c == 'y' ? same >= 1 : same == 1;
            if (dateTime) {
                pos.kind = MASK_DIGIT;
                pos.dateTimeRole = roleOfLetter(c);
                pos.value = prompt_;
            } else {
                pos.kind = MASK_LITERAL;
                pos.value = c;
            }
        } else {
            pos.kind = kindOfMaskChar(c);
            // Relies on the separators being the lowest kinds in MaskKind; setSeparators makes the
            // same test.
            if (pos.kind <= MASK_DATE_SEPARATOR)
                pos.value = separatorFor(pos.kind);
            else if (pos.isInput())
                pos.value = prompt_;
            else
                pos.value = c;
        }
        positions_.push_back(pos);
    }
}

std::string MaskEngine::getInputData() const {
    std::string out;
    for (const auto& p : positions_)
        if (p.isInput()) out += p.value;
    return out;
}

std::string MaskEngine::getText() const {
    std::string out;
    // A position may show nothing, so the text can be shorter than positionCount().
    for (const auto& p : positions_)
        if (p.value != '\0') out += p.value;
    return out;
}

// `start` counts input positions, not mask positions. The characters before it are kept and dealt
// again together with the new text.
bool MaskEngine::setInputData(const std::string& text, int start, bool raw) {
    std::string source = getInputData();
    source.resize(std::min(source.size(), static_cast<size_t>(std::max(start, 0))));
    if (raw) {
        source += text;
    } else {
        for (char c : text)
            if (c != prompt_) source += c;
    }

    bool allTaken = true;
    size_t read = 0;
    for (auto& p : positions_) {
        if (!p.isInput()) continue;
        // Text shorter than the old input therefore clears the tail.
        if (read >= source.size()) {
            p.value = prompt_;
            continue;
        }
        // With mask ## and text a5, the first position skips a and takes 5, the second gets the
        // prompt, and the result is false. Characters left over after the last position are not
        // read and do not change the result.
        while (read < source.size()) {
            const char c = source[read++];
            if (c == prompt_) {
                p.value = c;
                break;
            }
            if (p.accepts(c)) {
                p.value = p.convert(c);
                break;
            }
            allTaken = false;  // skipped; if the source runs out the position keeps its character
        }
    }
    return allTaken;
}

bool MaskEngine::isEmpty() const {
    // Also true when the mask has no input positions at all.
    return std::all_of(positions_.begin(), positions_.end(),
                       [&](const wxMaskData& p) { return !p.isInput() || p.value == prompt_; });
}

// `from` and `to` are mask positions, so literals inside the range are passed over and not
// counted. With ##/## showing 12/34, deleting [1, 3) removes only the 2 and leaves 13/4_.
int MaskEngine::deleteRange(int from, int to) {
    std::string remaining;
    int removed = 0;
    for (int i = 0; i < positionCount(); ++i) {
        const auto& p = positions_[i];
        if (!p.isInput()) continue;
        if (i >= from && i < to)
            ++removed;
        else
            remaining += p.value;
    }
    if (removed == 0) return 0;

    size_t read = 0;
    for (auto& p : positions_) {
        if (!p.isInput()) continue;
        p.value = prompt_;
        // A character that moves to a position of another class may not fit there; it is dropped
        // and the next one tried.
        while (read < remaining.size()) {
            const char c = remaining[read++];
            if (c == prompt_ || p.accepts(c)) {
                p.value = c == prompt_ ? c : p.convert(c);
                break;
            }
        }
    }
    return removed;
}

void MaskEngine::clearInputs() {
    for (auto& p : positions_)
        if (p.isInput()) p.value = prompt_;
}

int MaskEngine::nextInputPosition(int pos) const {
    for (int i = std::max(pos, 0); i < positionCount(); ++i)
        if (positions_[i].isInput()) return i;
    return positionCount();
}

int MaskEngine::previousInputPosition(int pos) const {
    const int start = std::max(pos, 0);
    // `start` itself is not clamped, so a cursor after the last position counts as having stepped
    // back: in ##/## position 5 finds 4 and returns 5 with the adjustment on, 4 with it off.
    for (int i = std::min(start, positionCount() - 1); i >= 0; --i) {
        if (!positions_[i].isInput()) continue;
        return (i != start && stepBackAdjust_) ? i + 1 : i;
    }
    return nextInputPosition(start);
}

void MaskEngine::setPromptChar(char prompt) {
    // Must run before prompt_ changes, as unfilled positions are known only by the old prompt.
    for (auto& p : positions_)
        if (p.isInput() && p.value == prompt_) p.value = prompt;
    prompt_ = prompt;
}

void MaskEngine::setSeparators(const MaskSeparators& separators) {
    separators_ = separators;
    for (auto& p : positions_)
        if (p.kind <= MASK_DATE_SEPARATOR) p.value = separatorFor(p.kind);
}

}  // namespace tonarix
