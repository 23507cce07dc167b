/*
 * Checks an engine that turns a mask string into a row of positions, puts typed characters into
 * those that accept them and shows literals and prompts in the rest. Most tests are tables: each
 * row builds a fresh engine through engineWith, performs one operation and compares the complete
 * shown text, so a character in the wrong place is noticed wherever it lands. Parsing comes first,
 * because the input, deletion and cursor tables rely on the same masks being split correctly.
 */
#include "widgets/mask_engine.h"

#include "support/test_names.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

using tonarix::MaskEngine;
using tonarix::MaskSeparators;

namespace {

// Input goes in last because it is placed into the positions that the mask creates. Empty input is
// not passed on at all, so such an engine is exactly as setMask() leaves it.
MaskEngine engineWith(const std::string& mask, const std::string& input = "", char prompt = '_') {
    MaskEngine e;
    e.setPromptChar(prompt);
    e.setMask(mask);
    if (!input.empty()) e.setInputData(input);
    return e;
}

// Reduces the positions to plain numbers, so a whole mask can be compared with one list and a
// failure prints both lists.
std::vector<int> kinds(const MaskEngine& e) {
    std::vector<int> out;
    for (const auto& p : e.positions()) out.push_back(p.kind);
    return out;
}

std::vector<int> roles(const MaskEngine& e) {
    std::vector<int> out;
    for (const auto& p : e.positions()) out.push_back(p.dateTimeRole);
    return out;
}

}  // namespace

// --- parsing -----------------------------------------------------------------

struct ParseCase {
    const char* mask;
    std::vector<int> kinds;
    std::vector<int> roles;  // empty: all none
    const char* text;        // getText of a fresh engine, prompt '_'
};

// GoogleTest finds this overload through the namespace of ParseCase, so it has to stay beside the
// type. Without it a failing case would be printed as raw bytes.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << "mask \"" << c.mask << "\""; }

class MaskParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(MaskParse, KindsRolesAndFreshText) {
    const ParseCase& c = GetParam();
    const MaskEngine e = engineWith(c.mask);
    EXPECT_EQ(kinds(e), c.kinds);
    // An empty role list stands for one zero per position, which keeps the rows without dates
    // short.
    const std::vector<int> expectedRoles = c.roles.empty() ? std::vector<int>(c.kinds.size(), 0) : c.roles;
    EXPECT_EQ(roles(e), expectedRoles);
    EXPECT_EQ(e.getText(), c.text);
    // Positions are counted, not mask characters: the four characters of "\#x-" give three
    // positions, since the escape pair is one.
    EXPECT_EQ(e.positionCount(), static_cast<int>(c.kinds.size()));
}

// Kinds 0 to 3 are the separators . , : and /, 4 to 9 the inputs # A ? > < and &, 10 an escaped
// character and 11 an ordinary literal. Roles 1 to 6 belong to d, m, y, h, n and s, and 0 means
// none; date and time digits have kind 4 like #. Test names are derived from the masks, because
// GoogleTest does not accept punctuation in them.
INSTANTIATE_TEST_SUITE_P(
    Masks, MaskParse,
    ::testing::Values(
        ParseCase{"##:##", {4, 4, 2, 4, 4}, {}, "__:__"},
        ParseCase{".,:/", {0, 1, 2, 3}, {}, ".,:/"},
        ParseCase{"#A?><&", {4, 5, 6, 7, 8, 9}, {}, "______"},
        ParseCase{"&&/A&&A", {9, 9, 3, 5, 9, 9, 5}, {}, "__/____"},
        // A '\' pair is one literal position showing the escaped character.
        ParseCase{"\\#x-", {10, 11, 11}, {}, "#x-"},
        // A '\' at the end is a position that shows nothing.
        ParseCase{"#\\", {4, 10}, {}, "_"},
        ParseCase{"dd/mm/yyyy", {4, 4, 3, 4, 4, 3, 4, 4, 4, 4}, {1, 1, 0, 2, 2, 0, 3, 3, 3, 3},
                  "__/__/____"},
        ParseCase{"hh:nn:ss", {4, 4, 2, 4, 4, 2, 4, 4}, {4, 4, 0, 5, 5, 0, 6, 6}, "__:__:__"},
        // Only a pair makes a date/time digit; three in a row leave the middle one a literal.
        ParseCase{"d m", {11, 11, 11}, {}, "d m"},
        ParseCase{"ddd", {4, 11, 4}, {1, 0, 1}, "_d_"},
        // y needs only one neighbouring y.
        ParseCase{"y yyy", {11, 11, 4, 4, 4}, {0, 0, 3, 3, 3}, "y ___"},
        // An escaped letter is no neighbour.
        ParseCase{"\\dd", {10, 11}, {}, "dd"},
        ParseCase{"", {}, {}, ""}),
    [](const auto& info) { return tonarix::testnames::identifierOf(info.param.mask); });

TEST(MaskEngine, EmptyMaskLeavesNoPositions) {
    MaskEngine e = engineWith("##");
    e.setMask("");
    EXPECT_FALSE(e.hasMask());
    EXPECT_EQ(e.getInputData(), "");
}

// The members are decimal, thousands, time and date, so the mask ".,:/" now shows ",.h-". The new
// characters appear without setting the mask again.
TEST(MaskEngine, SeparatorsAndPromptCanBeChanged) {
    MaskEngine e = engineWith(".,:/#");
    e.setSeparators(MaskSeparators{',', '.', 'h', '-'});
    EXPECT_EQ(e.getText(), ",.h-_");
    // 13 is the carriage return. The unfilled position must show the new prompt and still count as
    // empty.
    e.setPromptChar(13);
    EXPECT_EQ(e.getText(), ",.h-\r");
    EXPECT_TRUE(e.isEmpty());
}

// --- setInputData --------------------------------------------------------------

struct InputCase {
    const char* name;
    const char* mask;
    const char* before;  // input given first ("" = fresh)
    const char* text;
    int start;
    bool raw;
    // False once a character of the text was refused, even if the rest found a place: "12:34"
    // fills "##:##" completely and still gives false for its colon. Text that is too short, or a
    // start beyond the input, gives true.
    bool result;
    const char* shown;
};

void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }

class SetInputData : public ::testing::TestWithParam<InputCase> {};

TEST_P(SetInputData, PlacesAcceptedCharacters) {
    const InputCase& c = GetParam();
    MaskEngine e = engineWith(c.mask, c.before);
    EXPECT_EQ(e.setInputData(c.text, c.start, c.raw), c.result);
    EXPECT_EQ(e.getText(), c.shown);
}

// KeepsNoteCharacter, traced: the field shows "01/C#-2". 0 and 1 fill the first two inputs, the
// slash is refused by the A position, which takes 0, and 7 and 4 follow. The space is refused by
// the last A, the text ends there, and the old 2 stays: "01/0742".
INSTANTIATE_TEST_SUITE_P(
    Cases, SetInputData,
    ::testing::Values(
        InputCase{"DigitsAroundLiteral", "##:##", "", "1234", 0, true, true, "12:34"},
        // The colon of the text is skipped: literals are not input.
        InputCase{"LiteralInTextIsSkipped", "##:##", "", "12:34", 0, true, false, "12:34"},
        InputCase{"LetterSkippedRestPrompted", "###", "", "1a2", 0, true, false, "12_"},
        InputCase{"UpperCase", ">>", "", "ab", 0, true, true, "AB"},
        InputCase{"LowerCase", "<<", "", "aB", 0, true, true, "ab"},
        InputCase{"LetterOnly", "??", "", "1a", 0, true, false, "a_"},
        InputCase{"AlphanumericRefusesSpace", "AA", "", "a 1", 0, true, false, "a1"},
        InputCase{"AnyRefusesControlCharacter", "&&", "", "\x01z", 0, true, false, "z_"},
        InputCase{"AnyTakesPunctuation", "&&&", "", "-#~", 0, true, true, "-#~"},
        // Running out of text while skipping keeps what the position showed.
        InputCase{"KeepsCharacterItShowed", "##", "12", "3x", 0, true, false, "32"},
        InputCase{"KeepsNoteCharacter", "&&/A&&A", "01C#-2", "01/074 ", 0, true, false, "01/0742"},
        // Running out of text between positions prompts the rest.
        InputCase{"ShortTextPrompts", "##", "12", "3", 0, true, true, "3_"},
        InputCase{"StartKeepsPrefix", "####", "1234", "9", 2, true, true, "129_"},
        InputCase{"StartBeyondInput", "####", "1234", "9", 9, true, true, "1234"},
        InputCase{"NegativeStartIsZero", "##", "12", "5", -3, true, true, "5_"},
        // The prompt is always taken as it is; without raw it is dropped from the text.
        InputCase{"RawKeepsPrompt", "###", "", "_5", 0, true, true, "_5_"},
        InputCase{"NotRawDropsPrompt", "###", "", "_5", 0, false, true, "5__"},
        InputCase{"EmptyTextPromptsAll", "#:#", "12", "", 0, true, true, "_:_"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MaskEngine, InputDataLeavesLiteralsOut) {
    const MaskEngine e = engineWith("(##)-#", "123");
    EXPECT_EQ(e.getInputData(), "123");
    EXPECT_EQ(e.getText(), "(12)-3");
}

// One filled position is enough, even behind three prompts, and the colon does not count as
// content.
TEST(MaskEngine, IsEmptyOnlyWhenEveryInputShowsThePrompt) {
    MaskEngine e = engineWith("##:##");
    EXPECT_TRUE(e.isEmpty());
    e.setInputData("___4");
    EXPECT_FALSE(e.isEmpty());
    e.clearInputs();
    EXPECT_TRUE(e.isEmpty());
}

// --- deleteRange -----------------------------------------------------------------

struct DeleteCase {
    const char* name;
    const char* mask;
    const char* before;
    // Text positions, literals included, with the end left out: 1 to 4 in "12:34" covers 2, the
    // colon and 3.
    int from, to;
    // Literals in the range are not counted, so AcrossLiteral gives 2 for a range of three
    // positions.
    int removed;
    const char* shown;
};

void PrintTo(const DeleteCase& c, std::ostream* os) { *os << c.name; }

class DeleteRange : public ::testing::TestWithParam<DeleteCase> {};

TEST_P(DeleteRange, RemovesAndClosesTheGap) {
    const DeleteCase& c = GetParam();
    MaskEngine e = engineWith(c.mask, c.before);
    EXPECT_EQ(e.deleteRange(c.from, c.to), c.removed);
    EXPECT_EQ(e.getText(), c.shown);
}

// ChannelHalfOfValueField, traced: removing 0 and 1 from "01/C#-2" leaves C, #, - and 2. C and #
// move to the front, the A position behind the slash refuses the minus and takes 2, and the rest
// shows prompts: "C#/2___".
INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteRange,
    ::testing::Values(DeleteCase{"AcrossLiteral", "##:##", "1234", 1, 4, 2, "14:__"},
                      DeleteCase{"EmptyRange", "##:##", "1234", 2, 2, 0, "12:34"},
                      DeleteCase{"LiteralOnly", "##:##", "1234", 2, 3, 0, "12:34"},
                      DeleteCase{"Everything", "##:##", "1234", 0, 5, 4, "__:__"},
                      DeleteCase{"NumberHalfOfValueField", "&&/A&&A", "01074", 3, 6, 3, "01/____"},
                      // The remaining characters move up only into positions that take them.
                      DeleteCase{"ChannelHalfOfValueField", "&&/A&&A", "01C#-2", 0, 2, 2, "C#/2___"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- cursor positions --------------------------------------------------------------

struct MoveCase {
    const char* mask;
    // Decides where a backward search that starts off an input ends: just after the input found
    // when true, on that input when false. At 7 in "&&/A&&A" this gives 7 or 6. On an input both
    // searches stay put.
    bool stepBackAdjust;
    int pos;
    int next;
    int previous;
};

void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << "mask \"" << c.mask << "\" at " << c.pos << (c.stepBackAdjust ? "" : " without step-back adjust");
}

class CursorMoves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(CursorMoves, NextAndPreviousInputPosition) {
    const MoveCase& c = GetParam();
    MaskEngine e = engineWith(c.mask);
    e.setStepBackAdjust(c.stepBackAdjust);
    EXPECT_EQ(e.nextInputPosition(c.pos), c.next) << c.mask << " at " << c.pos;
    EXPECT_EQ(e.previousInputPosition(c.pos), c.previous) << c.mask << " at " << c.pos;
}

// Positions outside the text are allowed: -1 leads to the first input and 20 to the end, 7. With
// no input in the mask, both directions give the length of the text, 2 for "ab".
INSTANTIATE_TEST_SUITE_P(
    Cases, CursorMoves,
    ::testing::Values(
        // "&&/A&&A": inputs at 0, 1, 3, 4, 5, 6.
        MoveCase{"&&/A&&A", true, -1, 0, 0}, MoveCase{"&&/A&&A", true, 0, 0, 0},
        MoveCase{"&&/A&&A", true, 1, 1, 1},
        // On the slash: forward to 3, back to just after position 1.
        MoveCase{"&&/A&&A", true, 2, 3, 2}, MoveCase{"&&/A&&A", false, 2, 3, 1},
        MoveCase{"&&/A&&A", true, 6, 6, 6},
        // Past the last input: the end of the text.
        MoveCase{"&&/A&&A", true, 7, 7, 7}, MoveCase{"&&/A&&A", false, 7, 7, 6},
        MoveCase{"&&/A&&A", true, 20, 7, 7},
        // Leading literals: nothing behind, so the next input ahead.
        MoveCase{"(##)", true, 0, 1, 1}, MoveCase{"(##)", true, 3, 4, 3},
        // No input at all.
        MoveCase{"ab", true, 0, 2, 2}, MoveCase{"", true, 0, 0, 0}),
    [](const auto& info) {
        // The suffix keeps the names unique, as GoogleTest requires: positions 2 and 7 of the same
        // mask occur with both settings.
        return tonarix::testnames::identifierOf(info.param.mask) + "At" + tonarix::testnames::numberName(info.param.pos) +
               (info.param.stepBackAdjust ? "" : "NoStepBack");
    });

// The tables above rely on these separators, since engineWith leaves them unset and the expected
// texts contain them.
TEST(MaskEngine, FlagsStartAsTheControlsUseThem) {
    const MaskEngine e;
    EXPECT_TRUE(e.insertMode());
    EXPECT_TRUE(e.stepBackAdjust());
    EXPECT_FALSE(e.autoAdvance());
    EXPECT_EQ(e.separators().decimal, '.');
    EXPECT_EQ(e.separators().thousands, ',');
    EXPECT_EQ(e.separators().time, ':');
    EXPECT_EQ(e.separators().date, '/');
}
