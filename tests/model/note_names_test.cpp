/*
 * Checks that notes 0 to 127 are named from C-2 to G8, with a new octave every twelve notes, and
 * that numbers just outside give an empty name.
 */
#include "model/note_names.h"

#include <gtest/gtest.h>

using tonarix::noteName;

TEST(NoteNames, NamesFollowPitchClassAndOctave) {
    EXPECT_EQ(noteName(0), "C-2");
    EXPECT_EQ(noteName(1), "C#-2");
    EXPECT_EQ(noteName(12), "C-1");
    EXPECT_EQ(noteName(24), "C0");
    EXPECT_EQ(noteName(60), "C3");
    EXPECT_EQ(noteName(100), "E6");
    EXPECT_EQ(noteName(127), "G8");
    EXPECT_EQ(noteName(128), "");
    EXPECT_EQ(noteName(-1), "");
}
