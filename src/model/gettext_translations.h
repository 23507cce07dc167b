// The C library's gettext as the translator of the core's texts: tonarix-cli speaks the
// user's language through it, and so does the editor before its toolkit starts (its
// --help and usage errors), from the same catalogues as the windows.
#pragma once

#include <string>

namespace tonarix {

// Sets the locale from the environment (numbers keep their point: files and the
// formats a script reads must not change with the language) and installs the
// catalogue's lookup for the core's texts.
void setUpGettextTranslations();

// Speaks the language the locale names from the catalogues in folder (folder/LANG/
// LC_MESSAGES/tonarix.mo); for setUpGettextTranslations and the tests, which run from
// elsewhere than the program.
void useGettextCatalogues(const std::string& folder);

}  // namespace tonarix
