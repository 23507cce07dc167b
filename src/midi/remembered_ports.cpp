#include "midi/remembered_ports.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "model/regular_file.h"

namespace tonarix {

namespace {

std::string trimmed(const std::string& s) {
    const std::size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const std::size_t last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

}  // namespace

std::string rememberedPortsPath() { return configFilePath(REMEMBERED_PORTS_FILE_NAME); }

std::string configFilePath(const std::string& fileName) {
    std::string base;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config) {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) return {};
        base = std::string(home) + "/.config";
    }
    return base + "/" + REMEMBERED_PORTS_FOLDER + "/" + fileName;
}

std::string escapeConfigValue(const std::string& value) {
    if (value.empty()) return value;
    const bool quote = value.front() == ' ' || value.front() == '\t' || value.front() == '"' ||
                       value.back() == ' ' || value.back() == '\t';
    std::string out = quote ? "\"" : "";
    for (char c : value) {
        switch (c) {
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\\': out += "\\\\"; break;
            case '"': out += quote ? "\\\"" : "\""; break;
            default: out += c; break;
        }
    }
    if (quote) out += '"';
    return out;
}

std::string unescapeConfigValue(const std::string& text) {
    const bool quoted = !text.empty() && text.front() == '"';
    std::string out;
    for (std::size_t i = quoted ? 1 : 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\' && i + 1 < text.size()) {
            switch (text[++i]) {
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                default: out += text[i]; break;  // backslash, quote, or a character kept as it is
            }
        } else if (c == '"' && quoted && i + 1 == text.size()) {
            break;  // the closing quote
        } else {
            out += c;
        }
    }
    return out;
}

FileResult readKeyValueFile(const std::string& path, KeyValues& values) {
    values.clear();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return FileResult::success();
    std::vector<std::uint8_t> bytes;
    if (FileResult r = readWholeFile(path, bytes, 64u * 1024u); !r) return r;
    const std::string text(bytes.begin(), bytes.end());
    bool topLevel = true;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = trimmed(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (line[0] == '[') {
            topLevel = false;
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!topLevel || equals == std::string::npos) continue;
        values[trimmed(line.substr(0, equals))] = unescapeConfigValue(trimmed(line.substr(equals + 1)));
    }
    return FileResult::success();
}

FileResult writeKeyValueFile(const std::string& path, const KeyValues& values) {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    if (ec) return FileResult::failure("the folder \"" + folder.string() + "\" cannot be created (" + ec.message() + ")");
    std::string text;
    for (const auto& [key, value] : values) text += key + "=" + escapeConfigValue(value) + "\n";
    return writeFileAtomically(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

RememberedPorts readRememberedPorts(const std::string& path) {
    KeyValues values;
    if (path.empty() || !readKeyValueFile(path, values)) return {};
    return {values[REMEMBERED_INPUT_KEY], values[REMEMBERED_OUTPUT_KEY]};
}

FileResult writeRememberedPorts(const std::string& path, const RememberedPorts& ports) {
    KeyValues values;
    if (!readKeyValueFile(path, values)) values.clear();
    values[REMEMBERED_INPUT_KEY] = ports.input;
    values[REMEMBERED_OUTPUT_KEY] = ports.output;
    return writeKeyValueFile(path, values);
}

FileResult rememberPortChoice(const std::string& path, const RememberedPorts& chosen) {
    if (path.empty())
        return FileResult::failure("there is no configuration folder (neither XDG_CONFIG_HOME nor HOME is set)");
    RememberedPorts kept = readRememberedPorts(path);
    if (!chosen.input.empty()) kept.input = chosen.input;
    if (!chosen.output.empty()) kept.output = chosen.output;
    return writeRememberedPorts(path, kept);
}

std::string portsNotRememberedText(const std::string& reason) {
    // The reason continues the sentence: "Cannot write …" reads "cannot write …".
    std::string clause = reason;
    if (clause.size() > 1 && clause[0] >= 'A' && clause[0] <= 'Z' && clause[1] >= 'a' && clause[1] <= 'z')
        clause[0] = static_cast<char>(clause[0] - 'A' + 'a');
    return "The chosen MIDI ports cannot be remembered for the next start: " + clause +
           ".\nThey stay chosen until Tonarix is closed.";
}

std::string missingRememberedPortText(bool input, const std::string& name) {
    const char* const hint = "\" chosen last time is not connected.\nConnect it, or choose another one with Device.";
    return (input ? "The Midi Input device \"" : "The Midi Output device \"") + name + hint;
}

}  // namespace tonarix
