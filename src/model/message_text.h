// The core writes its messages in English, and English is also each message's id in
// the catalogues. A program translates them at its edge by installing its catalogue's
// lookup here: the editor wx's translations, tonarix-cli the C library's gettext. With
// nothing installed (the tests, the fuzz targets) every text stays English.
//
// A message that carries values is one pattern with named placeholders, never a
// sentence glued from pieces, so that a translator sees the whole sentence and may put
// the values in the order the language wants:
//
//     fill(tx("Cannot write {file}: {reason}"), {{"file", shown}, {"reason", why}})
//     fill(txn("{count} file was sent.", "{count} files were sent.", n), {{"count", text(n)}})
//
// tx and txn are the keywords tools/extract-messages.sh gives xgettext; N_ (in
// model/translatable.h) marks a text kept in a table, translated with tx where shown.
#pragma once

#include <initializer_list>
#include <string>

namespace tonarix {

struct Translator {
    std::string (*singular)(const char* id) = nullptr;
    // The catalogue's form for the count n; n picks the plural rule of the language.
    std::string (*plural)(const char* singular, const char* plural, unsigned long n) = nullptr;
};

// Installed once at start, before any thread that may translate is started.
void installTranslator(Translator translator);

// The translation of a message id, or the id itself when no catalogue has it.
std::string tx(const char* id);
inline std::string tx(const std::string& id) { return tx(id.c_str()); }
// The form for n: English picks singular for 1 and plural otherwise.
std::string txn(const char* singular, const char* plural, unsigned long n);

struct TextArg {
    const char* name;
    std::string value;
};

// Puts each argument's value where its {name} stands. "{{" writes "{". A placeholder
// without an argument is left as written, so that a faulty translation shows its fault
// instead of losing text; values are put in as they are (a value's own braces stay).
std::string fill(const std::string& pattern, std::initializer_list<TextArg> args);

}  // namespace tonarix
