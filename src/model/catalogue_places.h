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

// Whether messages are to be translated under these environment values (null when
// unset), read as the C library reads them: LC_ALL before LC_MESSAGES before LANG.
// The C and POSIX locales (also as C.UTF-8) keep the program's own English, as
// gettext does, even when LANGUAGE names a language.
bool environmentAsksForTranslation(const char* lcAll, const char* lcMessages, const char* lang);

// Whether the texts stay in the program's own English under these values: no translation
// asked for, or an English locale ("en", "en_GB.UTF-8"), which no catalogue changes.
bool environmentKeepsEnglish(const char* lcAll, const char* lcMessages, const char* lang);

}  // namespace tonarix
