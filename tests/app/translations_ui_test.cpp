// The catalogues the editor loads at start-up: its own loader looks only for the user's
// languages, and the toolkit must choose exactly what its own loader, which lists every
// language of every catalogue folder, chose for the same environment.
#include "app_gui_test_util.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/stockitem.h>
#include <wx/translation.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/translations_ui.h"
#include "model/catalogue_places.h"
#include "model/message_text.h"
#include "support/temp_dir.h"

using namespace tonarix;
namespace fs = std::filesystem;

namespace {

const std::string BUILT_PROGRAM = std::string(TONARIX_BINARY_DIR) + "/tonarix";

// The locale variables as a desktop or a shell sets them (null: unset).
struct Environment {
    const char* language;
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
};

std::string describe(const Environment& e) {
    const auto value = [](const char* v) { return std::string(v ? v : "-"); };
    return "LANGUAGE=" + value(e.language) + " LC_ALL=" + value(e.lcAll) + " LC_MESSAGES=" + value(e.lcMessages) +
           " LANG=" + value(e.lang);
}

// The four variables as given for its lifetime.
class ScopedEnvironment {
public:
    explicit ScopedEnvironment(const Environment& e)
        : language_("LANGUAGE", e.language), lcAll_("LC_ALL", e.lcAll), lcMessages_("LC_MESSAGES", e.lcMessages),
          lang_("LANG", e.lang) {}

private:
    apptest::ScopedEnv language_, lcAll_, lcMessages_, lang_;
};

// A text of the toolkit's catalogue only, one of the program's only, and two that both
// translate differently in German and French (the program's translation wins).
const char* const SAMPLE_TEXTS[] = {"&Apply", "Yes", "Send", "&Save", "&OK"};

// What a translation set-up ends with: which catalogues it found, in which language, and
// what the sample texts read.
struct Outcome {
    bool toolkits = false;
    bool programs = false;
    wxString toolkitsLanguage;
    wxString programsLanguage;
    std::vector<wxString> texts;
};

Outcome setUpWith(wxTranslationsLoader* loader) {
    wxTranslations translations;
    if (loader) translations.SetLoader(loader);  // otherwise the toolkit's own
    Outcome o;
    o.toolkitsLanguage = translations.GetBestTranslation(wxT("wxstd-3.2"));
    o.programsLanguage = translations.GetBestTranslation(wxT("tonarix"));
    o.toolkits = translations.AddStdCatalog();
    o.programs = translations.AddCatalog(wxT("tonarix"));
    for (const char* text : SAMPLE_TEXTS) {
        const wxString* translated = translations.GetTranslatedString(wxString::FromUTF8(text));
        o.texts.push_back(translated ? *translated : wxString("(none)"));
    }
    return o;
}

void expectSameOutcome(const Outcome& toolkits, const Outcome& ours) {
    EXPECT_EQ(ours.toolkits, toolkits.toolkits);
    EXPECT_EQ(ours.programs, toolkits.programs);
    EXPECT_EQ(ours.toolkitsLanguage, toolkits.toolkitsLanguage);
    EXPECT_EQ(ours.programsLanguage, toolkits.programsLanguage);
    ASSERT_EQ(ours.texts.size(), toolkits.texts.size());
    for (size_t i = 0; i < ours.texts.size(); ++i) EXPECT_EQ(ours.texts[i], toolkits.texts[i]) << SAMPLE_TEXTS[i];
}

// The toolkit's own loader looks in the folders the program used to hand it.
void letTheToolkitsLoaderSeeTheBuiltCatalogues() {
    static const bool once = [] {
        for (const std::string& folder : catalogueFolders(BUILT_PROGRAM))
            wxFileTranslationsLoader::AddCatalogLookupPathPrefix(wxString::FromUTF8(folder));
        return true;
    }();
    (void)once;
}

// A catalogue of the program's compiled from a few lines, so that a test can tell which
// file the text came from.
void writeCatalogue(const fs::path& mo, const std::string& send) {
    fs::create_directories(mo.parent_path());
    const fs::path po = mo.parent_path() / "tonarix.po";
    std::ofstream(po) << "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\nmsgid \"Send\"\nmsgstr \""
                      << send << "\"\n";
    ASSERT_EQ(std::system(("msgfmt -o '" + mo.string() + "' '" + po.string() + "'").c_str()), 0);
}

wxString programsSend(wxTranslationsLoader* loader) {
    wxTranslations translations;
    translations.SetLoader(loader);
    if (!translations.AddCatalog(wxT("tonarix"))) return wxT("(none)");
    const wxString* send = translations.GetTranslatedString(wxT("Send"));
    return send ? *send : wxString(wxT("(none)"));
}

}  // namespace

// Every environment the tests run under and those a desktop sets: German and French,
// regions without a catalogue of their own, the C locale with LANGUAGE (setUpTranslations
// does not get that far), English, a language the toolkit translates and the program does
// not, one nobody translates, and LANGUAGE lists (the toolkit puts the locale's language
// before them, and skips what it does not know).
TEST(CatalogueChoice, IsTheToolkitsOwnForEveryEnvironment) {
    letTheToolkitsLoaderSeeTheBuiltCatalogues();
    const Environment cases[] = {
        {nullptr, nullptr, nullptr, "de_DE.UTF-8"},
        {nullptr, nullptr, nullptr, "fr_FR.UTF-8"},
        {nullptr, nullptr, nullptr, "de_AT.UTF-8@euro"},
        {nullptr, nullptr, nullptr, "fr_CA.UTF-8"},
        {nullptr, nullptr, nullptr, "de"},
        {"de", nullptr, nullptr, "C"},
        {nullptr, nullptr, nullptr, "en_GB.UTF-8"},
        {"de:fr", nullptr, nullptr, "en_US.UTF-8"},
        {nullptr, nullptr, nullptr, "ja_JP.UTF-8"},
        {nullptr, nullptr, nullptr, "xx_YY.UTF-8"},
        {nullptr, nullptr, nullptr, "sr_RS.UTF-8@latin"},
        {nullptr, "fr_FR.UTF-8", nullptr, "de_DE.UTF-8"},
        {nullptr, nullptr, "fr_FR.UTF-8", "de_DE.UTF-8"},
        {"fr:de", nullptr, nullptr, "de_DE.UTF-8"},
        {"fr:de", nullptr, nullptr, "it_IT.UTF-8"},
        {"de:fr", nullptr, nullptr, "it_IT.UTF-8"},
        {"pt_BR:fr", nullptr, nullptr, "ja_JP.UTF-8"},
        {"de-AT:xx:fr_BE", nullptr, nullptr, "it_IT.UTF-8"},
        {"zh_CN:de", nullptr, nullptr, "es_ES.UTF-8"},
    };
    for (const Environment& e : cases) {
        SCOPED_TRACE(describe(e));
        const ScopedEnvironment environment(e);
        expectSameOutcome(setUpWith(nullptr), setUpWith(makeCatalogueLoader(BUILT_PROGRAM)));
    }
}

// The editor speaks what tonarix-cli speaks (gettext's order): LANGUAGE's languages
// first, the first with a catalogue, and only them; the toolkit alone would put the
// locale's language before them. Its own texts follow (a stock button).
TEST(CatalogueChoice, FollowsTheOrderOfLanguageAsGettextDoes) {
    const struct {
        Environment environment;
        const char* send;   // "Send" as the editor shows it
        const char* apply;  // the stock button "&Apply"
    } cases[] = {
        {{"fr:de", nullptr, nullptr, "it_IT.UTF-8"}, "Envoyer", "&Appliquer"},
        {{"de:fr", nullptr, nullptr, "it_IT.UTF-8"}, "Senden", "Ü&bernehmen"},
        {{"fr_BE:de", nullptr, nullptr, "it_IT.UTF-8"}, "Envoyer", "&Appliquer"},
        {{"fr:de", nullptr, nullptr, "de_DE.UTF-8"}, "Envoyer", "&Appliquer"},
        {{"en_US:en", nullptr, nullptr, "de_DE.UTF-8"}, "Send", "&Apply"},  // English words, German formats
        {{"xx:de", nullptr, nullptr, "fr_FR.UTF-8"}, "Senden", "Ü&bernehmen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(describe(c.environment));
        const ScopedEnvironment environment(c.environment);
        setUpTranslations(BUILT_PROGRAM);
        EXPECT_EQ(tx("Send"), wxString::FromUTF8(c.send).utf8_string());
        EXPECT_EQ(wxGetStockLabel(wxID_APPLY), wxString::FromUTF8(c.apply));
        wxTranslations::Set(nullptr);
        installTranslator({});
    }
}

// Installed under a prefix, the program finds its catalogue in <prefix>/share/locale and
// the toolkit's where the toolkit keeps it; from the build folder, the one beside it
// comes first.
TEST(CatalogueChoice, FindsTheCatalogueOfAnInstalledTreeAndOfTheBuildFolder) {
    const ScopedEnvironment environment({nullptr, nullptr, nullptr, "de_DE.UTF-8"});
    const testsupport::TempDir prefix;
    const std::string installed = (prefix.path() / "bin" / "tonarix").string();
    EXPECT_EQ(programsSend(makeCatalogueLoader(installed)), wxT("(none)"));
    writeCatalogue(prefix.path() / "share" / "locale" / "de" / "LC_MESSAGES" / "tonarix.mo", "Senden (installiert)");
    EXPECT_EQ(programsSend(makeCatalogueLoader(installed)), wxT("Senden (installiert)"));

    // The toolkit's catalogue comes from the system whatever the program's place.
    wxTranslations translations;
    translations.SetLoader(makeCatalogueLoader(installed));
    EXPECT_TRUE(translations.AddStdCatalog());
    EXPECT_TRUE(translations.IsLoaded(wxT("wxstd-3.2")));

    // Beside the program (the build's layout) before the installed tree.
    writeCatalogue(prefix.path() / "bin" / "locale" / "de" / "LC_MESSAGES" / "tonarix.mo", "Senden (daneben)");
    EXPECT_EQ(programsSend(makeCatalogueLoader(installed)), wxT("Senden (daneben)"));

    EXPECT_NE(programsSend(makeCatalogueLoader(BUILT_PROGRAM)), wxT("(none)"));
}

// Under the C locale nothing is set up; under English and a language without any
// catalogue nothing is loaded, and the texts stay the program's own.
TEST(CatalogueChoice, LoadsNothingWhereNothingIsTranslated) {
    const Environment none[] = {
        {nullptr, nullptr, nullptr, nullptr},
        {nullptr, nullptr, nullptr, "C"},
        {nullptr, nullptr, nullptr, "C.UTF-8"},
        {"de", "POSIX", nullptr, "de_DE.UTF-8"},
    };
    for (const Environment& e : none) {
        SCOPED_TRACE(describe(e));
        const ScopedEnvironment environment(e);
        wxTranslations::Set(nullptr);
        setUpTranslations(BUILT_PROGRAM);
        EXPECT_EQ(wxTranslations::Get(), nullptr);
    }
    const Environment english[] = {
        {nullptr, nullptr, nullptr, "en_GB.UTF-8"},
        {nullptr, nullptr, nullptr, "en_US.UTF-8"},
        {nullptr, nullptr, nullptr, "xx_YY.UTF-8"},
    };
    for (const Environment& e : english) {
        SCOPED_TRACE(describe(e));
        const ScopedEnvironment environment(e);
        setUpTranslations(BUILT_PROGRAM);
        ASSERT_NE(wxTranslations::Get(), nullptr);
        EXPECT_FALSE(wxTranslations::Get()->IsLoaded(wxT("wxstd-3.2")));
        EXPECT_FALSE(wxTranslations::Get()->IsLoaded(wxT("tonarix")));
        EXPECT_EQ(wxGetStockLabel(wxID_APPLY), wxT("&Apply"));
    }
    wxTranslations::Set(nullptr);
    installTranslator({});
}

// The first dialog after start-up under German speaks German in the toolkit's own texts
// (a stock button, the progress dialog's times), with the program's word where both
// catalogues have one. (A message box's buttons are GTK's, in GTK's own catalogue.)
TEST(CatalogueChoice, TheToolkitsStockTextsAreGermanAtTheFirstDialog) {
    const ScopedEnvironment environment({nullptr, nullptr, nullptr, "de_DE.UTF-8"});
    setUpTranslations(BUILT_PROGRAM);
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("Tonarix"));
    auto* apply = new wxButton(frame, wxID_APPLY);
    auto* save = new wxButton(frame, wxID_SAVE);
    EXPECT_EQ(apply->GetLabel(), wxString::FromUTF8("Ü&bernehmen"));
    EXPECT_EQ(save->GetLabel(), wxT("&Sichern"));  // the program's, not the toolkit's "&Speichern"
    EXPECT_EQ(wxGetTranslation(wxT("Elapsed time:")), wxString::FromUTF8("Benötigte Zeit:"));
    frame->Destroy();
    wxTranslations::Set(nullptr);
    installTranslator({});
}
