/*
 * Gives tests a throwaway desktop in which opening a file or an address is recorded instead of
 * starting a real program. The constructor fills a temporary folder with stub launchers and points
 * the environment at it, so it has to run before the toolkit reads those variables. Each stub
 * appends its arguments to one log, which requests() reads and clear() deletes.
 */
#include "support/fake_desktop.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace testsupport {

namespace {

// Not owned: it points to the latest FakeDesktop built, until that one is destroyed.
const FakeDesktop* installed = nullptr;

void writeScript(const fs::path& path, const fs::path& log) {
    // Each call adds one line with its arguments joined by spaces. The temporary stream closes at
    // the end of this statement, so the file is complete before it is made executable.
    std::ofstream(path) << "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" << log.string() << "'\n";
    fs::permissions(path, fs::perms::owner_all);
}

// Mirrors every data folder except "applications": icons, themes, settings schemas
// and MIME types stay where the toolkit expects them, but no real program can be
// chosen as the default for a file or an address.
std::string dataDirsWithoutApplications(const fs::path& mirror) {
    const char* env = std::getenv("XDG_DATA_DIRS");
    std::string dirs = env && *env ? env : "/usr/local/share:/usr/share";
    fs::create_directories(mirror);
    std::stringstream in(dirs);
    std::string dir;
    std::error_code ec;
    while (std::getline(in, dir, ':')) {
        if (dir.empty() || !fs::is_directory(dir, ec)) continue;
        for (const auto& entry : fs::directory_iterator(dir, ec)) {
            const auto name = entry.path().filename();
            // The first folder listed wins, in keeping with the precedence of XDG_DATA_DIRS: with
            // /a:/b, an "icons" in both is linked from /a.
            if (name == "applications" || fs::exists(mirror / name, ec)) continue;
            fs::create_directory_symlink(entry.path(), mirror / name, ec);
        }
    }
    return mirror.string();
}

}  // namespace

FakeDesktop::FakeDesktop() {
    std::string pattern = (fs::temp_directory_path() / "tonarix-desktop-XXXXXX").string();
    // mkdtemp writes the unique name over the X's, so it needs the string's own buffer.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    const fs::path root(root_);
    const fs::path bin = root / "bin";
    fs::create_directories(bin);
    for (const char* name : {"xdg-open", "browser", "x-www-browser", "sensible-browser", "www-browser",
                             "gnome-open", "kde-open", "kfmclient", "gio"})
        writeScript(bin / name, root / "opened.txt");
    fs::create_directories(root / "config");
    fs::create_directories(root / "data");

    const char* path = std::getenv("PATH");
    // Going first lets the stubs shadow real launchers, while other programs, such as the shell,
    // are still found.
    setenv("PATH", (bin.string() + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
    setenv("BROWSER", (bin / "browser").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    setenv("XDG_DATA_DIRS", dataDirsWithoutApplications(root / "share").c_str(), 1);
    // Set last, so a constructor that throws leaves no dangling pointer behind.
    installed = this;
}

FakeDesktop::~FakeDesktop() {
    if (installed == this) installed = nullptr;
    std::error_code ec;
    fs::remove_all(root_, ec);
}

std::string FakeDesktop::requests() const {
    // With nothing opened yet there is no log, and the result is an empty string.
    std::ifstream in(fs::path(root_) / "opened.txt");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void FakeDesktop::clear() const {
    std::error_code ec;
    // The stubs append with >>, which creates the log again on the next request.
    fs::remove(fs::path(root_) / "opened.txt", ec);
}

std::string FakeDesktop::bin() const {
    return (fs::path(root_) / "bin").string();
}

const FakeDesktop* FakeDesktop::current() {
    return installed;
}

}  // namespace testsupport
