/*
 * Reads and writes small key=value settings files and keeps the names of the chosen MIDI ports in
 * one of them. Loading builds the path from the environment, reads the file up to a size limit,
 * checks that it is text and parses it into a map, from which the two names are taken. Saving
 * first reads the same file again, replaces just those two entries and writes the whole map back,
 * so other top-level keys survive but comments and groups do not. No state is held between calls;
 * escaping and unescaping must stay inverses, or names change on their way through the file.
 */
#include "midi/remembered_ports.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <sys/stat.h>

#include "model/message_text.h"
#include "model/quoted_text.h"
#include "model/regular_file.h"
#include "model/translatable.h"

namespace tonarix {

namespace {

// Carriage return is in the set so that files with CRLF line ends parse the same; the newline
// itself is already gone when a line arrives here.
std::string trimmed(const std::string& s) {
    const std::size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const std::size_t last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// The length of the UTF-8 sequence at text[i], or 0 when it is not one.
std::size_t utf8Length(const std::string& text, std::size_t i) {
    // Plain char may be signed, and bytes from 0x80 up would then compare as negative numbers.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    // 0x80 to 0xBF only continue a sequence, 0xC0 and 0xC1 could only start overlong forms, and
    // 0xF5 upwards would pass U+10FFFF, so all of these give 0.
    std::size_t n = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    // Must come before the loop: it keeps the reads of following bytes inside the text, and a
    // sequence cut off by the end counts as invalid.
    if (n == 0 || i + n > text.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    // No overlong forms, surrogates or code points past U+10FFFF.
    if ((c == 0xE0 && byte(i + 1) < 0xA0) || (c == 0xED && byte(i + 1) > 0x9F) || (c == 0xF0 && byte(i + 1) < 0x90) ||
        (c == 0xF4 && byte(i + 1) > 0x8F))
        return 0;
    return n;
}

// Where the text stops being text (a control byte other than tab and line ends, or a
// byte that is not UTF-8), or npos.
std::size_t firstNonText(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // These bytes are valid one-byte UTF-8, so utf8Length would let them pass; NUL is caught
        // here too.
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F) return i;
        const std::size_t n = utf8Length(text, i);
        if (n == 0) return i;
        i += n;
    }
    return std::string::npos;
}

std::string nothingRemembered(const std::string& path, const std::string& why) {
    return fill(tx("the settings file {file} cannot be used ({reason}): no MIDI port is remembered"),
                {{"file", quotedText(path)}, {"reason", why}});
}

}  // namespace

std::string rememberedPortsPath(std::string* note) { return configFilePath(REMEMBERED_PORTS_FILE_NAME, note); }

// The result is empty only when XDG_CONFIG_HOME is unusable and HOME is unset or empty. The note
// is independent of that: it can be set beside a usable path as well as an empty one.
std::string configFilePath(const std::string& fileName, std::string* note) {
    if (note) note->clear();
    std::string base;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config == '/') {
        base = config;
    } else {
        // An unset or empty variable falls back silently; only a relative value is worth telling
        // the user about.
        if (config && *config && note)
            *note = fill(tx("XDG_CONFIG_HOME {folder} is not an absolute path and is ignored"),
                         {{"folder", quotedText(config)}});
        const char* home = std::getenv("HOME");
        if (!home || !*home) return {};
        base = std::string(home) + "/.config";
    }
    return base + "/" + REMEMBERED_PORTS_FOLDER + "/" + fileName;
}

// Quotes go around a value whose outer blanks the parser would trim, or whose first quote would be
// taken for an opening one. A quote elsewhere needs none: 5" synth is written as it stands.
std::string escapeConfigValue(const std::string& value) {
    if (value.empty()) return value;
    static const char hex[] = "0123456789abcdef";
    const bool quote = value.front() == ' ' || value.front() == '\t' || value.front() == '"' ||
                       value.back() == ' ' || value.back() == '\t';
    std::string out = quote ? "\"" : "";
    for (std::size_t i = 0; i < value.size();) {
        // Unsigned, so that c >> 4 below stays within 0 to 15 as an index into hex.
        const unsigned char c = static_cast<unsigned char>(value[i]);
        switch (c) {
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\\': out += "\\\\"; break;
            case '"': out += quote ? "\\\"" : "\""; break;
            default: {
                // Control bytes and bytes that are not UTF-8 are kept out of the file,
                // which must stay text.
                const std::size_t n = c < 0x20 || c == 0x7F ? 0 : utf8Length(value, i);
                // One byte is escaped at a time, so the bytes after a broken one get their own
                // check. Byte 0x1B gives the digits 1 and 11, written \x1b.
                if (n == 0) {
                    out += "\\x";
                    out += hex[c >> 4];
                    out += hex[c & 15];
                    ++i;
                } else {
                    out.append(value, i, n);
                    i += n;
                }
                // This continues the for loop, not the switch: i has already moved on, and the
                // shared ++i below would skip a byte.
                continue;
            }
        }
        ++i;
    }
    if (quote) out += '"';
    return out;
}

// Accepts any text and never fails: an unknown escape yields its character without the backslash,
// and an opening quote without a closing one is simply dropped.
std::string unescapeConfigValue(const std::string& text) {
    const bool quoted = !text.empty() && text.front() == '"';
    const auto hexDigit = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    };
    std::string out;
    for (std::size_t i = quoted ? 1 : 0; i < text.size(); ++i) {
        const char c = text[i];
        // A backslash in last place has nothing to escape and is kept by the final branch.
        if (c == '\\' && i + 1 < text.size()) {
            switch (text[++i]) {
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'x':
                    // Here i is on the x, so both digits must lie within the text. \x1b gives 1 *
                    // 16 + 11 = 27, while \xZ1 loses only its backslash and reads xZ1.
                    if (i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 && hexDigit(text[i + 2]) >= 0) {
                        out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
                        i += 2;
                    } else {
                        out += 'x';
                    }
                    break;
                default: out += text[i]; break;  // backslash, quote, or a character kept as it is
            }
        } else if (c == '"' && quoted && i + 1 == text.size()) {
            // An escaped quote never gets here, because the branch above consumed it: the text
            // "a\" keeps its last quote and reads a".
            break;  // the closing quote
        } else {
            out += c;
        }
    }
    return out;
}

bool parseKeyValueText(const std::string& text, KeyValues& values, std::string& problem) {
    values.clear();
    problem.clear();
    // The whole text is checked before any line is looked at, so a bad byte inside a comment or a
    // group also fails the file. The offset counts from 0.
    if (const std::size_t at = firstNonText(text); at != std::string::npos) {
        problem = fill(tx("it is not text: byte {offset} is not a character"), {{"offset", std::to_string(at)}});
        return false;
    }
    bool topLevel = true;
    std::size_t start = 0;
    // Skipped lines are counted too, so the number in a message matches what a text editor shows.
    for (int number = 1; start < text.size(); ++number) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = trimmed(text.substr(start, end - start));
        // Advanced before the continue statements below, which would otherwise loop on the same
        // line. Without a final newline it becomes size + 1 and ends the loop.
        start = end + 1;
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (line[0] == '[') {
            if (line.back() != ']') {
                problem = fill(tx("line {line} opens a group without closing it"), {{"line", std::to_string(number)}});
                values.clear();
                return false;
            }
            // Nothing sets this back, so top-level keys must stand before the first group. Lines
            // within groups must still be key=value, though their values are dropped.
            topLevel = false;
            continue;
        }
        // The first equals sign splits the line, so a value may contain more of them: a=b=c gives
        // key a and value b=c.
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) {
            problem = fill(tx("line {line} is not a key=value line"), {{"line", std::to_string(number)}});
            values.clear();
            return false;
        }
        const std::string key = trimmed(line.substr(0, equals));
        if (key.empty()) {
            problem = fill(tx("line {line} has no key before \"=\""), {{"line", std::to_string(number)}});
            values.clear();
            return false;
        }
        // Trimming comes before unescaping, while the quotes still shield the blanks inside them.
        // When a key occurs twice, the later line wins.
        if (topLevel) values[key] = unescapeConfigValue(trimmed(line.substr(equals + 1)));
    }
    return true;
}

FileResult readKeyValueFile(const std::string& path, KeyValues& values) {
    values.clear();
    struct stat st {};
    // Only ENOENT means an empty file; for other stat errors the read below is left to give the
    // reason.
    if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) return FileResult::success();
    std::vector<std::uint8_t> bytes;
    ReadFailure failure = ReadFailure::None;
    if (FileResult r = readWholeFile(path, bytes, MAX_SETTINGS_FILE_SIZE, &failure); !r) {
        if (failure == ReadFailure::TooLarge)
            return FileResult::failure(fill(tx("it is larger than {size} KiB, more than such a file holds"),
                                            {{"size", std::to_string(MAX_SETTINGS_FILE_SIZE / 1024)}}));
        return r;
    }
    std::string problem;
    if (!parseKeyValueText(std::string(bytes.begin(), bytes.end()), values, problem))
        return FileResult::failure(problem);
    return FileResult::success();
}

FileResult writeKeyValueFile(const std::string& path, const KeyValues& values) {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare file name has no parent folder to create, and a folder that already exists is no
    // error.
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    if (ec)
        return FileResult::failure(fill(tx("the folder {folder} cannot be created ({reason})"),
                                        {{"folder", quotedText(folder.string())}, {"reason", ec.message()}}));
    std::string text;
    // Lines come out sorted by key, the order of the map. Keys are written unescaped, so one added
    // in code must not contain an equals sign or line end, nor begin like a comment or group.
    for (const auto& [key, value] : values) text += key + "=" + escapeConfigValue(value) + "\n";
    return writeFileAtomically(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

RememberedPortsFile loadRememberedPorts(const std::string& path) {
    RememberedPortsFile file;
    if (path.empty()) return file;
    KeyValues values;
    if (const FileResult r = readKeyValueFile(path, values); !r) {
        file.problem = nothingRemembered(path, r.error);
        return file;
    }
    // Indexing the local map adds a missing key as an empty string, which is how an unremembered
    // port is expressed.
    file.ports = {values[REMEMBERED_INPUT_KEY], values[REMEMBERED_OUTPUT_KEY]};
    return file;
}

RememberedPortsFile loadRememberedPorts() {
    std::string note;
    const std::string path = rememberedPortsPath(&note);
    RememberedPortsFile file = loadRememberedPorts(path);
    if (path.empty() && file.problem.empty())
        file.problem = tx("neither XDG_CONFIG_HOME nor HOME names a configuration folder: no MIDI port is remembered");
    // The note goes first and can be the only text: with a relative XDG_CONFIG_HOME but a usable
    // HOME, ports are loaded and problem is still not empty.
    if (!note.empty()) file.problem = note + (file.problem.empty() ? std::string() : "; " + file.problem);
    return file;
}

RememberedPorts readRememberedPorts(const std::string& path) { return loadRememberedPorts(path).ports; }

FileResult writeRememberedPorts(const std::string& path, const RememberedPorts& ports) {
    KeyValues values;
    // A damaged file is replaced by a sound one.
    if (!readKeyValueFile(path, values)) values.clear();
    // An empty name is stored as well and so forgets that port; rememberPortChoice is the one that
    // fills in the old name.
    values[REMEMBERED_INPUT_KEY] = ports.input;
    values[REMEMBERED_OUTPUT_KEY] = ports.output;
    return writeKeyValueFile(path, values);
}

FileResult rememberPortChoice(const std::string& path, const RememberedPorts& chosen) {
    if (path.empty())
        return FileResult::failure(tx("there is no configuration folder (neither XDG_CONFIG_HOME nor HOME is set)"));
    // With A and B remembered and only output C chosen, A and C are written. If the file is
    // damaged, the side without a choice ends up empty.
    RememberedPorts kept = readRememberedPorts(path);
    if (!chosen.input.empty()) kept.input = chosen.input;
    if (!chosen.output.empty()) kept.output = chosen.output;
    return writeRememberedPorts(path, kept);
}

std::string portsNotRememberedText(const std::string& reason) {
    // The reason continues the sentence: "Cannot write …" reads "cannot write …".
    std::string clause = reason;
    // The second letter must be lower case, so that a reason starting with an abbreviation such as
    // MIDI keeps its capitals.
    if (clause.size() > 1 && clause[0] >= 'A' && clause[0] <= 'Z' && clause[1] >= 'a' && clause[1] <= 'z')
        clause[0] = static_cast<char>(clause[0] - 'A' + 'a');
    // TRANSLATORS: {reason} is why the file cannot be written, as "cannot write "ports.conf": disk full".
    return fill(tx("The chosen MIDI ports cannot be remembered for the next start: {reason}.\nThey stay chosen until "
                   "Tonarix is closed."),
                {{"reason", clause}});
}

// Each direction has its full sentence, so translators need not fit a separate word for Input or
// Output into a shared one.
std::string missingRememberedPortText(bool input, const std::string& name) {
    return fill(tx(input ? N_("The Midi Input device \"{port}\" chosen last time is not connected.\nConnect it, or "
                              "choose another one with Device.")
                         : N_("The Midi Output device \"{port}\" chosen last time is not connected.\nConnect it, or "
                              "choose another one with Device.")),
                {{"port", name}});
}

}  // namespace tonarix
