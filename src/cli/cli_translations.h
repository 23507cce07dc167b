// tonarix-cli speaks the user's language through the C library's gettext, from the
// same catalogues as the editor.
#pragma once

#include <string>

namespace tonarix {

// Sets the locale from the environment (numbers keep their point: files and the
// formats a script reads must not change with the language) and installs the
// catalogue's lookup for the core's and the command line's texts.
void setUpCliTranslations();

// Speaks the language the locale names from the catalogues in folder (folder/LANG/
// LC_MESSAGES/tonarix.mo); for setUpCliTranslations and the tests, which run from
// elsewhere than the program.
void useCliCatalogues(const std::string& folder);

}  // namespace tonarix
