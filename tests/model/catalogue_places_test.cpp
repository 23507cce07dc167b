// Whether the environment asks for a translation, and where the catalogues are looked up.
#include <gtest/gtest.h>

#include <string>

#include "model/catalogue_places.h"

using namespace tonarix;

namespace {

struct Environment {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    bool translates;
    bool english;
};

}  // namespace

TEST(CatalogueEnvironment, FollowsTheCLibrarysOrderAndKeepsEnglishUnderC) {
    const Environment cases[] = {
        {nullptr, nullptr, nullptr, false, true},         // a fresh machine, CI, SSH
        {nullptr, nullptr, "de_DE.UTF-8", true, false},
        {nullptr, nullptr, "C", false, true},
        {nullptr, nullptr, "C.UTF-8", false, true},
        {nullptr, nullptr, "POSIX", false, true},
        {"", "", "fr_FR.UTF-8", true, false},             // empty values count as unset
        {"C", nullptr, "de_DE.UTF-8", false, true},       // LC_ALL wins
        {nullptr, "C.UTF-8", "de_DE.UTF-8", false, true}, // then LC_MESSAGES
        {nullptr, "de_DE.UTF-8", "C", true, false},
        {"de_AT.UTF-8@euro", nullptr, nullptr, true, false},
        {nullptr, nullptr, "en_GB.UTF-8", true, true},
        {nullptr, "en", "ar_EG.UTF-8", true, true},
        {nullptr, nullptr, "ar_EG.UTF-8", true, false},
        {nullptr, nullptr, "eo.UTF-8", true, false},      // "e", then not English
    };
    for (const Environment& e : cases)
    {
        SCOPED_TRACE(std::string(e.lcAll ? e.lcAll : "-") + " " + (e.lcMessages ? e.lcMessages : "-") + " " +
                     (e.lang ? e.lang : "-"));
        EXPECT_EQ(environmentAsksForTranslation(e.lcAll, e.lcMessages, e.lang), e.translates);
        EXPECT_EQ(environmentKeepsEnglish(e.lcAll, e.lcMessages, e.lang), e.english);
    }
}

TEST(CatalogueFolders, BesideTheProgramFirstThenTheInstalledTree) {
    const std::vector<std::string> folders = catalogueFolders("/opt/tonarix/bin/tonarix");
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders[0], "/opt/tonarix/bin/locale");
    EXPECT_EQ(folders[1], "/opt/tonarix/share/locale");
    EXPECT_TRUE(catalogueFolders("").empty());
}
