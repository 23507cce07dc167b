#include "widgets/type_ahead.h"

#include <gtest/gtest.h>

#include "model/name_tables.h"

using namespace tonarix;

namespace {

// Copies the table into strings; the expected indexes rely on entry n starting with n as three
// digits.
std::vector<std::string> functions() {
    const auto& table = functionEntries();
    return {table.begin(), table.end()};
}

TEST(TypeAheadTest, FindsByNumberOrByName) {
    const auto list = functions();
    struct Case {
        const char* prefix;
        int found;
    };
    // The first match wins: "1" skips 000 to 099 and lands on 100. An empty prefix matches
    // nothing, not entry 0.
    const Case cases[] = {
        {"147", 147}, {"1", 100}, {"14", 140}, {"007", 7}, {"0", 0},
        {"channel v", 7},  // by name, case ignored
        {"Mod", 1},        // "001 Modulation Wheel" comes before any later "Mod…"
        {"", -1}, {"zzz", -1}, {"999", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(findTypeAhead(list, c.prefix), c.found) << c.prefix;
}

TEST(TypeAheadTest, QuickTypingBuildsAPrefixAndAPauseStartsAnew) {
    const auto list = functions();
    TypeAhead typing;
    EXPECT_EQ(typing.feed('1', 0, list), 100);
    EXPECT_EQ(typing.feed('4', 300, list), 140);
    EXPECT_EQ(typing.feed('7', 600, list), 147);
    EXPECT_EQ(typing.prefix(), "147");
    // After a pause the next digit is a new start.
    EXPECT_EQ(typing.feed('0', 600 + TypeAhead::PAUSE_MS + 1, list), 0);
    EXPECT_EQ(typing.prefix(), "0");
}

// An entry no longer than what was typed still matches it whole.
TEST(TypeAheadTest, AnEntryJustAsLongAsThePrefixMatches) {
    const std::vector<std::string> list{"ab", "abc", "x yz"};
    EXPECT_EQ(findTypeAhead(list, "abc"), 1);
    EXPECT_EQ(findTypeAhead(list, "AB"), 0);
    EXPECT_EQ(findTypeAhead(list, "yz"), 2);
    EXPECT_EQ(findTypeAhead(list, "abcd"), -1);
}

// A pause of exactly PAUSE_MS still continues the prefix; one millisecond more starts anew.
TEST(TypeAheadTest, APauseOfExactlyTheLimitKeepsThePrefix) {
    const auto list = functions();
    TypeAhead typing;
    typing.feed('1', 0, list);
    EXPECT_EQ(typing.feed('4', TypeAhead::PAUSE_MS, list), 140);
    EXPECT_EQ(typing.prefix(), "14");
    EXPECT_EQ(typing.feed('0', 2 * TypeAhead::PAUSE_MS + 1, list), 0);
    EXPECT_EQ(typing.prefix(), "0");
}

// Escape belongs to the typing while a prefix is being typed, and ends it.
TEST(TypeAheadTest, TypingLastsUntilAPauseOrACancel) {
    const auto list = functions();
    TypeAhead typing;
    EXPECT_FALSE(typing.typing(0)) << "nothing typed yet";
    typing.feed('c', 1000, list);
    EXPECT_TRUE(typing.typing(1000));
    EXPECT_TRUE(typing.typing(1000 + TypeAhead::PAUSE_MS));
    EXPECT_FALSE(typing.typing(1000 + TypeAhead::PAUSE_MS + 1)) << "a pause ends it";
    EXPECT_FALSE(typing.typing(999)) << "a clock set back ends it too";
    typing.cancel();
    EXPECT_FALSE(typing.typing(1001));
    EXPECT_EQ(typing.feed('h', 1002, list), findTypeAhead(list, "h")) << "the next character starts anew";
}

TEST(TypeAheadTest, ACharacterWithoutMatchStartsAgainOrIsDropped) {
    const auto list = functions();
    TypeAhead typing;
    EXPECT_EQ(typing.feed('1', 0, list), 100);
    EXPECT_EQ(typing.feed('7', 10, list), 170);
    EXPECT_EQ(typing.feed('0', 20, list), 170);
    EXPECT_EQ(typing.feed('0', 30, list), 0) << "no \"1700\": \"0\" on its own";
    EXPECT_EQ(typing.prefix(), "0");
    EXPECT_EQ(typing.feed('#', 40, list), -1) << "nothing starts with it: dropped";
    EXPECT_EQ(typing.prefix(), "0");
}

}  // namespace
