#include "model/message_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tonarix {
namespace {

struct FillCase {
    const char* pattern;
    const char* expected;
};

TEST(MessageText, FillsNamedPlaceholdersInTheTranslatorsOrder) {
    const FillCase cases[] = {
        {"Cannot write {file}: {reason}", "Cannot write \"a.syx\": disk full"},
        {"{reason} — {file}", "disk full — \"a.syx\""},    // a language that turns it round
        {"{file} and {file}", "\"a.syx\" and \"a.syx\""},  // used twice
        {"no placeholder", "no placeholder"},
        {"{{file}} is written so", "{file}} is written so"},  // "{{" is a brace
        {"{unknown} stays", "{unknown} stays"},              // a faulty catalogue shows its fault
        {"cut {file", "cut {file"},                          // an unclosed brace is kept
        {"", ""},
    };
    for (const FillCase& c : cases)
        EXPECT_EQ(fill(c.pattern, {{"file", "\"a.syx\""}, {"reason", "disk full"}}), c.expected) << c.pattern;
}

TEST(MessageText, ValuesAreNotFilledAgain) {
    // A file named "{reason}" must show as its name, not as the reason.
    EXPECT_EQ(fill("{file}: {reason}", {{"file", "{reason}"}, {"reason", "gone"}}), "{reason}: gone");
}

std::string shouting(const char* id) { return std::string(id) + "!"; }
std::string countingPlural(const char* singular, const char* plural, unsigned long n) {
    return std::string(n == 2 ? "dual " : "") + (n == 1 ? singular : plural);
}

TEST(MessageText, EnglishWithoutATranslatorAndTheCataloguesWithOne) {
    EXPECT_EQ(tx("Bank"), "Bank");
    EXPECT_EQ(txn("{count} file", "{count} files", 1), "{count} file");
    EXPECT_EQ(txn("{count} file", "{count} files", 0), "{count} files");
    installTranslator({shouting, countingPlural});
    EXPECT_EQ(tx("Bank"), "Bank!");
    EXPECT_EQ(txn("a", "b", 2), "dual b");  // the language's rule decides, not English's
    installTranslator({});
    EXPECT_EQ(tx("Bank"), "Bank");
}

}  // namespace
}  // namespace tonarix
