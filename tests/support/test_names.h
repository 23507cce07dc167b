// Names and printouts for the cases of parameterised suites. GoogleTest prints a value it
// cannot show as its bytes ("48-byte object <5B-C4 ...>", heap addresses included), and
// those bytes became part of a test's name: a name then changed from build to build and
// `ctest -R` could not pick a case. Every suite gives its cases a name of their own and a
// PrintTo that says what the case is in words.
#pragma once

#include <cctype>
#include <string>

namespace tonarix::testnames {

// A test-name form of any text: letters and digits as they are, every other character
// spelt out ("##:##" -> "HashHashColonHashHash"), "Empty" for nothing.
inline std::string identifierOf(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            out += c;
            continue;
        }
        switch (c) {
            case '#': out += "Hash"; break;
            case ':': out += "Colon"; break;
            case '/': out += "Slash"; break;
            case '\\': out += "Backslash"; break;
            case '&': out += "Amp"; break;
            case '.': out += "Dot"; break;
            case ',': out += "Comma"; break;
            case '?': out += "Query"; break;
            case '<': out += "Lt"; break;
            case '>': out += "Gt"; break;
            case '(': out += "Open"; break;
            case ')': out += "Close"; break;
            case '-': out += "Dash"; break;
            case '_': out += "_"; break;
            case ' ': out += "Space"; break;
            default: out += "X" + std::to_string(static_cast<unsigned char>(c)); break;
        }
    }
    return out.empty() ? std::string("Empty") : out;
}

// A number in a test name: "Minus1" for -1.
inline std::string numberName(long n) { return n < 0 ? "Minus" + std::to_string(-n) : std::to_string(n); }

}  // namespace tonarix::testnames
