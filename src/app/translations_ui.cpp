#include "app/translations_ui.h"

#include <wx/intl.h>
#include <wx/translation.h>
#include <wx/uilocale.h>

#include <clocale>
#include <cstdlib>

#include "app/catalogue_places.h"

namespace tonarix {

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
}

}  // namespace tonarix
