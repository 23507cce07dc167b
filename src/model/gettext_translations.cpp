/*
 * Connects the core's message lookup to the C library's gettext. The order matters: first the
 * locale from the environment, then the check whether it asks for a translation, the search for a
 * catalogue folder, and last the binding of that folder and the installing of the two lookup
 * functions. If the check or the search fails, nothing is installed here.
 */
#include "model/gettext_translations.h"

#include <libintl.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "model/catalogue_places.h"
#include "model/message_text.h"

namespace tonarix {

namespace {

constexpr const char DOMAIN[] = "tonarix";

std::string programPath() {
    std::error_code ec;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : path.string();
}

// gettext binds a domain to one folder: the nearest that holds any catalogue of ours,
// so that a program run from its build folder speaks the catalogues built with it.
std::string nearestCatalogueFolder() {
    std::error_code ec;
    for (const std::string& folder : catalogueFolders(programPath())) {
        // A folder that is missing or cannot be read is passed over, and the search goes on with
        // the next.
        for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            if (std::filesystem::exists(it->path() / "LC_MESSAGES" / "tonarix.mo", ec)) return folder;
        ec.clear();
    }
    return {};
}

std::string catalogueText(const char* id) { return dgettext(DOMAIN, id); }

std::string cataloguePlural(const char* singular, const char* plural, unsigned long n) {
    return dngettext(DOMAIN, singular, plural, n);
}

}  // namespace

void setUpGettextTranslations() {
    std::setlocale(LC_ALL, "");
    // Must follow the LC_ALL call, which sets the number format from the environment as well.
    std::setlocale(LC_NUMERIC, "C");
    if (!environmentAsksForTranslation(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")))
        return;
    const std::string folder = nearestCatalogueFolder();
    if (folder.empty()) return;
    useGettextCatalogues(folder);
}

void useGettextCatalogues(const std::string& folder) {
    bindtextdomain(DOMAIN, folder.c_str());
    // Makes gettext return UTF-8 whatever character set the locale uses.
    bind_textdomain_codeset(DOMAIN, "UTF-8");
    installTranslator({catalogueText, cataloguePlural});
}

}  // namespace tonarix
