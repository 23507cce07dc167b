// The user guide in docs/help, as a reader meets it: every page reachable from
// Index.htm, every link and picture found inside the guide's folder, nothing fetched from
// elsewhere and no scripts, and every message the guide quotes written word for word as
// the program shows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/library.h"
#include "app/shortcuts.h"
#include "app/unsaved_changes.h"
#include "midi/remembered_ports.h"

namespace fs = std::filesystem;
using namespace tonarix;

namespace {

// The guide is checked where it is written, in the source tree, and not in the folder the Help
// button opens.
const fs::path kHelp = fs::path(TONARIX_SOURCE_DIR) / "docs" / "help";
const fs::path kSources = fs::path(TONARIX_SOURCE_DIR) / "src";

std::string readFile(const fs::path& path) {
    // Binary mode keeps the bytes as they are, so offsets in the text match the file. A file that
    // cannot be opened gives an empty string and no error, so a caller that needs the file must
    // check for it separately.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string lower(std::string s) {
    // The character goes through unsigned char because tolower is undefined for negative values,
    // which the bytes of UTF-8 text can be where char is signed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// One start or end tag. The two offsets let a caller cut the raw tag out of the page again with
// substr(begin, end - begin), which the search for event handlers needs.
struct Tag {
    std::string name;  // lower case, "/name" for an end tag
    std::map<std::string, std::string> attributes;
    std::size_t begin = 0;  // offset of '<'
    std::size_t end = 0;    // offset after '>'
};

// The tags of a page, comments left out. Good enough for pages written by hand with
// quoted attribute values.
std::vector<Tag> tagsOf(const std::string& html) {
    std::vector<Tag> tags;
    // Only values in double quotes are seen. An attribute written with single quotes or without
    // any does not reach the map, so no check built on the map covers it.
    static const std::regex attribute(R"re(([a-zA-Z-]+)\s*=\s*"([^"]*)")re");
    std::size_t at = 0;
    while ((at = html.find('<', at)) != std::string::npos) {
        if (html.compare(at, 4, "<!--") == 0) {
            const std::size_t close = html.find("-->", at);
            // A comment that is never closed moves the position to the end of the page, where the
            // next search finds nothing and the loop ends.
            at = close == std::string::npos ? html.size() : close + 3;
            continue;
        }
        // The first '>' ends the tag, even inside a quoted value, so attribute values must write
        // it as an entity.
        const std::size_t close = html.find('>', at);
        if (close == std::string::npos) break;
        Tag tag;
        tag.begin = at;
        tag.end = close + 1;
        const std::string inner = html.substr(at + 1, close - at - 1);
        // The name stops at a space or a slash, so "br/" and "br /" both give "br".
        std::size_t n = 0;
        while (n < inner.size() && !std::isspace(static_cast<unsigned char>(inner[n])) && inner[n] != '/') ++n;
        // For an end tag the loop above stopped at once on the slash, so the count starts again
        // behind it: "/h2" gives n = 3 and keeps its slash in the name.
        if (!inner.empty() && inner[0] == '/') {
            n = 1;
            while (n < inner.size() && std::isalnum(static_cast<unsigned char>(inner[n]))) ++n;
        }
        tag.name = lower(inner.substr(0, n));
        // Attribute names are lowered, values keep their case because file names and ids depend on
        // it. If an attribute occurs twice, the later value replaces the earlier one.
        for (std::sregex_iterator it(inner.begin(), inner.end(), attribute), stop; it != stop; ++it)
            tag.attributes[lower((*it)[1])] = (*it)[2];
        tags.push_back(std::move(tag));
        at = close + 1;
    }
    return tags;
}

// A page read and taken apart once. The ids are the anchors that links may point to; a repeated id
// is kept once and not reported.
struct Page {
    std::string name;  // file name inside docs/help
    std::string html;
    std::vector<Tag> tags;
    std::set<std::string> ids;
};

std::vector<Page> loadPages() {
    std::vector<Page> pages;
    // Looks only at the folder itself, not below it, and throws if the folder does not exist. The
    // extension must be exactly ".htm", in lower case.
    for (const auto& entry : fs::directory_iterator(kHelp)) {
        if (entry.path().extension() != ".htm") continue;
        Page page;
        page.name = entry.path().filename().string();
        page.html = readFile(entry.path());
        page.tags = tagsOf(page.html);
        for (const Tag& tag : page.tags)
            if (auto id = tag.attributes.find("id"); id != tag.attributes.end()) page.ids.insert(id->second);
        pages.push_back(std::move(page));
    }
    // The order of a directory listing is unspecified; sorting makes failures appear in the same
    // order everywhere.
    std::sort(pages.begin(), pages.end(), [](const Page& a, const Page& b) { return a.name < b.name; });
    return pages;
}

// Returns a pointer into the given vector, valid as long as that vector is neither changed nor
// destroyed, or null when no page has exactly this name, case included.
const Page* findPage(const std::vector<Page>& pages, const std::string& name) {
    for (const Page& p : pages)
        if (p.name == name) return &p;
    return nullptr;
}

std::string decodeEntities(const std::string& text) {
    static const std::map<std::string, std::string> named = {
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", " "}, {"hellip", "…"}};
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            const std::size_t semi = text.find(';', i);
            // The limit keeps a lone '&' from pairing with a semicolon far behind it. The longest
            // name in the table, "&hellip;", has its semicolon 7 places after the '&' and fits.
            if (semi != std::string::npos && semi - i <= 8) {
                const std::string name = text.substr(i + 1, semi - i - 1);
                if (auto it = named.find(name); it != named.end()) {
                    out += it->second;
                    // The loop's own increment then steps past the semicolon. Decoded text is not
                    // looked at again, so "&amp;lt;" becomes "&lt;" and not "<". An entity that is
                    // not in the table stays as written.
                    i = semi;
                    continue;
                }
            }
        }
        out += text[i];
    }
    return out;
}

// Every string constant of a C++ source, with adjacent literals joined and escapes
// resolved, as the compiler would build it.
std::vector<std::string> stringConstants(const std::string& src) {
    std::vector<std::string> constants;
    std::string current;
    bool open = false;  // a constant is being built from adjacent literals
    std::size_t i = 0;
    // Returns the offset of the next character that is neither space nor comment, or the size of
    // the source. Because comments are skipped too, two literals with a comment between them still
    // join.
    const auto skipSpaceAndComments = [&](std::size_t j) {
        for (;;) {
            while (j < src.size() && std::isspace(static_cast<unsigned char>(src[j]))) ++j;
            if (src.compare(j, 2, "//") == 0) {
                // Stops on the line break itself, which the next pass skips as space.
                j = src.find('\n', j);
                if (j == std::string::npos) return src.size();
            } else if (src.compare(j, 2, "/*") == 0) {
                j = src.find("*/", j);
                if (j == std::string::npos) return src.size();
                j += 2;
            } else {
                return j;
            }
        }
    };
    const auto literalStart = [&](std::size_t j) -> std::size_t {  // offset of '"' or npos
        // The result is the offset of the quote, not of the prefix: for u8"ab" at j the match is
        // three characters long, giving j + 2. A match directly behind a letter, digit or
        // underscore does not count, as it would be the tail of a longer word.
        for (const char* prefix : {"u8\"", "L\"", "u\"", "U\"", "\""}) {
            const std::size_t n = std::strlen(prefix);
            if (src.compare(j, n, prefix) == 0 && (j == 0 || !(std::isalnum(static_cast<unsigned char>(src[j - 1])) || src[j - 1] == '_')))
                return j + n - 1;
        }
        return std::string::npos;
    };
    while (i < src.size()) {
        const std::size_t j = skipSpaceAndComments(i);
        if (j >= src.size()) break;
        const std::size_t quote = literalStart(j);
        if (quote == std::string::npos) {
            // Anything that is not a literal ends the constant being built: "a" "b" gives one
            // constant, while the comma in "a", "b" makes two. The flag decides and not the text,
            // so that an empty literal is recorded as well.
            if (open) constants.push_back(current);
            open = false;
            current.clear();
            // Skipped as a whole, since the quote in '"' would otherwise open a string and turn
            // the rest of the source inside out. A backslash takes the next character with it, so
            // '\'' ends at its last quote.
            if (src[j] == '\'') {  // a character literal
                std::size_t k = j + 1;
                while (k < src.size() && src[k] != '\'') k += src[k] == '\\' ? 2 : 1;
                i = k + 1;
            } else {
                i = j + 1;
            }
            continue;
        }
        std::size_t k = quote + 1;
        while (k < src.size() && src[k] != '"') {
            if (src[k] == '\\' && k + 1 < src.size()) {
                const char e = src[k + 1];
                switch (e) {
                    case 'n': current += '\n'; break;
                    case 't': current += '\t'; break;
                    case 'r': current += '\r'; break;
                    case '0': current += '\0'; break;
                    default: current += e; break;  // \" \\ \' \?
                }
                k += 2;
            } else {
                current += src[k++];
            }
        }
        open = true;
        // The text is not stored yet, because the next token may be another literal that continues
        // it.
        i = k + 1;
    }
    // Stores a constant that no other token followed before the source ended.
    if (open) constants.push_back(current);
    return constants;
}

// Collects the constants of each .cpp and .h file at any depth below src. Duplicates stay, which
// does no harm to a search for a match.
std::vector<std::string> programStrings() {
    std::vector<std::string> all;
    for (const auto& entry : fs::recursive_directory_iterator(kSources)) {
        const auto ext = entry.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        for (std::string& s : stringConstants(readFile(entry.path()))) all.push_back(std::move(s));
    }
    return all;
}

// The literal parts of a quoted message: the text between <var> parts and line breaks.
std::vector<std::string> messageFragments(const std::string& inner) {
    std::vector<std::string> fragments;
    static const std::regex cut(R"re(<var>[^<]*</var>|<br\s*/?>)re");
    // The -1 asks for the text between the matches instead of the matches. "Bank <var>4</var> is
    // full.<br>Try again." gives "Bank ", " is full." and "Try again.". The iterator refers to
    // inner and to the expression, so both must outlive the loop.
    std::sregex_token_iterator it(inner.begin(), inner.end(), cut, -1), stop;
    for (; it != stop; ++it) {
        std::string text = decodeEntities(*it);
        if (text.find('<') != std::string::npos) {
            // Leftover markup is passed on as a fragment meant to match no program text, so the
            // caller's lookup fails and prints what was found.
            fragments.push_back("\x01unexpected markup: " + text);
            continue;
        }
        // Two cuts in a row leave an empty piece, which would be found in any string and so prove
        // nothing.
        if (!text.empty()) fragments.push_back(text);
    }
    return fragments;
}

// Loads the pages once for the whole suite, before its first test, and shares them read-only, so
// no test can disturb another. pages() dereferences the pointer and may therefore be called only
// from inside a test, between the two suite functions.
class HelpPages : public ::testing::Test {
protected:
    static void SetUpTestSuite() { pages_ = new std::vector<Page>(loadPages()); }
    static void TearDownTestSuite() {
        delete pages_;
        pages_ = nullptr;
    }
    static const std::vector<Page>& pages() { return *pages_; }

private:
    static std::vector<Page>* pages_;
};
std::vector<Page>* HelpPages::pages_ = nullptr;

TEST_F(HelpPages, TheGuideHasItsStartPageAndAStyleSheet) {
    ASSERT_TRUE(findPage(pages(), "Index.htm")) << "the Help button opens Korvo/helpfiles/Index.htm";
    EXPECT_TRUE(fs::is_regular_file(kHelp / "help.css"));
    for (const Page& page : pages()) {
        EXPECT_NE(page.html.find("<title>"), std::string::npos) << page.name << " has no title";
        EXPECT_NE(page.html.find("<meta charset=\"utf-8\">"), std::string::npos) << page.name;
    }
}

TEST_F(HelpPages, EveryLinkAndPictureResolvesInsideTheGuide) {
    for (const Page& page : pages()) {
        for (const Tag& tag : page.tags) {
            for (const char* attr : {"href", "src"}) {
                const auto it = tag.attributes.find(attr);
                if (it == tag.attributes.end()) continue;
                const std::string target = it->second;
                const std::string where = page.name + ": " + attr + "=\"" + target + "\"";
                // An ASSERT leaves the whole test, so links after this one go unchecked until it
                // is mended; the EXPECT lines below carry on to the next link.
                ASSERT_FALSE(target.empty()) << where;
                EXPECT_EQ(target.find("://"), std::string::npos) << where << " reaches outside the guide";
                // Searching backwards from position 0 can match only at the very start, so this
                // catches "//host/file", which has no "://", but not a double slash further on.
                EXPECT_NE(target.rfind("//", 0), 0u) << where << " reaches outside the guide";
                EXPECT_EQ(lower(target).rfind("javascript:", 0), std::string::npos) << where;
                const std::size_t hash = target.find('#');
                // Without a '#' the position is npos and the whole target is the file. "#menu"
                // leaves the file empty, which stands for the page itself.
                const std::string file = target.substr(0, hash);
                const std::string anchor = hash == std::string::npos ? "" : target.substr(hash + 1);
                // Normalising first folds the inner steps: "images/../a.htm" becomes "a.htm",
                // while "images/../../a.htm" becomes "../a.htm" and is caught by its first part.
                const fs::path resolved = (fs::path(page.name).parent_path() / (file.empty() ? page.name : file)).lexically_normal();
                EXPECT_FALSE(resolved.empty() || *resolved.begin() == "..") << where << " leaves the guide's folder";
                EXPECT_TRUE(fs::is_regular_file(kHelp / resolved)) << where << " names a missing file";
                if (!anchor.empty()) {
                    // Pages are known by their bare file name, so an anchor can be checked only in
                    // a page that lies directly in the guide's folder.
                    const Page* target_page = findPage(pages(), resolved.string());
                    ASSERT_TRUE(target_page) << where << ": an anchor in a file that is not a page";
                    EXPECT_TRUE(target_page->ids.count(anchor)) << where << ": no id \"" << anchor << "\" there";
                }
            }
            if (tag.name == "img") {
                const auto alt = tag.attributes.find("alt");
                EXPECT_TRUE(alt != tag.attributes.end() && !alt->second.empty())
                    << page.name << ": a picture without alt text";
            }
        }
    }
}

TEST_F(HelpPages, NoScriptsNoRemoteResources) {
    // Matches onclick= and its like inside a tag, whatever the quotes. That is why the raw tag is
    // searched and not the attribute map, which holds double-quoted values only. Prose outside the
    // tags is left alone.
    static const std::regex handler(R"re(\son[a-z]+\s*=)re", std::regex::icase);
    for (const Page& page : pages()) {
        const std::string text = lower(page.html);
        EXPECT_EQ(text.find("<script"), std::string::npos) << page.name;
        EXPECT_EQ(text.find("<iframe"), std::string::npos) << page.name;
        EXPECT_EQ(text.find("<object"), std::string::npos) << page.name;
        for (const Tag& tag : page.tags) {
            const std::string raw = page.html.substr(tag.begin, tag.end - tag.begin);
            EXPECT_FALSE(std::regex_search(raw, handler)) << page.name << ": " << raw;
        }
    }
    const std::string css = lower(readFile(kHelp / "help.css"));
    // Refuses even a picture from the guide's own folder, because the link test above looks at
    // pages and not at the style sheet.
    EXPECT_EQ(css.find("url("), std::string::npos) << "the style sheet loads nothing";
    EXPECT_EQ(css.find("@import"), std::string::npos);
}

TEST_F(HelpPages, EveryPageIsReachableFromTheStartPageAndEveryPictureIsUsed) {
    std::set<std::string> reached = {"Index.htm"};
    // Pages found but not yet read. They are taken from the back, and the order does not matter
    // because only the final set is compared.
    std::vector<std::string> queue = {"Index.htm"};
    std::set<std::string> pictures;
    while (!queue.empty()) {
        const Page* page = findPage(pages(), queue.back());
        queue.pop_back();
        ASSERT_TRUE(page);
        for (const Tag& tag : page->tags) {
            // An img without a src makes at() throw, which fails the test. Normalising turns
            // "./images/a.png" into "images/a.png", the form the folder listing below is compared
            // with.
            if (tag.name == "img") pictures.insert(fs::path(tag.attributes.at("src")).lexically_normal().string());
            if (tag.name != "a" || !tag.attributes.count("href")) continue;
            const std::string file = tag.attributes.at("href").substr(0, tag.attributes.at("href").find('#'));
            if (file.empty() || fs::path(file).extension() != ".htm") continue;
            // insert reports true only for a name not seen before, so pages that link to each
            // other do not keep the loop running. The name is used as written: a link to another
            // page has to be its bare file name, or findPage returns null and the test stops.
            if (reached.insert(file).second) queue.push_back(file);
        }
    }
    for (const Page& page : pages()) EXPECT_TRUE(reached.count(page.name)) << page.name << " cannot be reached";
    // Only pictures on pages reached from the start page were collected, so one shown by an
    // unreachable page alone is reported too.
    for (const auto& entry : fs::directory_iterator(kHelp / "images")) {
        const std::string name = "images/" + entry.path().filename().string();
        EXPECT_TRUE(pictures.count(name)) << name << " is not used by any page";
    }
}

TEST_F(HelpPages, ElementsAreClosedInOrder) {
    // Elements without an end tag, such as br, img and meta, must stay out of this list, or they
    // would remain open forever. HTML lets p, li and td go unclosed, but here they have to be
    // closed.
    static const std::set<std::string> checked = {"html", "head", "body", "div", "nav", "table", "tr", "td",
                                                  "th", "ul", "ol", "li", "p", "figure", "figcaption", "code",
                                                  "var", "a", "h1", "h2", "h3", "footer", "span", "q", "kbd"};
    for (const Page& page : pages()) {
        std::vector<std::string> open;
        for (const Tag& tag : page.tags) {
            const bool end = !tag.name.empty() && tag.name[0] == '/';
            const std::string name = end ? tag.name.substr(1) : tag.name;
            if (!checked.count(name)) continue;
            if (!end) {
                open.push_back(name);
                continue;
            }
            ASSERT_FALSE(open.empty()) << page.name << ": </" << name << "> without a start";
            // The innermost open element must be the one that ends: in "<p><a></p>" the last one
            // open is "a", so "/p" fails. The test stops there, since one wrong end would make the
            // following ones look wrong as well.
            ASSERT_EQ(open.back(), name) << page.name << ": </" << name << "> closes <" << open.back()
                                         << "> near offset " << tag.begin;
            open.pop_back();
        }
        // The inner condition is needed because the message is built from back(), which must not
        // be called on an empty vector.
        EXPECT_TRUE(open.empty()) << page.name << ": <" << (open.empty() ? "" : open.back()) << "> is never closed";
    }
}

// The guide quotes messages in <code class="msg">; a reworded message in the program
// makes the guide wrong, so each quoted piece must be one of the program's own texts.
TEST_F(HelpPages, QuotedMessagesAreTheProgramsOwnTexts) {
    const std::vector<std::string> strings = programStrings();
    // Shows a failed scan of the sources as such, before each quoted message is reported as
    // unknown.
    ASSERT_GT(strings.size(), 100u);
    // A fragment has to lie within a single constant, though it may be just a part of it. Where
    // the program joins two constants while running, the quote needs a <var> or a line break at
    // the joint.
    const auto known = [&](const std::string& fragment) {
        return std::any_of(strings.begin(), strings.end(),
                           [&](const std::string& s) { return s.find(fragment) != std::string::npos; });
    };
    // [\s\S] also matches line breaks, which a dot does not, and the lazy repeat stops at the
    // first end tag. A line break in the page's source stays in the fragment, so a quote may be
    // wrapped only where the program's text breaks too.
    static const std::regex quoted(R"re(<code class="msg">([\s\S]*?)</code>)re");
    int checkedMessages = 0;
    for (const Page& page : pages()) {
        for (std::sregex_iterator it(page.html.begin(), page.html.end(), quoted), stop; it != stop; ++it) {
            ++checkedMessages;
            const std::string inner = (*it)[1];
            for (const std::string& fragment : messageFragments(inner))
                EXPECT_TRUE(known(fragment)) << page.name << ": \"" << fragment << "\" is not a text of the program";
        }
    }
    // If the class were renamed in the pages, the loop would find nothing and pass; this makes
    // that a failure.
    EXPECT_GT(checkedMessages, 0);
}

// The guide's claims about the program, compared with the program's own tables: a changed
// menu, question or file place makes the guide wrong, and this test fails.

// A part of a page: from the element with the id to the next heading of the same rank or
// the end of its table.
std::string sectionOf(const std::string& html, const std::string& id, const std::string& end) {
    // The match begins inside the element's own tag, behind its "<h2", so a search for the next
    // "<h2" does not stop at the section's own heading. A missing id gives an empty string; a
    // missing end gives the rest of the page.
    const std::size_t start = html.find("id=\"" + id + "\"");
    if (start == std::string::npos) return {};
    const std::size_t stop = html.find(end, start + 1);
    return html.substr(start, stop == std::string::npos ? std::string::npos : stop - start);
}

// The interface names a text shows (<span class="ui">…</span>), decoded, in order.
std::vector<std::string> uiNames(const std::string& html) {
    // Needs the span exactly in this form and with plain text inside; a name with further markup
    // in it is not collected.
    static const std::regex ui(R"re(<span class="ui">([^<]*)</span>)re");
    std::vector<std::string> names;
    for (std::sregex_iterator it(html.begin(), html.end(), ui), stop; it != stop; ++it)
        names.push_back(decodeEntities((*it)[1]));
    return names;
}

// A menu label as the user reads it: no mnemonic, no padding.
std::string shownLabel(std::string label) {
    // For example, "&Rename  " becomes "Rename". Each '&' goes, wherever it stands in the label.
    label.erase(std::remove(label.begin(), label.end(), '&'), label.end());
    while (!label.empty() && label.back() == ' ') label.pop_back();
    return label;
}

// The labels in the menu's own order, separators left out, so that the guide's lists can be
// compared with them directly.
std::vector<std::string> menuLabels(LibraryKind kind) {
    std::vector<std::string> labels;
    for (const LibraryMenuEntry& entry : libraryMenuEntries(kind))
        if (entry.id != LIBRARY_MENU_SEPARATOR) labels.push_back(shownLabel(entry.label));
    return labels;
}

TEST_F(HelpPages, TheLibraryPagesMenuTableIsTheProgramsMenu) {
    const Page* library = findPage(pages(), "library.htm");
    ASSERT_TRUE(library);
    const std::string table = sectionOf(library->html, "menu", "</table>");
    ASSERT_FALSE(table.empty()) << "library.htm has no table id=\"menu\"";
    // Each row: the entry, then what it does; "(setting files only)" for the entries the
    // firmware list's menu leaves out.
    static const std::regex row(R"re(<tr><td><span class="ui">([^<]*)</span></td><td>([\s\S]*?)</td></tr>)re");
    std::vector<std::string> rows;
    std::set<std::string> settingsOnly;
    // The expression allows no space between the tags of a row. A row laid out differently is not
    // collected and then shows up as missing in the comparison.
    for (std::sregex_iterator it(table.begin(), table.end(), row), stop; it != stop; ++it) {
        rows.push_back(decodeEntities((*it)[1]));
        // The remark counts only at the very start of the second cell.
        if (std::string((*it)[2]).rfind("(setting files only)", 0) == 0) settingsOnly.insert(rows.back());
    }
    // Comparing the vectors checks names, number and order at once.
    EXPECT_EQ(rows, menuLabels(LibraryKind::Setting));
    std::vector<std::string> firmwareRows;
    for (const std::string& r : rows)
        if (!settingsOnly.count(r)) firmwareRows.push_back(r);
    EXPECT_EQ(firmwareRows, menuLabels(LibraryKind::Firmware)) << "the entries marked (setting files only)";
}

TEST_F(HelpPages, TheWindowPageNamesTheWholeLibraryMenu) {
    const Page* window = findPage(pages(), "window.htm");
    ASSERT_TRUE(window);
    const std::vector<std::string> named = uiNames(sectionOf(window->html, "update", "<h2"));
    const std::vector<std::string> labels = menuLabels(LibraryKind::Setting);
    std::vector<std::string> inOrder;
    // Other interface names in the section are passed over. A menu entry named twice is kept twice
    // and breaks the comparison, so the section may name each one only once.
    for (const std::string& n : named)
        if (std::find(labels.begin(), labels.end(), n) != labels.end()) inOrder.push_back(n);
    EXPECT_EQ(inOrder, labels) << "window.htm's Update box names the menu's entries in the menu's order";
}

TEST_F(HelpPages, TheClosingQuestionAndItsAnswersAreTheProgramsOwn) {
    const Page* window = findPage(pages(), "window.htm");
    ASSERT_TRUE(window);
    const std::string closing = sectionOf(window->html, "closing", "<h2");
    ASSERT_FALSE(closing.empty());
    static const std::regex quoted(R"re(<code class="msg">([\s\S]*?)</code>)re");
    // The match refers to the text of closing and does not copy it, so that string has to stay
    // alive and unchanged while m is read.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(closing, m, quoted)) << "the closing section quotes no question";
    // Only the var tags are removed and their content stays, unlike in messageFragments, because
    // the full question is compared. The guide must therefore use "bank4" as its example name.
    const std::string asked = decodeEntities(std::regex_replace(std::string(m[1]), std::regex("</?var>"), ""));
    EXPECT_EQ(asked, unsavedChangesQuestion("bank4", LosingChanges::Close));
    const std::vector<std::string> named = uiNames(closing);
    // The answers pass through shownLabel as the menu entries do, so the guide names them as the
    // user reads them.
    for (const char* answer : {SAVE_ANSWER, DONT_SAVE_ANSWER, CANCEL_ANSWER})
        EXPECT_NE(std::find(named.begin(), named.end(), shownLabel(answer)), named.end())
            << "the closing section does not name the answer " << shownLabel(answer);
}

TEST_F(HelpPages, TheRememberedPortsAreNamedWhereTheProgramKeepsThem) {
    // Built from the program's constants, so renaming the folder or the file there makes this test
    // ask for the new path in the guide.
    const std::string file = std::string("~/.config/") + REMEMBERED_PORTS_FOLDER + "/" + REMEMBERED_PORTS_FILE_NAME;
    for (const char* name : {"device.htm"}) {
        const Page* page = findPage(pages(), name);
        ASSERT_TRUE(page);
        EXPECT_NE(page->html.find("<code>" + file + "</code>"), std::string::npos) << name << " does not name " << file;
    }
    // No page says the opposite any more.
    for (const Page& page : pages()) {
        EXPECT_EQ(page.html.find("not remembered"), std::string::npos) << page.name;
        EXPECT_EQ(page.html.find("does not ask before it closes"), std::string::npos) << page.name;
    }
}

// The window page names each shortcut of the main window, and no other key combination.
TEST_F(HelpPages, TheWindowPageDescribesTheWindowsShortcuts) {
    const Page* window = findPage(pages(), "window.htm");
    ASSERT_TRUE(window);
    // Keys joined by a plus sign without spaces count as one combination:
    // "<kbd>Ctrl</kbd>+<kbd>S</kbd>" becomes "Ctrl+S" once the tags are gone. With spaces around
    // the plus it would be read as two single keys.
    static const std::regex combination(R"re(<kbd>[^<]*</kbd>(\+<kbd>[^<]*</kbd>)*)re");
    std::set<std::string> described;
    for (std::sregex_iterator it(window->html.begin(), window->html.end(), combination), stop; it != stop; ++it)
        described.insert(std::regex_replace(std::string((*it)[0]), std::regex("</?kbd>"), ""));
    std::set<std::string> table;
    for (const Shortcut& shortcut : mainWindowShortcuts()) table.insert(shortcut.keys);
    // Sets ignore order and repeated mentions, but equality works in both directions: a shortcut
    // the page leaves out fails, and so does a key it names that the program's table lacks.
    EXPECT_EQ(described, table);
}

}  // namespace
