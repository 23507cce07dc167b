// Whether the environment asks for a translation, and where the catalogues are looked up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/catalogue_places.h"
#include "support/temp_dir.h"

using namespace tonarix;
namespace fs = std::filesystem;

namespace {

// The three variables as getenv returns them, null when unset, with the two answers expected.
// These are separate questions: en_GB asks for a translation and still keeps English, whereas an
// empty environment keeps English without asking for one.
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
        // A std::string must not be built from a null pointer, so an unset variable is traced as
        // "-". An empty one shows as nothing, which keeps the two apart in a failure message.
        SCOPED_TRACE(std::string(e.lcAll ? e.lcAll : "-") + " " + (e.lcMessages ? e.lcMessages : "-") + " " +
                     (e.lang ? e.lang : "-"));
        EXPECT_EQ(environmentAsksForTranslation(e.lcAll, e.lcMessages, e.lang), e.translates);
        EXPECT_EQ(environmentKeepsEnglish(e.lcAll, e.lcMessages, e.lang), e.english);
    }
}

// gettext's order, which both programs follow: LANGUAGE's list and only it, unless the
// locale is C; else the messages locale's language.
TEST(CatalogueEnvironment, MessageLanguagesAsGettextReadsThem) {
    // The expected lists hold the names as asked for, less codeset and modifier:
    // "de_AT.UTF-8@euro" gives "de_AT". The region stays, since adding the base language is the
    // work of languagesToLookFor().
    const struct {
        const char* language;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        std::vector<std::string> languages;
    } cases[] = {
        {nullptr, nullptr, nullptr, nullptr, {}},
        {"de", nullptr, nullptr, "C", {}},  // LANGUAGE is not read under C
        {"de", "POSIX", nullptr, "de_DE.UTF-8", {}},
        {nullptr, nullptr, nullptr, "de_AT.UTF-8@euro", {"de_AT"}},
        {"", nullptr, nullptr, "fr_FR.UTF-8", {"fr_FR"}},  // an empty list counts as unset
        {nullptr, "fr_FR.UTF-8", "it_IT.UTF-8", "de_DE.UTF-8", {"fr_FR"}},
        {nullptr, nullptr, "it_IT.UTF-8", "de_DE.UTF-8", {"it_IT"}},
        {"fr:de", nullptr, nullptr, "de_DE.UTF-8", {"fr", "de"}},  // the list first, the locale not after it
        {"en", nullptr, nullptr, "de_DE.UTF-8", {"en"}},
        {"de_DE.UTF-8:fr::de", nullptr, nullptr, "it_IT.UTF-8", {"de_DE", "fr", "de"}},
        {":", nullptr, nullptr, "it_IT.UTF-8", {"it_IT"}},  // a list that names nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language ? c.language : "-") + " " + (c.lcAll ? c.lcAll : "-") + " " +
                     (c.lcMessages ? c.lcMessages : "-") + " " + (c.lang ? c.lang : "-"));
        EXPECT_EQ(messageLanguages(c.language, c.lcAll, c.lcMessages, c.lang), c.languages);
    }
}

// Both folders are derived from the program's path: "locale" in its own directory, and
// "share/locale" beside that directory, written without any "..". An empty path gives no folders
// rather than ones relative to the working directory.
TEST(CatalogueFolders, BesideTheProgramFirstThenTheInstalledTree) {
    const std::vector<std::string> folders = catalogueFolders("/opt/tonarix/bin/tonarix");
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders[0], "/opt/tonarix/bin/locale");
    EXPECT_EQ(folders[1], "/opt/tonarix/share/locale");
    EXPECT_TRUE(catalogueFolders("").empty());
}

TEST(CatalogueFolders, TheToolkitsFolderFollowsEachOnce) {
    // The program's own folders keep their lead and the toolkit's follow in their given order. The
    // empty name is left out, since it would otherwise lead to a lookup from the root or the
    // working directory.
    EXPECT_EQ(catalogueSearchFolders({"/work/build/locale", "/work/share/locale"},
                                     {"/usr/local/share/tonarix", "", "/usr/local/share/locale", "/usr/share/locale"}),
              (std::vector<std::string>{"/work/build/locale", "/work/share/locale", "/usr/local/share/tonarix",
                                        "/usr/local/share/locale", "/usr/share/locale"}));
    // Installed in /usr: the system's folder is the program's own.
    EXPECT_EQ(catalogueSearchFolders({"/usr/bin/locale", "/usr/share/locale"},
                                     {"/usr/share/tonarix", "/usr/share/locale", "/usr/share/locale"}),
              (std::vector<std::string>{"/usr/bin/locale", "/usr/share/locale", "/usr/share/tonarix"}));
}

// The base follows its regional form directly, ahead of the user's next language: "de_DE", "fr",
// "de" gives de_DE, de, fr, and the later "de" adds nothing because it is already listed. A hyphen
// is read as an underscore. For "sr_RS@latin" the base is plain "sr", while "sr@latin" without a
// region gets none. Names become folder names in the lookup, so those that are paths, dots or
// empty are dropped.
TEST(CatalogueLanguages, EachAsAskedThenItsBaseInTheUsersOrder) {
    const struct {
        std::vector<std::string> preferred;
        std::vector<std::string> languages;
    } cases[] = {
        {{}, {}},
        {{"de_DE"}, {"de_DE", "de"}},
        {{"de"}, {"de"}},
        {{"de_DE", "fr", "de"}, {"de_DE", "de", "fr"}},  // the locale's, then LANGUAGE's
        {{"fr_BE", "de_AT", "fr"}, {"fr_BE", "fr", "de_AT", "de"}},
        {{"de-AT"}, {"de_AT", "de"}},
        {{"sr_RS@latin", "sr_RS"}, {"sr_RS@latin", "sr", "sr_RS"}},
        {{"sr@latin"}, {"sr@latin"}},
        {{"../../etc", "/tmp", ".", "", "fr"}, {"fr"}},
    };
    for (const auto& c : cases) {
        std::string trace;
        for (const std::string& l : c.preferred) trace += l + ":";
        SCOPED_TRACE(trace);
        EXPECT_EQ(languagesToLookFor(c.preferred), c.languages);
    }
}

TEST(CatalogueFiles, InEachFolderLcMessagesFirst) {
    // The folder decides before the layout: both places in "/a" come ahead of anything in
    // "/b/locale", so a catalogue nearer to the program wins even without LC_MESSAGES.
    EXPECT_EQ(catalogueFileCandidates({"/a", "/b/locale"}, "de", "wxstd-3.2"),
              (std::vector<std::string>{"/a/de/LC_MESSAGES/wxstd-3.2.mo", "/a/de/wxstd-3.2.mo",
                                        "/b/locale/de/LC_MESSAGES/wxstd-3.2.mo", "/b/locale/de/wxstd-3.2.mo"}));
    EXPECT_TRUE(catalogueFileCandidates({}, "de", "tonarix").empty());
}

TEST(CatalogueFiles, OnlyTheUsersLanguagesThatHaveACatalogue) {
    const testsupport::TempDir root;
    const fs::path near = root.path() / "bin" / "locale", far = root.path() / "share" / "locale";
    // Writes two letters instead of a real catalogue, so the lookup has to go by the file's place
    // and kind, not by its content. The stream closes at the end of its statement, and the file is
    // complete when put() returns.
    const auto put = [](const fs::path& file) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "mo";
    };
    put(near / "fr" / "LC_MESSAGES" / "tonarix.mo");
    put(far / "fr" / "LC_MESSAGES" / "tonarix.mo");
    put(far / "de" / "tonarix.mo");  // without LC_MESSAGES, as the toolkit also accepts
    put(far / "it" / "LC_MESSAGES" / "wxstd-3.2.mo");
    fs::create_directories(far / "es" / "LC_MESSAGES" / "tonarix.mo");  // a folder is no catalogue
    const std::vector<std::string> folders = {near.string(), far.string()};

    // French exists in both trees, and the first folder in the list wins.
    EXPECT_EQ(findCatalogueFile(folders, "fr", "tonarix"), (near / "fr" / "LC_MESSAGES" / "tonarix.mo").string());
    EXPECT_EQ(findCatalogueFile(folders, "de", "tonarix"), (far / "de" / "tonarix.mo").string());
    EXPECT_EQ(findCatalogueFile(folders, "es", "tonarix"), "");
    // Italian has a file only for the domain "wxstd-3.2", which must not count as a catalogue for
    // "tonarix".
    EXPECT_EQ(findCatalogueFile(folders, "it", "tonarix"), "");

    // The result names the language whose folder holds the file, not the one asked for: "de_AT"
    // finds only "de" and "fr_CA" only "fr", in the user's order. For "es_ES" and "it" the list is
    // empty, as Spanish has just a folder of that name and Italian another domain.
    const struct {
        std::vector<std::string> preferred;
        std::vector<std::string> found;
    } cases[] = {
        {{"de_DE"}, {"de"}},
        {{"it_IT", "fr", "de"}, {"fr", "de"}},
        {{"de_AT", "fr_CA"}, {"de", "fr"}},
        {{"es_ES", "it"}, {}},
        {{}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(languagesWithCatalogue(c.preferred, folders, "tonarix"), c.found);
    // The same folders asked for the other domain do yield Italian, which shows that the answer
    // depends on the domain and not on the language folder being there.
    EXPECT_EQ(languagesWithCatalogue({"it_IT"}, folders, "wxstd-3.2"), (std::vector<std::string>{"it"}));
}
