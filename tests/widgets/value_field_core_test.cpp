/*
 * Pins down how ValueFieldCore edits a fixed text of seven characters: two for the channel, a
 * slash, and four for a number or note name, with unfilled places held by a prompt character. Most
 * tests fill a field through show(), act on it with wheel() or clearField(), and then compare the
 * whole text, so a leftover or shifted character fails as surely as a wrong number. The wheel
 * table adds the reported half, the selection and the number hook, and the last tests cover
 * unfilled fields and complete turns through each range.
 */
#include "widgets/value_field_core.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using tonarix::ValueFieldCore;
using tonarix::WheelHalf;
using tonarix::WheelResult;

namespace {

// A std::string rather than a char, so that P + P joins text instead of adding character codes.
const std::string P(1, '\r');  // the field's prompt character

// A field set up the way the editor sets one: clear, mode (and note), text.
void show(ValueFieldCore& f, int mode, const std::string& text, int note = tonarix::NOTE_NOT_SET) {
    // The order matters to the tests: the mode is set before the note and the text. Right after an
    // earlier show() the selection is empty, so this clear removes nothing and the new text itself
    // has to displace the old one.
    f.clearField();
    f.setMode(mode);
    // In the other modes the note argument is ignored, which is why their table rows can simply
    // pass 0.
    if (mode == tonarix::MODE_NOTE) f.setNoteNumber(note);
    f.setDisplayValue(text);
}

}  // namespace

TEST(ValueFieldCore, FreshFieldShowsPromptsAroundTheSlash) {
    ValueFieldCore f;
    EXPECT_EQ(f.text(), P + P + "/" + P + P + P + P);
    EXPECT_EQ(f.mode(), tonarix::MODE_PLAIN);
    EXPECT_EQ(f.noteNumber(), tonarix::NOTE_NOT_SET);
    EXPECT_EQ(f.noteNames()[0], "C-2");
    EXPECT_EQ(f.noteNames()[127], "G8");
}

// Position 6 takes only a letter or a digit; a shorter number must not leave the
// end of an earlier note name behind.
TEST(ValueFieldCore, NewTextLeavesNothingOfTheOldOneBehind) {
    struct Case {
        const char* before;
        const char* after;
        // The full seven characters, prompts included: "01/C3" fills five places, so two prompts
        // follow.
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"01/C#-2", "01/074", "01/074" + P},
        {"01/C#-2", "01/074 ", "01/074" + P},
        {"01/C#-2", "01/C3", "01/C3" + P + P},
        {"16/127 ", "--/005", "--/005" + P},
        {"01/074", "01/F#-1", "01/F#-1"},
    };
    for (const auto& c : cases) {
        ValueFieldCore f;
        show(f, tonarix::MODE_CONTROLLER, c.before);
        show(f, tonarix::MODE_CONTROLLER, c.after);
        EXPECT_EQ(f.text(), c.shown) << c.before << " then " << c.after;
        // What the setting model reads back: positions 3 up to the last character.
        EXPECT_EQ(f.text().size(), 7u);
    }
}

TEST(ValueFieldCore, ClearDeletesOnlyTheSelectedInput) {
    ValueFieldCore f;
    show(f, tonarix::MODE_CONTROLLER, "05/074");
    f.clearField();  // empty selection after showing a text: nothing changes
    EXPECT_EQ(f.text(), "05/074" + P);
    // The step also turns 074 into 075, but what the next clear relies on is the selection it
    // leaves behind.
    f.wheel(4, 120);  // selects the number half 3..6
    f.clearField();
    EXPECT_EQ(f.text(), "05/" + P + P + P + P);
}

TEST(ValueFieldCore, ChannelAndNumberTexts) {
    // 17 stands for no channel and reads "--", while 18 and 99 are still written as plain numbers;
    // a negative value gives an empty text.
    const std::vector<std::pair<int, std::string>> channels = {
        {0, "00"}, {1, "01"}, {9, "09"}, {10, "10"}, {16, "16"}, {17, "--"}, {18, "18"}, {99, "99"}, {-1, ""}};
    for (const auto& [value, text] : channels) EXPECT_EQ(tonarix::channelText(value), text) << value;
    // From 10 upwards the text carries a trailing space, but 0 to 9 do not. 201 is the last number
    // with a text; 202 and -1 give an empty one.
    const std::vector<std::pair<int, std::string>> numbers = {
        {0, "000"}, {9, "009"}, {10, "010 "}, {99, "099 "}, {100, "100 "}, {201, "201 "}, {202, ""}, {-1, ""}};
    for (const auto& [value, text] : numbers) EXPECT_EQ(tonarix::numberText(value), text) << value;
}

// --- the wheel ---------------------------------------------------------------------

struct WheelCase {
    const char* name;
    int mode;
    const char* text;
    int note;
    // 0 to 2 picks the channel half, 3 and above the number half; 7, past the last character,
    // still counts as number.
    long selectionEnd;
    int rotation;
    std::string shown;
    bool changed;
    int number;  // after the step (the note in mode 2); -1: the hook must not run
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WheelCase; failures then print the case name instead of raw bytes.
void PrintTo(const WheelCase& c, std::ostream* os) { *os << c.name; }

class Wheel : public ::testing::TestWithParam<WheelCase> {};

TEST_P(Wheel, StepsTheHalfUnderTheSelectionEnd) {
    const WheelCase& c = GetParam();
    ValueFieldCore f;
    show(f, c.mode, c.text, c.note);
    std::vector<int> hook;
    // Attached after show(), so the vector records just the calls made by the wheel step.
    // Comparing it with a one-element vector below also proves that the hook ran exactly once.
    f.onNumberWheeled = [&](int number) { hook.push_back(number); };

    const WheelResult r = f.wheel(c.selectionEnd, c.rotation);

    EXPECT_EQ(f.text(), c.shown);
    EXPECT_EQ(r.changed, c.changed);
    const bool numberHalf = c.selectionEnd >= 3;
    EXPECT_EQ(r.half, numberHalf ? WheelHalf::Number : WheelHalf::Channel);
    // Starting at -1, which no case expects, makes a range that was not filled in fail. The half
    // is selected even when the step changes nothing, and 3 to 6 leaves out the fourth character
    // of a name such as C#-2.
    long from = -1, to = -1;
    f.selectionRange(&from, &to);
    EXPECT_EQ(from, numberHalf ? 3 : 0);
    EXPECT_EQ(to, numberHalf ? 6 : 2);
    if (c.number >= 0) {
        EXPECT_EQ(hook, std::vector<int>{c.number});
        if (c.mode == tonarix::MODE_NOTE) {
            EXPECT_EQ(f.noteNumber(), c.number);
        }
    } else {
        EXPECT_TRUE(hook.empty());
    }
}

constexpr int CTL = tonarix::MODE_CONTROLLER;
constexpr int NOTE = tonarix::MODE_NOTE;
constexpr int PGM = tonarix::MODE_PROGRAM;
constexpr int PLAIN = tonarix::MODE_PLAIN;
constexpr int UNSET = tonarix::NOTE_NOT_SET;

// The case names become part of the test names, so each must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, Wheel,
    ::testing::Values(
        // Channel half (selection end 0–2), in any mode.
        WheelCase{"ChannelUp", CTL, "05/074", 0, 2, 120, "06/074" + P, true, -1},
        WheelCase{"Channel16UpWraps", CTL, "16/074", 0, 0, 120, "01/074" + P, true, -1},
        WheelCase{"Channel1DownWraps", PGM, "01/128", 0, 1, -120, "16/128" + P, true, -1},
        WheelCase{"ChannelOfNoteField", NOTE, "09/C#-2", 1, 2, -120, "08/C#-2", true, -1},
        WheelCase{"ChannelOfPlainField", PLAIN, "09/001", 0, 0, 120, "10/001" + P, true, -1},
        WheelCase{"NoChannelNeverChangesUp", CTL, "--/147", 0, 1, 120, "--/147" + P, false, -1},
        WheelCase{"NoChannelNeverChangesDown", NOTE, "--/G8", 127, 0, -120, "--/G8" + P + P, false, -1},
        // Controller numbers 0–201.
        WheelCase{"ControllerUp", CTL, "01/074", 0, 3, 120, "01/075" + P, true, 75},
        // A channel outside 1-16 (a foreign file's) stays as it is shown when the number steps.
        WheelCase{"NumberStepKeepsChannelZero", CTL, "00/074", 0, 3, 120, "00/075" + P, true, 75},
        WheelCase{"NumberStepKeepsChannel42", PGM, "42/128", 0, 4, -120, "42/127" + P, true, 127},
        WheelCase{"Controller201UpWraps", CTL, "01/201 ", 0, 6, 120, "01/000" + P, true, 0},
        WheelCase{"Controller0DownWraps", CTL, "01/000", 0, 7, -120, "01/201" + P, true, 201},
        WheelCase{"ControllerTo2Digits", CTL, "01/009", 0, 4, 120, "01/010" + P, true, 10},
        WheelCase{"ControllerTo3Digits", CTL, "01/099", 0, 4, 120, "01/100" + P, true, 100},
        // Programs 1–128.
        WheelCase{"Program128UpWraps", PGM, "01/128", 0, 5, 120, "01/001" + P, true, 1},
        WheelCase{"Program1DownWraps", PGM, "01/001", 0, 5, -120, "01/128" + P, true, 128},
        // Notes 0–127 from noteNumber.
        WheelCase{"NoteUp", NOTE, "01/C3", 60, 3, 120, "01/C#3" + P, true, 61},
        WheelCase{"Note127UpWraps", NOTE, "01/G8", 127, 3, 120, "01/C-2" + P, true, 0},
        WheelCase{"Note0DownWraps", NOTE, "01/C-2", 0, 3, -120, "01/G8" + P + P, true, 127},
        WheelCase{"NoteTo4Characters", NOTE, "03/C-2", 0, 6, 120, "03/C#-2", true, 1},
        // Before the owner set a note, the first step lands on note 0.
        WheelCase{"UnsetNoteStepsToFirst", NOTE, "01/001", UNSET, 3, -120, "01/C-2" + P, true, 0},
        WheelCase{"UnsetNoteKeepsTextOnChannel", NOTE, "01/001", UNSET, 0, 120, "02/001" + P, true, -1},
        // A plain field's number never changes.
        WheelCase{"PlainNumberUnchanged", PLAIN, "01/001", 0, 3, 120, "01/001" + P, false, -1},
        // Rotation 0 counts as down, as any non-positive rotation.
        WheelCase{"NonPositiveRotationIsDown", CTL, "01/074", 0, 3, 0, "01/073" + P, true, 73}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ValueFieldCore, AFieldNeverFilledKeepsItsPromptsInTheOtherHalf) {
    ValueFieldCore f;
    f.setMode(tonarix::MODE_CONTROLLER);
    const WheelResult r = f.wheel(0, 120);
    EXPECT_TRUE(r.changed);
    // Just the range is checked here, not which channel an unfilled half steps to.
    EXPECT_GE(r.channel, 1);
    EXPECT_LE(r.channel, 16);
    EXPECT_EQ(f.text().substr(2), "/" + P + P + P + P);
    // The number half wraps into its range.
    f.wheel(3, 120);
    // Stepping up from prompts is expected to land on 201, the top of the range, not on 000.
    EXPECT_EQ(f.text().substr(3, 3), "201");
}

// A full turn takes as many steps as the range has values: 128 notes, 202 controllers, 16
// channels. From note 60, 67 steps reach 127, the 68th wraps to 0 and 60 more return to 60. Names
// of two to four characters pass by on the way, so the final text also shows that no longer name
// left its end behind.
TEST(ValueFieldCore, RepeatedStepsRunAroundTheWholeRange) {
    ValueFieldCore f;
    show(f, tonarix::MODE_NOTE, "01/C3", 60);
    for (int i = 0; i < 128; ++i) f.wheel(3, 120);
    EXPECT_EQ(f.noteNumber(), 60);
    EXPECT_EQ(f.text(), "01/C3" + P + P);
    show(f, tonarix::MODE_CONTROLLER, "12/074");
    // Downwards, 74 steps reach 000, the 75th wraps to 201 and the other 127 lead back to 074.
    for (int i = 0; i < 202; ++i) f.wheel(4, -120);
    EXPECT_EQ(f.text(), "12/074" + P);
    for (int i = 0; i < 16; ++i) f.wheel(1, 120);
    EXPECT_EQ(f.text(), "12/074" + P);
}
