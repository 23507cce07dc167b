// Writing library files so that a failed write never destroys the file it replaces:
// the bytes go to a temporary file in the same folder, which is flushed and then
// renamed over the old one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tonarix {

struct FileResult {
    bool ok = false;
    std::string error;  // a short reason for the user when !ok
    explicit operator bool() const { return ok; }
    static FileResult success() { return {true, {}}; }
    static FileResult failure(std::string why) { return {false, std::move(why)}; }
};

FileResult writeFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Reads a whole file; refuses files larger than maxBytes (library files are small,
// anything bigger is not one of ours and is not pulled into memory).
FileResult readWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes,
                         std::size_t maxBytes = 16u * 1024u * 1024u);

// A path as the user reads it in a message: the library's doubled separators
// ("Korvo//syx//a.syx") written once ("Korvo/syx/a.syx").
std::string displayPath(const std::string& path);

}  // namespace tonarix
