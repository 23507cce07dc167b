// The editor in the user's language: the locale from the environment and the
// catalogues of the program and of the toolkit.
#pragma once

#include <string>

namespace tonarix {

// Sets the locale from the environment (LANG, LC_ALL, LC_MESSAGES) and loads the
// program's catalogue "tonarix" from the folders catalogueFolders() names for
// `programPath`, and the toolkit's own catalogue (its stock buttons and dialogs).
// Under the C locale the texts stay the program's own English. Call once, after the
// toolkit has started and before the first window is made.
void setUpTranslations(const std::string& programPath);

}  // namespace tonarix
