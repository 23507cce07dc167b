#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include <unistd.h>

namespace fuzz {

namespace {

std::string& folder() {
    static std::string f;
    return f;
}

void removeFolder() {
    std::error_code ec;
    if (!folder().empty()) std::filesystem::remove_all(folder(), ec);
}

}  // namespace

const std::string& workDir() {
    if (folder().empty()) {
        // A memory file system where there is one: the library writes flush every file, which
        // costs a disk write per input elsewhere.
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::string pattern = (base / "tonarix-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("tonarix fuzz: cannot create a working folder");
            std::abort();
        }
        folder() = pattern;
        std::filesystem::current_path(folder());
        for (const char* sub : {"Korvo/syx", "Korvo/bin", "Korvo/crv"}) std::filesystem::create_directories(sub);
        // The user's own remembered ports are never read or written by a fuzz run: its
        // settings folder is in the working folder too.
        setenv("XDG_CONFIG_HOME", (folder() + "/config").c_str(), 1);
        std::atexit(removeFolder);
    }
    return folder();
}

void initialize(int* argc, char*** argv) {
    static std::vector<std::string> kept;  // the rewritten arguments live as long as the run
    kept.reserve(static_cast<std::size_t>(*argc) + 1);
    const std::filesystem::path here = std::filesystem::current_path();
    auto absolute = [&](const std::string& p) { return p.empty() || p[0] == '/' ? p : (here / p).string(); };
    for (int i = 1; i < *argc; ++i) {
        const std::string arg = (*argv)[i];
        std::string fixed = arg;
        if (arg[0] != '-') {
            fixed = absolute(arg);
        } else {
            for (const char* flag : {"-artifact_prefix=", "-exact_artifact_path=", "-dict=", "-merge_control_file="}) {
                const std::string f = flag;
                if (arg.rfind(f, 0) == 0) fixed = f + absolute(arg.substr(f.size()));
            }
        }
        if (fixed != arg) {
            kept.push_back(fixed);
            (*argv)[i] = kept.back().data();
        }
    }
    workDir();
    // Sends and receives keep the user's history of the banks; a fuzz run must neither
    // fill the user's with thousands of inputs nor spend its time writing one. A data
    // folder that cannot exist makes the history a cheap refusal, told once.
    setenv("XDG_DATA_HOME", "/nonexistent/tonarix-fuzz-data", 1);
}

void putFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) fail("cannot set up the input file " + path);
    // An empty input skips fwrite, as its data pointer may be null, and still leaves an empty
    // file.
    if (size && std::fwrite(data, 1, size, f) != size) fail("cannot write the input file " + path);
    std::fclose(f);
}

bool getFile(const std::string& path, Bytes& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool fileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

bool knownFault(const char* name) {
    static const std::string list = [] {
        const char* v = std::getenv("TONARIX_FUZZ_KNOWN_FAULTS");
        // Commas at both ends make whole names match: "ab" is not found in ",abc,".
        return "," + std::string(v ? v : "") + ",";
    }();
    const bool known = list.find("," + std::string(name) + ",") != std::string::npos;
    static bool said = false;
    if (known && !said) {
        std::cerr << "tonarix fuzz: skipping the check for the known fault \"" << name << "\"" << std::endl;
        said = true;
    }
    return known;
}

void fail(const std::string& what) {
    std::cerr << "INVARIANT: " << what << std::endl;
    // abort runs no atexit handlers, so the working folder stays on disk.
    std::abort();
}

// Bytes 90 3C give "90 3C", or "90 ..." with max 1.
std::string hex(const Bytes& b, std::size_t max) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < b.size() && i < max; ++i) {
        if (i) out += ' ';
        out += digits[b[i] >> 4];
        out += digits[b[i] & 15];
    }
    if (b.size() > max) out += " ...";
    return out;
}

Bytes settingMessageIn(const Bytes& file) {
    Bytes clean;
    for (std::uint8_t b : file)
        if (b < 0xF8) clean.push_back(b);
    std::vector<Bytes> settings;
    std::size_t i = 0;
    while (i < clean.size()) {
        if (clean[i] != 0xF0) return clean;
        std::size_t end = i + 1;
        while (end < clean.size() && clean[end] < 0x80) ++end;
        if (end == clean.size() || clean[end] != 0xF7) return clean;
        const Bytes m(clean.begin() + static_cast<long>(i), clean.begin() + static_cast<long>(end + 1));
        if (m.size() > 7 && m[1] == 0x00 && m[2] == 0x20 && m[3] == 0x63 && m[7] == 0x03) settings.push_back(m);
        i = end + 1;
    }
    return settings.size() == 1 ? settings[0] : clean;
}

bool beginsWithF0(const Bytes& file) {
    for (std::uint8_t b : file)
        if (b < 0xF8) return b == 0xF0;
    return false;
}

}  // namespace fuzz
