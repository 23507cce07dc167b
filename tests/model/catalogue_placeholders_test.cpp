// A translation keeps the named placeholders of its message: one lost or misspelt
// ("{datei}" for "{file}") would show the user a brace instead of the file, the port or
// the count. msgfmt -c checks printf formats only; this checks the core's {names}.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

// One message of a .po file. The position in translations is the plural form, as in msgstr[0] and
// msgstr[1]; plural stays empty for a message without plural forms.
struct Entry {
    std::string id, plural;
    std::vector<std::string> translations;
    bool fuzzy = false;
};

// Takes what lies between the first and the last quote, so a keyword before it is skipped. Of the
// escapes, \n and \t become their control characters; any other gives the character after the
// backslash, as \" gives a quote.
std::string unquoted(const std::string& line) {
    const std::size_t first = line.find('"'), last = line.rfind('"');
    std::string out;
    for (std::size_t i = first + 1; i < last; ++i) {
        if (line[i] == '\\' && i + 1 < last) {
            const char e = line[++i];
            out += e == 'n' ? '\n' : e == 't' ? '\t' : e;
        } else {
            out += line[i];
        }
    }
    return out;
}

std::vector<Entry> catalogue(const std::string& path) {
    std::ifstream in(path);
    std::vector<Entry> entries;
    Entry e;
    // Points at the string inside e that a continuation line extends. finish() clears it together
    // with e, so a stray quoted line after a blank one is ignored.
    std::string* field = nullptr;
    const auto finish = [&] {
        // The catalogue's header has an empty msgid and is dropped here, as are blocks of comments
        // alone.
        if (!e.id.empty()) entries.push_back(e);
        e = Entry{};
        field = nullptr;
    };
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) {
            finish();
        } else if (line.rfind("#,", 0) == 0) {
            e.fuzzy = line.find("fuzzy") != std::string::npos;
        } else if (line.rfind("msgid_plural ", 0) == 0) {
            e.plural = unquoted(line);
            field = &e.plural;
        } else if (line.rfind("msgid ", 0) == 0) {
            e.id = unquoted(line);
            field = &e.id;
        } else if (line.rfind("msgstr", 0) == 0) {
            e.translations.push_back(unquoted(line));
            // Taken anew after each push_back, which may move the strings of the vector and leave
            // an older pointer dangling.
            field = &e.translations.back();
        } else if (line[0] == '"' && field) {
            *field += unquoted(line);
        }
    }
    // The last entry need not be followed by a blank line, so it is closed here.
    finish();
    return entries;
}

// Only letters between braces count: "{file}" is a name, "{0}" and "{}" are not. As a set, the
// result ignores order and repetition, which a translation may change freely.
std::set<std::string> placeholders(const std::string& text) {
    static const std::regex name(R"(\{[A-Za-z]+\})");
    std::set<std::string> out;
    for (std::sregex_iterator it(text.begin(), text.end(), name), end; it != end; ++it) out.insert(it->str());
    return out;
}

std::string listed(const std::set<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : " ") + n;
    return out;
}

class CataloguePlaceholders : public ::testing::TestWithParam<const char*> {};

TEST_P(CataloguePlaceholders, EveryTranslationKeepsTheNamesOfItsMessage) {
    const std::vector<Entry> entries = catalogue(std::string(TONARIX_SOURCE_DIR) + "/po/" + GetParam() + ".po");
    // A file that cannot be opened yields no entries, and the loop below would then pass without
    // having checked anything.
    ASSERT_GT(entries.size(), 100u);
    int withNames = 0;
    for (const Entry& e : entries) {
        const std::set<std::string> singular = placeholders(e.id);
        std::set<std::string> all = singular;
        // For "one file" with the plural "{count} files", singular is empty and all holds {count}.
        // Form 0 may then match either set, later forms only the full one.
        for (const std::string& n : placeholders(e.plural)) all.insert(n);
        if (all.empty() || e.fuzzy) continue;
        ++withNames;
        for (std::size_t form = 0; form < e.translations.size(); ++form) {
            const std::string& t = e.translations[form];
            if (t.empty()) continue;  // untranslated: the English id is shown, whole
            const std::set<std::string> got = placeholders(t);
            // The form for one may leave out the count that English also leaves out.
            const bool fits = got == all || (form == 0 && !e.plural.empty() && got == singular);
            EXPECT_TRUE(fits) << GetParam() << ".po: \"" << e.id << "\" form " << form << " has \"" << listed(got)
                              << "\" where the message has \"" << listed(all) << "\"";
        }
    }
    EXPECT_GT(withNames, 100) << "the core's patterns should be in the catalogue";
}

// The language code becomes the end of the test's name, so a failure shows which catalogue it
// concerns.
INSTANTIATE_TEST_SUITE_P(Languages, CataloguePlaceholders, ::testing::Values("de", "fr"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
