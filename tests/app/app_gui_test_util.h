// Helpers for the main window's GUI tests.
#pragma once

// First: unexpected dialogs in wxTEST_DIALOG are cancelled, not shown.
#include "support/cancel_unexpected_dialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "support/gui_dialog_util.h"
#include "support/gui_test_util.h"

namespace apptest {

// Sets an environment variable (null: unsets it) for its lifetime.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : ScopedEnv(name, value.c_str()) {}
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            hadOld_ = true;
            old_ = old;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    ~ScopedEnv() {
        if (hadOld_)
            setenv(name_.c_str(), old_.c_str(), 1);
        else
            unsetenv(name_.c_str());
    }

private:
    std::string name_;
    std::string old_;
    bool hadOld_ = false;
};

// A stand-in for the desktop's "open" command (xdg-open, and BROWSER) that writes down
// what it was asked to open and ends with the given status; found first on PATH while it lives.
class FakeOpener {
public:
    explicit FakeOpener(const std::filesystem::path& dir, int status = 0)
        : bin_(dir / "bin"), log_(dir / "opened.txt") {
        std::filesystem::create_directories(bin_);
        const auto script = bin_ / "xdg-open";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" << log_.string() << "'\nexit " << status
                              << "\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        path_ = std::make_unique<ScopedEnv>("PATH", bin_.string());
        browser_ = std::make_unique<ScopedEnv>("BROWSER", script.string());
    }
    std::string opened() const {
        std::ifstream in(log_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    std::filesystem::path bin_;
    std::filesystem::path log_;
    std::unique_ptr<ScopedEnv> path_;
    std::unique_ptr<ScopedEnv> browser_;
};

}  // namespace apptest
