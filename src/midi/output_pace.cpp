/*
 * Converts an output's pace between its text form and its numbers, and keeps paces by port name in
 * a key-value file. The reader passes each stored value through parsePace, and the writer builds
 * it with paceText, so the two must agree on the form. A write reads the paces back, changes one
 * port and numbers the whole set afresh.
 */
#include "midi/output_pace.h"

#include <cctype>

#include "midi/remembered_ports.h"
#include "model/message_text.h"

namespace tonarix {

namespace {

// Six digits at most keep std::stol from throwing out of range. A leading zero is refused, so "0"
// passes and "020" does not.
bool plainNumber(const std::string& s, long max, long& value) {
    if (s.empty() || s.size() > 6) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    if (s.size() > 1 && s[0] == '0') return false;
    value = std::stol(s);
    return value <= max;
}

bool isPaceKey(const std::string& key) { return key.rfind(REMEMBERED_PACE_KEY_PREFIX, 0) == 0; }

}  // namespace

std::optional<OutputPace> parsePace(const std::string& text) {
    const size_t colon = text.find(':');
    if (colon == std::string::npos) return std::nullopt;
    long bytes = 0, ms = 0;
    // A second colon lands in the pause part and fails the digit check, so "256:20:5" gives
    // nothing.
    if (!plainNumber(text.substr(0, colon), static_cast<long>(MAX_PIECE_BYTES), bytes) ||
        !plainNumber(text.substr(colon + 1), MAX_PIECE_PAUSE_MS, ms))
        return std::nullopt;
    return OutputPace{static_cast<size_t>(bytes), std::chrono::milliseconds(ms)};
}

std::string paceText(const OutputPace& pace) {
    return std::to_string(pace.pieceBytes) + ":" + std::to_string(pace.pause.count());
}

std::string describePace(const OutputPace& pace) {
    if (pace.whole()) return tx("whole messages");
    return fill(tx("pieces of at most {size} bytes, {pause} ms apart"),
                {{"size", std::to_string(pieceSizeFor(pace.pieceBytes))}, {"pause", std::to_string(pace.pause.count())}});
}

RememberedPaces readRememberedPaces(const std::string& path) {
    RememberedPaces paces;
    KeyValues values;
    if (path.empty() || !readKeyValueFile(path, values)) return paces;
    for (const auto& [key, value] : values) {
        if (!isPaceKey(key)) continue;
        // Only the first blank separates, since port names may hold blanks themselves.
        const size_t blank = value.find(' ');
        if (blank == std::string::npos) continue;
        const std::optional<OutputPace> pace = parsePace(value.substr(0, blank));
        if (pace) paces[value.substr(blank + 1)] = *pace;
    }
    return paces;
}

FileResult writeRememberedPace(const std::string& path, const std::string& portName, const OutputPace& pace) {
    KeyValues values;
    if (!readKeyValueFile(path, values)) values.clear();
    RememberedPaces paces = readRememberedPaces(path);
    if (pace.whole()) paces.erase(portName);
    else paces[portName] = pace;
    // All the old pace keys go before renumbering: with three ports cut to two, pace.3 would
    // otherwise stay behind and be read again.
    for (auto it = values.begin(); it != values.end();) it = isPaceKey(it->first) ? values.erase(it) : std::next(it);
    int n = 0;
    for (const auto& [name, p] : paces)
        values[REMEMBERED_PACE_KEY_PREFIX + std::to_string(++n)] = paceText(p) + " " + name;
    return writeKeyValueFile(path, values);
}

}  // namespace tonarix
