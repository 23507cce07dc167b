// Marks a text for the translation template (po/tonarix.pot) without translating it:
// texts kept in constants and tables are translated where they are shown (tr() and
// wxGetTranslation in the windows), so the core holds them in English, as message ids.
#pragma once

#ifndef N_
#define N_(text) text
#endif
