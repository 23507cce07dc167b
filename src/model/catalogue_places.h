// Where the editor and tonarix-cli look for the catalogues of their translations, and whether the
// user's environment asks for one at all.
#pragma once

#include <string>
#include <vector>

namespace tonarix {

// The catalogue folders (each holding <language>/LC_MESSAGES/tonarix.mo), nearest first:
// "locale" beside the program, where the build compiles them, so that a program run
// from its build folder speaks the catalogues built with it; then the installed tree's
// share/locale, found relative to the program so that any install prefix (and the
// packages' /usr) works. Empty without a program path.
std::vector<std::string> catalogueFolders(const std::string& programPath);

// The folders to search for catalogues, nearest first: `own` (catalogueFolders()), then
// those the toolkit searches for its own catalogue (its share/locale, where it looks for
// wxstd), each once, in the order given.
std::vector<std::string> catalogueSearchFolders(const std::vector<std::string>& own,
                                                const std::vector<std::string>& toolkits);

// The languages worth looking for, in the order the user prefers them (`preferred`, as the
// toolkit reads the environment): each as named, a "-" read as "_" ("de-AT" is "de_AT"),
// then its base language ("de" of "de_AT", "sr" of "sr_RS@latin"), each once. A name
// that could leave a catalogue folder ("..", "/") is left out.
std::vector<std::string> languagesToLookFor(const std::vector<std::string>& preferred);

// The files that may hold `domain`'s catalogue in `language`, in the order the toolkit
// searches them: in each folder <language>/LC_MESSAGES/<domain>.mo, then
// <language>/<domain>.mo.
std::vector<std::string> catalogueFileCandidates(const std::vector<std::string>& folders,
                                                 const std::string& language, const std::string& domain);

// The first of catalogueFileCandidates() that is a file, or empty.
std::string findCatalogueFile(const std::vector<std::string>& folders, const std::string& language,
                              const std::string& domain);

// Of languagesToLookFor(preferred), those with a catalogue of `domain` in one of the
// folders, in that order: the toolkit chooses among them as it would among every language
// of every folder, since it takes the first of the user's languages it finds.
std::vector<std::string> languagesWithCatalogue(const std::vector<std::string>& preferred,
                                                const std::vector<std::string>& folders,
                                                const std::string& domain);

// Whether messages are to be translated under these environment values (null when
// unset), read as the C library reads them: LC_ALL before LC_MESSAGES before LANG.
// The C and POSIX locales (also as C.UTF-8) keep the program's own English, as
// gettext does, even when LANGUAGE names a language.
bool environmentAsksForTranslation(const char* lcAll, const char* lcMessages, const char* lang);

// The languages to look for a catalogue in, first to last, as the C library's gettext
// reads these environment values (null when unset): none under the C and POSIX locales;
// else the entries of LANGUAGE, a list separated by ':', when it names any, and only
// them; else the messages locale's language ("de_AT" of "de_AT.UTF-8@euro"). Both
// programs choose by it, so that the editor speaks the language tonarix-cli speaks.
std::vector<std::string> messageLanguages(const char* language, const char* lcAll, const char* lcMessages,
                                          const char* lang);

// Whether the texts stay in the program's own English under these values: no translation
// asked for, or an English locale ("en", "en_GB.UTF-8"), which no catalogue changes.
bool environmentKeepsEnglish(const char* lcAll, const char* lcMessages, const char* lang);

}  // namespace tonarix
