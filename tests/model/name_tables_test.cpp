/*
 * Pins the texts of the function, note and program tables and the classes that function numbers
 * fall into. An entry starts with its own number in three digits and a space, and a number outside
 * a table gives an empty string. Trailing spaces are part of the texts, so they are compared and
 * counted too.
 */
#include "model/name_tables.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

using namespace tonarix;

TEST(NameTables, FunctionEntriesKeepTheirExactTexts) {
    ASSERT_EQ(functionEntries().size(), 173u);
    EXPECT_EQ(functionEntry(0), "000 Bank Select");
    EXPECT_EQ(functionEntry(7), "007 Channel Volume");
    EXPECT_EQ(functionEntry(74), "074 Brightness");
    EXPECT_EQ(functionEntry(120), "120 All Soumd Off");
    EXPECT_EQ(functionEntry(139), "139 EQ Low Frequency  ");
    EXPECT_EQ(functionEntry(147), "147 Master Volume");
    EXPECT_EQ(functionEntry(149), "149 Zantro ON");
    EXPECT_EQ(functionEntry(155), "155 Start ");
    EXPECT_EQ(functionEntry(160), "160 PLAY");
    EXPECT_EQ(functionEntry(170), "170 COMMAND ERROR RESET");
    EXPECT_EQ(functionEntry(172), "172 Pitch Bend ");
    EXPECT_EQ(functionEntry(173), "");
    EXPECT_EQ(functionEntry(-1), "");
}

TEST(NameTables, OnlyTheListedFunctionEntriesEndWithSpaces) {
    const std::set<int> oneSpace = {155, 156, 157, 158, 159, 161, 162, 163, 164,
                                    165, 166, 167, 168, 169, 171, 172};
    for (int n = 0; n < FUNCTION_COUNT; ++n) {
        const std::string& e = functionEntry(n);
        // Three digits, a space and at least one character of name; this also keeps the substr and
        // the search below within the text.
        ASSERT_GE(e.size(), 5u);
        char digits[4];
        // Three digits and the closing nul fill the four bytes exactly, which is enough because n
        // stays below 173.
        std::snprintf(digits, sizeof digits, "%03d", n);
        EXPECT_EQ(e.substr(0, 4), std::string(digits) + " ") << n;
        // Counts the spaces after the last other character. "155 Start " has 10 characters and its
        // last letter at index 8, so 10 - 1 - 8 gives 1.
        const std::size_t trailing = e.size() - 1 - e.find_last_not_of(' ');
        const std::size_t expected = n == 139 ? 2 : oneSpace.count(n) ? 1 : 0;
        EXPECT_EQ(trailing, expected) << "entry " << n << " \"" << e << "\"";
    }
}

TEST(NameTables, NoteAndProgramEntries) {
    EXPECT_EQ(noteEntry(0), "000 C-2");
    EXPECT_EQ(noteEntry(1), "001 C#-2");
    EXPECT_EQ(noteEntry(60), "060 C3");
    EXPECT_EQ(noteEntry(127), "127 G8");
    EXPECT_EQ(noteEntry(128), "");

    ASSERT_EQ(programEntries().size(), 128u);
    // Programs count from 1, so 128 is valid and 0 is not; for notes it is the other way round.
    EXPECT_EQ(programEntry(1), "001 GrandPno");
    EXPECT_EQ(programEntry(7), "007 Harpsi.");
    EXPECT_EQ(programEntry(88), "088 Bass&Ld");
    EXPECT_EQ(programEntry(128), "128 Gunshot");
    EXPECT_EQ(programEntry(0), "");
    EXPECT_EQ(programEntry(129), "");
    // The number and its space take four characters, which leaves at most eight for the name.
    for (const auto& e : programEntries()) EXPECT_LE(e.size(), 4u + 8u) << e;
}

TEST(NameTables, NoteNameTablePadsWithNines) {
    // Names shorter than four characters are filled up with 9: C3 becomes C399 and C#3 becomes
    // C#39, while C#-2 is already full.
    EXPECT_EQ(noteNameTable()[0], "C-29");
    EXPECT_EQ(noteNameTable()[1], "C#-2");
    EXPECT_EQ(noteNameTable()[60], "C399");
    EXPECT_EQ(noteNameTable()[61], "C#39");
    EXPECT_EQ(noteNameTable()[127], "G899");
    for (const auto& n : noteNameTable()) EXPECT_EQ(n.size(), 4u);
}

TEST(NameTables, FunctionClasses) {
    struct Case { int n; bool continuous, sw, noChannel; };
    // The cases sit where the classes change. A function can be continuous and a switch at once
    // (127) or only one of the two (128 and 149), and lacking a channel is independent of both.
    // Numbers outside the table belong to no class.
    const Case cases[] = {
        {0, true, true, false},    {127, true, true, false},  {128, true, false, false},
        {146, true, false, false}, {147, true, false, true},  {148, true, false, true},
        {149, false, true, true},  {154, true, false, true},  {171, false, true, true},
        {172, true, false, false}, {173, false, false, false}, {-1, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isContinuousFunction(c.n), c.continuous) << c.n;
        EXPECT_EQ(isSwitchFunction(c.n), c.sw) << c.n;
        EXPECT_EQ(functionHasNoChannel(c.n), c.noChannel) << c.n;
    }
}
