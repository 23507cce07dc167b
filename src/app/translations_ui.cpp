#include "app/translations_ui.h"

#include <wx/intl.h>
#include <wx/stdpaths.h>
#include <wx/translation.h>
#include <wx/uilocale.h>
#include <wx/utils.h>

#include <clocale>
#include <cstdlib>
#include <utility>
#include <vector>

#include "model/catalogue_places.h"
#include "model/message_text.h"

namespace tonarix {

namespace {

std::string catalogueText(const char* id) { return wxGetTranslation(wxString::FromUTF8(id)).utf8_string(); }

std::string cataloguePlural(const char* singular, const char* plural, unsigned long n) {
    return wxGetTranslation(wxString::FromUTF8(singular), wxString::FromUTF8(plural), static_cast<unsigned>(n))
        .utf8_string();
}

// The folders the toolkit's own loader searches after the program's, in its order: the
// program's resources, the share/locale of the program's prefix, LC_PATH, and the
// toolkit's share/locale (/usr/share/locale, where wxstd-3.2.mo is on Debian).
std::vector<std::string> toolkitCatalogueFolders() {
    std::vector<std::string> folders = {wxStandardPaths::Get().GetResourcesDir().utf8_string(),
                                        (wxStandardPaths::Get().GetInstallPrefix() + wxT("/share/locale")).utf8_string()};
    if (const char* lcPath = std::getenv("LC_PATH")) folders.emplace_back(lcPath);
    const wxString toolkitPrefix = wxGetInstallPrefix();
    if (!toolkitPrefix.empty()) folders.push_back((toolkitPrefix + wxT("/share/locale")).utf8_string());
    return folders;
}

// The toolkit's own loader lists every language of every catalogue folder (the system's,
// with its two hundred languages, among them) for each catalogue, to pick the first of the
// user's languages among them: 23 M instructions at start-up. This one looks only for the
// user's languages, read once, in the same folders; the toolkit chooses among them as before.
class UsersLanguagesLoader : public wxTranslationsLoader {
public:
    // The languages as gettext reads the environment first (the one setUpTranslations()
    // chooses is among them), then as the toolkit does (its choice where the program
    // has no catalogue, for its own).
    UsersLanguagesLoader(std::vector<std::string> folders, std::vector<std::string> wanted)
        : folders_(std::move(folders)), preferred_(std::move(wanted)) {
        for (const wxString& language : wxUILocale::GetPreferredUILanguages())
            preferred_.push_back(language.utf8_string());
    }

    wxMsgCatalog* LoadCatalog(const wxString& domain, const wxString& lang) override {
        const std::string file = findCatalogueFile(folders_, lang.utf8_string(), domain.utf8_string());
        return file.empty() ? nullptr : wxMsgCatalog::CreateFromFile(wxString::FromUTF8(file), domain);
    }

    wxArrayString GetAvailableTranslations(const wxString& domain) const override {
        wxArrayString languages;
        for (const std::string& language : languagesWithCatalogue(preferred_, folders_, domain.utf8_string()))
            languages.push_back(wxString::FromUTF8(language));
        return languages;
    }

private:
    std::vector<std::string> folders_;
    std::vector<std::string> preferred_;
};

std::vector<std::string> wantedLanguages() {
    return messageLanguages(std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                            std::getenv("LANG"));
}

std::vector<std::string> searchFolders(const std::string& programPath) {
    return catalogueSearchFolders(catalogueFolders(programPath), toolkitCatalogueFolders());
}

// The first wanted language with a catalogue of the program's, as gettext takes it; with
// none, the first wanted, whose language then stays the program's English (and the
// toolkit speaks it where it can, as before). Empty when nothing is wanted.
std::string chosenLanguage(const std::vector<std::string>& wanted, const std::vector<std::string>& folders) {
    if (wanted.empty()) return {};
    const std::vector<std::string> found = languagesWithCatalogue(wanted, folders, "tonarix");
    return found.empty() ? wanted.front() : found.front();
}

}  // namespace

wxTranslationsLoader* makeCatalogueLoader(const std::string& programPath) {
    return new UsersLanguagesLoader(searchFolders(programPath), wantedLanguages());
}

std::string chosenCatalogueLanguage(const std::string& programPath) {
    return chosenLanguage(wantedLanguages(), searchFolders(programPath));
}

void setUpTranslations(const std::string& programPath) {
    // The user's conventions for the toolkit (and GTK's own dialogs)...
    wxUILocale::UseDefault();
    // ...but numbers keep their point: setting and curve files, the sheet and the
    // core's number formats must read and write the same in every language.
    std::setlocale(LC_NUMERIC, "C");
    // The environment read and the folders found once, for the choice and the loader.
    std::vector<std::string> wanted = wantedLanguages();
    std::vector<std::string> folders = searchFolders(programPath);
    const std::string language = chosenLanguage(wanted, folders);
    if (language.empty()) return;
    auto* translations = new wxTranslations;
    wxTranslations::Set(translations);  // owns it
    translations->SetLoader(new UsersLanguagesLoader(std::move(folders), std::move(wanted)));  // owns it
    // The toolkit would put the locale's language before LANGUAGE's; gettext, and so
    // tonarix-cli, takes LANGUAGE's first.
    translations->SetLanguage(wxString::FromUTF8(language));
    // The toolkit's first, then the program's: where both translate a text (German "Save"
    // is "Sichern" in ours, "Speichern" in the toolkit's), the program's wins, for its own
    // texts and the stock buttons alike.
    translations->AddStdCatalog();
    translations->AddCatalog(wxT("tonarix"));
    // The core's messages are translated by the same catalogue as the windows.
    installTranslator({catalogueText, cataloguePlural});
}

}  // namespace tonarix
