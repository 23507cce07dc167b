// Helpers for the main window's GUI tests.
#pragma once

// First: unexpected dialogs in wxTEST_DIALOG are cancelled, not shown.
#include "support/cancel_unexpected_dialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/gui_dialog_util.h"
#include "support/gui_test_util.h"

namespace apptest {

// Sets an environment variable for its lifetime.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            hadOld_ = true;
            old_ = old;
        }
        setenv(name, value.c_str(), 1);
    }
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

}  // namespace apptest
