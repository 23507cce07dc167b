// tonarix-cli speaks the user's language through the C library's gettext, from the
// same catalogues as the editor.
#pragma once

namespace tonarix {

// Sets the locale from the environment (numbers keep their point: files and the
// formats a script reads must not change with the language) and installs the
// catalogue's lookup for the core's and the command line's texts.
void setUpCliTranslations();

}  // namespace tonarix
