#include "app/translations_ui.h"

#include <wx/intl.h>
#include <wx/translation.h>
#include <wx/uilocale.h>

#include <clocale>
#include <cstdlib>

#include "model/catalogue_places.h"
#include "model/message_text.h"

namespace tonarix {

namespace {

std::string catalogueText(const char* id) { return wxGetTranslation(wxString::FromUTF8(id)).utf8_string(); }

std::string cataloguePlural(const char* singular, const char* plural, unsigned long n) {
    return wxGetTranslation(wxString::FromUTF8(singular), wxString::FromUTF8(plural), static_cast<unsigned>(n))
        .utf8_string();
}

}  // namespace

void setUpTranslations(const std::string& programPath) {
    // The user's conventions for the toolkit (and GTK's own dialogs)...
    wxUILocale::UseDefault();
    // ...but numbers keep their point: setting and curve files, the sheet and the
    // core's number formats must read and write the same in every language.
    std::setlocale(LC_NUMERIC, "C");
    if (!environmentAsksForTranslation(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")))
        return;
    for (const std::string& folder : catalogueFolders(programPath))
        wxFileTranslationsLoader::AddCatalogLookupPathPrefix(wxString::FromUTF8(folder));
    auto* translations = new wxTranslations;
    wxTranslations::Set(translations);  // owns it
    translations->AddStdCatalog();
    translations->AddCatalog(wxT("tonarix"));
    // The core's messages are translated by the same catalogue as the windows.
    installTranslator({catalogueText, cataloguePlural});
}

}  // namespace tonarix
