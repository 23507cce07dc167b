/*
 * Escapes user-given text byte by byte so that it stays on one line; shownPath uses the quoted
 * form only when the bare path won't do.
 */
#include "model/quoted_text.h"

namespace tonarix {

namespace {

// Unsigned, so UTF-8 bytes from 0x80 up don't compare as negative and count as control characters.
bool needsEscape(unsigned char c) { return c < 0x20 || c == 0x7F || c == '"' || c == '\\'; }

}  // namespace

std::string quotedText(const std::string& text) {
    static const char hex[] = "0123456789abcdef";
    std::string out = "\"";
    for (unsigned char c : text) {
        if (!needsEscape(c)) {
            out += static_cast<char>(c);
            continue;
        }
        switch (c) {
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            default:
                out += "\\x";
                // High nibble first, two digits each time: 0x1B gives \x1b.
                out += hex[c >> 4];
                out += hex[c & 15];
        }
    }
    return out + "\"";
}

std::string shownPath(const std::string& path) {
    // An empty path is shown as "" instead of vanishing.
    bool plain = !path.empty();
    for (unsigned char c : path)
        if (needsEscape(c)) plain = false;
    return plain ? path : quotedText(path);
}

}  // namespace tonarix
