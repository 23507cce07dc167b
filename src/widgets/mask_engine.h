// The masked text engine: a mask fixes, position by position, which characters
// are literals (separators shown as they are) and which are input positions that
// hold one character of a given class. The engine keeps the positions and maps
// between the shown text and the input characters; wxMaskedTextCtrl puts it on
// screen and adds the keyboard and mouse rules.
#pragma once

#include <string>
#include <vector>

namespace tonarix {

// The class of one mask position; input positions are MASK_DIGIT … MASK_ANY.
enum MaskKind : int {
    MASK_DECIMAL_SEPARATOR = 0,    // '.'
    MASK_THOUSANDS_SEPARATOR = 1,  // ','
    MASK_TIME_SEPARATOR = 2,       // ':'
    MASK_DATE_SEPARATOR = 3,       // '/'
    MASK_DIGIT = 4,                // '#', and the date/time letters dd mm yy(yy) hh nn ss
    MASK_ALPHANUMERIC = 5,         // 'A'
    MASK_LETTER = 6,               // '?'
    MASK_UPPER = 7,                // '>' a letter, stored in upper case
    MASK_LOWER = 8,                // '<' a letter, stored in lower case
    MASK_ANY = 9,                  // '&' any character 32–126
    MASK_ESCAPED = 10,             // '\' and the character after it
    MASK_LITERAL = 11,             // any other character
};

enum DateTimeRole : int {
    ROLE_NONE = 0,
    ROLE_DAY = 1,
    ROLE_MONTH = 2,
    ROLE_YEAR = 3,
    ROLE_HOUR = 4,
    ROLE_MINUTE = 5,
    ROLE_SECOND = 6,
};

// One mask position. A value of '\0' means the position shows nothing (only a
// '\' at the very end of a mask does that).
struct wxMaskData {
    int kind = MASK_LITERAL;
    int dateTimeRole = ROLE_NONE;
    char value = '\0';

    bool isInput() const { return kind >= MASK_DIGIT && kind <= MASK_ANY; }
    // Whether an input position takes c (the prompt character is not special here).
    bool accepts(char c) const;
    // c as the position stores it (upper or lower case for MASK_UPPER / MASK_LOWER).
    char convert(char c) const;
};

struct MaskSeparators {
    char decimal = '.';
    char thousands = ',';
    char time = ':';
    char date = '/';
};

class MaskEngine {
public:
    // Parses the mask; every input position starts with the prompt character.
    // An empty mask leaves the engine without positions (a plain text control).
    void setMask(const std::string& mask);
    bool hasMask() const { return !positions_.empty(); }
    int positionCount() const { return static_cast<int>(positions_.size()); }
    const std::vector<wxMaskData>& positions() const { return positions_; }

    // The characters of all input positions in order, prompts included.
    std::string getInputData() const;
    // The characters of all positions (what the control shows), leaving out
    // positions that show nothing.
    std::string getText() const;
    // Rewrites the input positions from input index `start` on with `text`
    // (with raw off, prompt characters in `text` are dropped first). A character
    // that its position does not take is skipped and the next one tried; when the
    // text runs out while skipping, that position keeps what it showed. Returns
    // false when a character was skipped.
    bool setInputData(const std::string& text, int start = 0, bool raw = true);
    // Every input position shows the prompt character.
    bool isEmpty() const;
    // Removes the input characters at positions [from, to), moves the remaining
    // ones up from the first input position and prompts the rest. Returns how
    // many input characters were removed.
    int deleteRange(int from, int to);
    // Shows the prompt character in every input position.
    void clearInputs();

    // The first input position at or after pos (negative counts as 0), or
    // positionCount() when there is none.
    int nextInputPosition(int pos) const;
    // Walking back from pos (negative counts as 0), the first input position met;
    // with step-back adjust on and that not being pos itself, the position just
    // after it. With none found, nextInputPosition(pos).
    int previousInputPosition(int pos) const;

    char promptChar() const { return prompt_; }
    // Input positions that show the old prompt show the new one.
    void setPromptChar(char prompt);
    const MaskSeparators& separators() const { return separators_; }
    void setSeparators(const MaskSeparators& separators);

    bool insertMode() const { return insertMode_; }
    void setInsertMode(bool on) { insertMode_ = on; }
    bool stepBackAdjust() const { return stepBackAdjust_; }
    void setStepBackAdjust(bool on) { stepBackAdjust_ = on; }
    bool autoAdvance() const { return autoAdvance_; }
    void setAutoAdvance(bool on) { autoAdvance_ = on; }

private:
    char separatorFor(int kind) const;

    std::vector<wxMaskData> positions_;
    char prompt_ = '_';
    MaskSeparators separators_;
    bool insertMode_ = true;
    bool stepBackAdjust_ = true;
    bool autoAdvance_ = false;
};

}  // namespace tonarix
