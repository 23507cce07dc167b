/*
 * Keeps the field as seven characters and moves text through the six input positions of kInputs;
 * the slash is set by the constructor and not written again.
 */
#include "support/plain_value_field.h"

#include <cctype>
#include <vector>

namespace testsupport {

namespace {
constexpr int kInputs[] = {0, 1, 3, 4, 5, 6};  // position 2 is the literal "/"
}

PlainValueField::PlainValueField() {
    chars_.fill(PROMPT);
    chars_[2] = '/';
}

bool PlainValueField::accepts(int pos, char c) {
    if (pos == 3 || pos == 6) return std::isalnum(static_cast<unsigned char>(c)) != 0;  // 'A'
    return c >= 32 && c <= 126;                                                           // '&'
}

std::string PlainValueField::text() const { return std::string(chars_.begin(), chars_.end()); }

std::string PlainValueField::shown() const {
    std::string out;
    for (char c : chars_)
        if (c != PROMPT) out += c;
    return out;
}

void PlainValueField::clearField() {
    std::vector<char> kept;
    bool removed = false;
    for (int p : kInputs) {
        // The selection is half open: with "01/074" and the selection 3 to 4, the first 0 after
        // the slash goes and "01/74" is left, filled up with prompts.
        if (p >= selFrom_ && p < selTo_)
            removed = true;
        else
            kept.push_back(chars_[p]);
    }
    if (!removed) return;
    std::size_t k = 0;
    for (int p : kInputs) chars_[p] = k < kept.size() ? kept[k++] : PROMPT;
    selTo_ = selFrom_;
}

void PlainValueField::setDisplayValue(const std::string& text) {
    ++displayCount_;
    std::size_t read = 0;
    for (int p : kInputs) {
        if (read >= text.size()) {
            chars_[p] = PROMPT;
            continue;
        }
        // If the text runs out while skipping, the position keeps its character.
        while (read < text.size()) {
            // "01/074" puts 0 and 1 before the slash; position 3 skips the "/" of the text and
            // takes 0, then 7 and 4 follow and position 6 becomes a prompt.
            const char c = text[read++];
            if (c == PROMPT || accepts(p, c)) {
                chars_[p] = c;
                break;
            }
            if (p == 6 && c == ' ') {
                chars_[p] = PROMPT;
                break;
            }
        }
    }
}

}  // namespace testsupport
