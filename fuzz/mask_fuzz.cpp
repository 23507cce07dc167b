// The masked text engine on any mask and any text, and the value field built on it
// (mask "&&/A&&A") on any text and any wheel steps.
//
// Invariants of the engine, after every operation:
// - the positions keep their number and kinds; literals keep what they show (separators
//   follow the separator characters);
// - every input position shows the prompt or a character its kind accepts, converted
//   for the upper- and lower-case kinds;
// - getInputData has one character per input position, getText is every position's
//   character except those that show nothing;
// - setInputData places the text exactly by the skip rule and returns false exactly when
//   it skipped a character; the position moves stay inside 0 .. positionCount().
// Of the value field: its text is always the seven positions; a wheel step that changes
// a value leaves it in its range (channel 1-16, numbers 0-201, notes 0-127, programs
// 1-128) and shows it.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "widgets/mask_engine.h"
#include "widgets/value_field_core.h"

using namespace tonarix;

namespace {

// Plain ASCII comparisons, so no locale changes the answer, and a negative char, which isdigit of
// <cctype> must not be given, simply fails the test.
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The upper- and lower-case kinds take a letter of either case, because stored() converts it
// afterwards. The prompt is not considered here, so callers must test for it separately. Literals
// and separators take nothing.
bool takes(int kind, char c) {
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

// ASCII letters of the two cases lie 32 apart: 'a' is 97 and 'A' is 65. A character already in the
// right case comes back unchanged, which lets checkState use stored(x) == x as its test for
// conversion.
char stored(int kind, char c) {
    if (kind == MASK_UPPER && c >= 'a' && c <= 'z') return static_cast<char>(c - 32);
    if (kind == MASK_LOWER && c >= 'A' && c <= 'Z') return static_cast<char>(c + 32);
    return c;
}

// The position count and kinds a mask must give, where the rule is plain: a '\' pair is
// one position, the date/time letters may be inputs or literals.
void checkParse(const std::string& mask, const MaskEngine& e) {
    std::size_t expectedCount = 0;
    std::size_t p = 0;
    for (std::size_t i = 0; i < mask.size(); ++i, ++p) {
        ++expectedCount;
        fuzz::check(p < e.positions().size(), "the mask \"" + mask + "\" gave too few positions");
        const wxMaskData& d = e.positions()[p];
        const char c = mask[i];
        if (c == '\\') {
            fuzz::check(d.kind == MASK_ESCAPED, "a '\\' did not give an escaped literal");
            // A '\' that ends the mask has nothing to escape, so its position must hold '\0'.
            fuzz::check(d.value == (i + 1 < mask.size() ? mask[i + 1] : '\0'), "an escaped literal shows the wrong character");
            // Steps over the escaped character so that it is not judged as a mask character of its
            // own; the loop header then advances i and p once more.
            ++i;
            continue;
        }
        int kind = MASK_LITERAL;
        switch (c) {
            case '.': kind = MASK_DECIMAL_SEPARATOR; break;
            case ',': kind = MASK_THOUSANDS_SEPARATOR; break;
            case ':': kind = MASK_TIME_SEPARATOR; break;
            case '/': kind = MASK_DATE_SEPARATOR; break;
            case '#': kind = MASK_DIGIT; break;
            case 'A': kind = MASK_ALPHANUMERIC; break;
            case '?': kind = MASK_LETTER; break;
            case '>': kind = MASK_UPPER; break;
            case '<': kind = MASK_LOWER; break;
            case '&': kind = MASK_ANY; break;
            case 'd': case 'm': case 'y': case 'h': case 'n': case 's':
                // Either reading of the letter is accepted, but a digit input must also carry a
                // date/time role, which tells it apart from one made by '#'.
                fuzz::check((d.kind == MASK_DIGIT && d.dateTimeRole != ROLE_NONE) || (d.kind == MASK_LITERAL && d.value == c),
                            "a date/time letter is neither a digit input nor itself");
                // Leaves the switch and goes on to the next mask character, because the exact kind
                // comparison below would reject one of the two permitted readings.
                continue;
            default: break;
        }
        fuzz::check(d.kind == kind, std::string("mask character '") + c + "' gave kind " + std::to_string(d.kind));
        if (kind == MASK_LITERAL) fuzz::check(d.value == c, "a literal does not show itself");
    }
    // Too few positions are caught inside the loop; this catches any left over after the last mask
    // character.
    fuzz::check(e.positions().size() == expectedCount, "the mask \"" + mask + "\" gave too many positions");
}

// The default case answers for the date separator, so a caller must pass nothing but separator
// kinds: any other kind would silently get the date character.
char separatorOf(const MaskSeparators& s, int kind) {
    switch (kind) {
        case MASK_DECIMAL_SEPARATOR: return s.decimal;
        case MASK_THOUSANDS_SEPARATOR: return s.thousands;
        case MASK_TIME_SEPARATOR: return s.time;
        default: return s.date;
    }
}

// shape is the snapshot taken right after parsing. Kinds, roles and literal characters are
// compared with it, while the input and text strings are rebuilt from the current positions and
// compared with what the engine's getters return.
void checkState(const MaskEngine& e, const std::vector<wxMaskData>& shape) {
    const auto& ps = e.positions();
    fuzz::check(ps.size() == shape.size(), "the number of positions changed");
    std::string inputs, text;
    for (std::size_t i = 0; i < ps.size(); ++i) {
        const wxMaskData& d = ps[i];
        fuzz::check(d.kind == shape[i].kind && d.dateTimeRole == shape[i].dateTimeRole, "a position changed its kind");
        if (d.isInput()) {
            inputs += d.value;
            // The prompt is valid at every input position, even where its kind would refuse it.
            // After a prompt change, a digit position still showing the old '_' fails here.
            fuzz::check(d.value == e.promptChar() || (takes(d.kind, d.value) && stored(d.kind, d.value) == d.value),
                        "input position " + std::to_string(i) + " shows a character it does not take: " +
                            std::to_string(static_cast<unsigned char>(d.value)));
        } else if (d.kind <= MASK_DATE_SEPARATOR) {
            // Relies on the order of the kind values: a position that is not an input and whose
            // kind is at or below MASK_DATE_SEPARATOR is treated as a separator.
            fuzz::check(d.value == separatorOf(e.separators(), d.kind), "a separator shows the wrong character");
        } else {
            fuzz::check(d.value == shape[i].value, "a literal changed");
        }
        // The '\0' of an escape at the mask's end shows nothing, so it must not lengthen the text.
        if (d.value != '\0') text += d.value;
    }
    fuzz::check(e.getInputData() == inputs, "getInputData is not the input positions");
    fuzz::check(e.getText() == text, "getText is not what the positions show");
    // A mask without input positions gives an empty string, for which the search finds nothing, so
    // the engine must call it empty too.
    fuzz::check(e.isEmpty() == (inputs.find_first_not_of(e.promptChar()) == std::string::npos),
                "isEmpty disagrees with the positions");
}

// setInputData by its rule, on a copy of the positions.
bool expectedSetInput(std::vector<wxMaskData>& ps, char prompt, const std::string& current, const std::string& text,
                      int start, bool raw) {
    // start counts characters of the input data, not mask positions, and is clamped to its length.
    // Inputs before it are kept and everything after is replaced: with "12__", start 1 and text
    // "9", the source becomes "19".
    std::string source = current.substr(0, static_cast<std::size_t>(std::max(0, std::min<int>(start, int(current.size())))));
    for (char c : text)
        if (raw || c != prompt) source += c;
    bool all = true;
    std::size_t read = 0;
    for (auto& p : ps) {
        if (!p.isInput()) continue;
        if (read >= source.size()) {
            p.value = prompt;
            continue;
        }
        // Reads on until a character fits. With mask "##:##", prompt '_', start 0 and text "1a2",
        // the 'a' is skipped, the positions show "12:__" and the result is false. If the source
        // runs out without a fit, the position keeps its old value: "##" showing "12" and given
        // "a" becomes "1_".
        while (read < source.size()) {
            const char c = source[read++];
            if (c == prompt || takes(p.kind, c)) {
                p.value = c == prompt ? c : stored(p.kind, c);
                break;
            }
            all = false;
        }
    }
    // Characters left over once the input positions are filled do not make the result false; a
    // skipped one does.
    return all;
}

void fuzzEngine(fuzz::Reader& in) {
    MaskEngine e;
    e.setPromptChar(in.character());
    if (in.flag()) {
        MaskSeparators s;
        s.decimal = in.character();
        s.thousands = in.character();
        s.time = in.character();
        s.date = in.character();
        e.setSeparators(s);
    }
    const std::string mask = in.text(40);
    e.setMask(mask);
    checkParse(mask, e);
    // A copy, not a reference: the steps below change the engine's positions, and the baseline
    // must not move with them.
    const std::vector<wxMaskData> shape = e.positions();
    checkState(e, shape);
    const int count = e.positionCount();

    // At most twelve steps bound the work per input, and the loop stops early once the input's
    // bytes are used up.
    for (int step = 0; step < 12 && in.remaining() > 0; ++step) {
        switch (in.range(0, 5)) {
            case 0: {
                const std::string text = in.text(24);
                const int start = in.range(-3, count + 3);
                const bool raw = in.flag();
                std::vector<wxMaskData> expected = e.positions();
                // Must run before the engine's own call, since it starts from the inputs as they
                // stand now.
                const bool expectedAll = expectedSetInput(expected, e.promptChar(), e.getInputData(), text, start, raw);
                const bool all = e.setInputData(text, start, raw);
                fuzz::check(all == expectedAll, "setInputData's result disagrees with the skip rule");
                for (std::size_t i = 0; i < expected.size(); ++i)
                    fuzz::check(e.positions()[i].value == expected[i].value,
                                "setInputData placed position " + std::to_string(i) + " differently");
                break;
            }
            case 1: {
                const int from = in.range(-3, count + 3);
                const int to = in.range(-3, count + 3);
                int inRange = 0;
                // The range is half-open and clamped to the mask; a reversed one counts nothing.
                // In "##:##", from 1 to 4 covers positions 1, 2 and 3, and the separator at 2
                // leaves a count of 2. Inputs showing the prompt count as well.
                for (int i = std::max(from, 0); i < std::min(to, count); ++i) inRange += shape[i].isInput() ? 1 : 0;
                const std::string before = e.getInputData();
                const int removed = e.deleteRange(from, to);
                fuzz::check(removed == inRange, "deleteRange removed " + std::to_string(removed) + " of " +
                                                    std::to_string(inRange));
                if (removed == 0) fuzz::check(e.getInputData() == before, "deleting nothing changed the inputs");
                break;
            }
            case 2: {
                const int pos = in.range(-5, count + 5);
                const int next = e.nextInputPosition(pos);
                // Together with the two checks below, this pins the answer to the first input
                // position at or after pos, or to count if there is none. In "##:##", 2 must give
                // 3, and anything past the end must give count.
                fuzz::check(next >= std::max(pos, 0) || next == count, "nextInputPosition went backwards");
                fuzz::check(next == count || (next >= 0 && next < count && shape[next].isInput()),
                            "nextInputPosition is not an input position");
                for (int i = std::max(pos, 0); i < next && i < count; ++i)
                    fuzz::check(!shape[i].isInput(), "nextInputPosition skipped an input position");
                const int prev = e.previousInputPosition(pos);
                // Looser than the forward case: the result has to lie within the mask, but whether
                // it is an input position is not tested.
                fuzz::check(prev >= 0 && prev <= count, "previousInputPosition left the mask");
                break;
            }
            case 3:
                e.setPromptChar(in.character());
                break;
            case 4:
                e.clearInputs();
                fuzz::check(e.isEmpty(), "cleared inputs are not empty");
                break;
            case 5:
                e.setStepBackAdjust(in.flag());
                break;
        }
        checkState(e, shape);
    }
}

// The mode is drawn from -1 to 4 and the note from a full 32-bit word, so the field also starts
// from values outside its ranges.
void fuzzValueField(fuzz::Reader& in) {
    ValueFieldCore f;
    f.setMode(in.range(-1, 4));
    if (in.flag()) f.setNoteNumber(static_cast<std::int32_t>(in.word()));
    int wheeled = -1;
    f.onNumberWheeled = [&](int n) { wheeled = n; };
    for (int step = 0; step < 12 && in.remaining() > 0; ++step) {
        if (in.flag()) {
            f.setDisplayValue(in.text(12));
        } else {
            // Reset before each wheel step, to a value outside every number range, so that a
            // number reported by an earlier step cannot satisfy the owner check below.
            wheeled = -1;
            const long at = in.range(-2, 9);
            const WheelResult r = f.wheel(at, in.flag() ? 120 : -120);
            // Ranges are checked just for a step that reports a change, because setDisplayValue
            // may have put arbitrary text in the field before it.
            if (r.changed && r.half == WheelHalf::Channel)
                fuzz::check(r.channel >= 1 && r.channel <= 16, "the wheel stepped to channel " + std::to_string(r.channel));
            if (r.changed && r.half == WheelHalf::Number) {
                const int lo = f.mode() == MODE_PROGRAM ? 1 : 0;
                // Limits by mode: controller 0 to 201, note 0 to 127, program 1 to 128, and any
                // other mode 0 to 128.
                const int hi = f.mode() == MODE_CONTROLLER ? 201 : f.mode() == MODE_NOTE ? 127 : 128;
                fuzz::check(r.number >= lo && r.number <= hi, "the wheel stepped to number " + std::to_string(r.number));
                fuzz::check(wheeled == r.number, "the owner was not told the new number");
                if (f.mode() == MODE_NOTE) fuzz::check(f.noteNumber() == r.number, "the note did not follow the wheel");
            }
            if (r.changed && r.half == WheelHalf::Channel)
                fuzz::check(f.text().substr(0, 2) == channelText(r.channel), "the field does not show the new channel");
        }
        fuzz::check(f.text().size() == 7, "the value field shows " + std::to_string(f.text().size()) + " characters");
        // In "&&/A&&A" the '/' follows two inputs, hence index 2; the length is checked first
        // because this reads into the text.
        fuzz::check(f.text()[2] == '/', "the value field lost its '/'");
    }
}

}  // namespace

// The first flag picks the engine or the value field, and the same reader hands the remaining
// bytes to that one, so a seed's first byte decides how the rest is read.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Reader in(data, size);
    if (in.flag())
        fuzzEngine(in);
    else
        fuzzValueField(in);
    return 0;
}
