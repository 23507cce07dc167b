// Whether the environment asks for a translation, and where the catalogues are looked up.
#include <gtest/gtest.h>

#include "model/catalogue_places.h"

using namespace tonarix;

namespace {

struct Environment {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    bool translates;
};

}  // namespace

TEST(CatalogueEnvironment, FollowsTheCLibrarysOrderAndKeepsEnglishUnderC) {
    const Environment cases[] = {
        {nullptr, nullptr, nullptr, false},               // a fresh machine, CI, SSH
        {nullptr, nullptr, "de_DE.UTF-8", true},
        {nullptr, nullptr, "C", false},
        {nullptr, nullptr, "C.UTF-8", false},
        {nullptr, nullptr, "POSIX", false},
        {"", "", "fr_FR.UTF-8", true},                    // empty values count as unset
        {"C", nullptr, "de_DE.UTF-8", false},             // LC_ALL wins
        {nullptr, "C.UTF-8", "de_DE.UTF-8", false},       // then LC_MESSAGES
        {nullptr, "de_DE.UTF-8", "C", true},
        {"de_AT.UTF-8@euro", nullptr, nullptr, true},
    };
    for (const Environment& e : cases)
        EXPECT_EQ(environmentAsksForTranslation(e.lcAll, e.lcMessages, e.lang), e.translates)
            << (e.lcAll ? e.lcAll : "-") << " " << (e.lcMessages ? e.lcMessages : "-") << " "
            << (e.lang ? e.lang : "-");
}

TEST(CatalogueFolders, BesideTheProgramFirstThenTheInstalledTree) {
    const std::vector<std::string> folders = catalogueFolders("/opt/tonarix/bin/tonarix");
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders[0], "/opt/tonarix/bin/locale");
    EXPECT_EQ(folders[1], "/opt/tonarix/share/locale");
    EXPECT_TRUE(catalogueFolders("").empty());
}
