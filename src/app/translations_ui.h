// The editor in the user's language: the locale from the environment and the
// catalogues of the program and of the toolkit.
#pragma once

#include <string>

class wxTranslationsLoader;

namespace tonarix {

// Sets the locale from the environment (LANG, LC_ALL, LC_MESSAGES) and loads the
// program's catalogue "tonarix" from the folders catalogueFolders() names for
// `programPath`, and the toolkit's own catalogue (its stock buttons and dialogs).
// Under the C locale the texts stay the program's own English. Call once, after the
// toolkit has started and before the first window is made.
void setUpTranslations(const std::string& programPath);

// The language setUpTranslations() sets, from the environment as gettext reads it
// (messageLanguages()): the first of the user's languages with a catalogue of the
// program's, else the first of them; empty under the C locale.
std::string chosenCatalogueLanguage(const std::string& programPath);

// The loader setUpTranslations() gives the toolkit: it looks for the catalogues of the
// user's languages only (as the toolkit reads them from the environment, at this call),
// in catalogueFolders() of `programPath` and then where the toolkit keeps its own. The
// toolkit's choice among them is the same as among every language of every folder.
// The caller owns it (wxTranslations::SetLoader takes it).
wxTranslationsLoader* makeCatalogueLoader(const std::string& programPath);

}  // namespace tonarix
