// Keeps test programs from starting the machine's real desktop programs: a
// recording stand-in for "xdg-open" and the browser comes first on PATH and in
// BROWSER, and the desktop database the toolkit asks for a default application
// holds no applications at all.
#pragma once

#include <string>

namespace testsupport {

class FakeDesktop {
public:
    // Sets PATH, BROWSER and the XDG folders for the rest of the process.
    FakeDesktop();
    ~FakeDesktop();
    FakeDesktop(const FakeDesktop&) = delete;
    FakeDesktop& operator=(const FakeDesktop&) = delete;

    // What the desktop was asked to open so far, one request per line.
    std::string requests() const;
    void clear() const;
    // The folder that holds the stand-ins (for tests that build a PATH of their own).
    std::string bin() const;

    // The one installed by the test program's main, or nullptr.
    static const FakeDesktop* current();

private:
    std::string root_;
};

}  // namespace testsupport
